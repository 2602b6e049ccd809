/*
 * Holds one menu item's settings, puts them into a menu through the menulayer calls, and paints
 * the item with QPainter. SetupCarbon appends or rewrites the item's text, then applies indent,
 * mark, icon, style, enabled state and font. For a submenu, it lets HierMenu number its menus from
 * the running id and collects them into menus.
 */
#include "slideshow/ConItem.h"

#include "slideshow/HCMenu.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

namespace {

QColor systemTextColor()
{
    // Without a QGuiApplication there is no palette to ask, so black is used.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::palette().color(QPalette::Text)
        : QColor(Qt::black);
}

} // namespace

ConItem::ConItem()
    : FontColor(systemTextColor())
{
}

ConItem::ConItem(const QString &text)
    : ConItem()
{
    Text = text;
}

int ConItem::StyleBits(const QString &style)
{
    int bits = 0;
    const std::pair<const char *, int> words[] = { { "bold", menulayer::kBold },
        { "italic", menulayer::kItalic }, { "underline", menulayer::kUnderline },
        { "outline", menulayer::kOutline }, { "shadow", menulayer::kShadow } };
    for (const auto &[word, bit] : words) {
        // A substring match that ignores case: "Bold Italic" gives kBold|kItalic, and an unknown
        // word adds nothing.
        if (style.contains(QLatin1String(word), Qt::CaseInsensitive))
            bits |= bit;
    }
    return bits;
}

void ConItem::Setup(
    menulayer::MenuRef menu, int index, qint32 &id, std::vector<HCMenu *> &menus, bool useHelp, qint32)
{
    SetupCarbon(menu, index, id, menus, useHelp);
}

void ConItem::SetupCarbon(menulayer::MenuRef menu, int index, qint32 &id, std::vector<HCMenu *> &menus, bool)
{
    using namespace menulayer;
    qint32 counter = id;
    if (!Visible)
        return;
    const QString text = Text.isEmpty() ? QStringLiteral(" ") : Text;
    if (!InhibitNewItem) {
        AppendMenuItemText(menu, text);
    } else {
        InhibitNewItem = false;
        SetMenuItemText(menu, index, text);
    }
    SetMenuItemIndent(menu, index, IndentLevel);
    if (Checked) {
        CheckMenuItem(menu, index, true);
        SetItemMark(menu, index, Mark.isEmpty() ? char16_t(0) : Mark.at(0).unicode());
    }
    if (IconID != 0) {
        // IconType 0 passes IconID less 256 (IconID 300 gives 44); 1 passes IconID itself to
        // SetMenuItemIconHandle; other types set no icon.
        if (IconType == 0)
            SetItemIcon(menu, index, qint16(IconID - 256));
        else if (IconType == 1)
            SetMenuItemIconHandle(menu, index, 6, IconID);
    }
    if (const int bits = StyleBits(Style); bits > 0)
        SetItemStyle(menu, index, bits);
    if (!Enabled)
        DisableMenuItem(menu, index);
    // The icon is enabled for every item except one that has an icon and IconEnabled false.
    if (!IconEnabled && IconID != 0)
        DisableMenuItemIcon(menu, index);
    else
        EnableMenuItemIcon(menu, index);
    if (!Font.isEmpty() && Font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0)
        SetMenuItemFontID(menu, index, GetFNum(Font));
    if (Hierarchical && HierMenu) {
        // The submenu numbers its menus from counter and hands them over; clearing HArray keeps
        // them from being collected twice.
        HierMenu->BuildHierOrder(counter);
        menus.insert(menus.end(), HierMenu->HArray.begin(), HierMenu->HArray.end());
        HierMenu->HArray.clear();
        SetMenuItemHierarchicalID(menu, index, qint16(HierMenu->LastMenu));
        if (HierSelectable)
            ChangeMenuItemAttributes(menu, index, kItemAttrSubmenuParentChoosable, 0);
    }
    id = counter;
}

void ConItem::DrawInto(QPainter &g, int x, int y, int size, bool markColumn, bool enabled) const
{
    const int lineHeight = g.device() ? g.device()->height() : 0;
    QFont font(QStringLiteral("System"));
    font.setPixelSize(qMax(1, size));
    g.setFont(font);
    g.setPen(systemTextColor());
    // The default mark (character 18) is the check mark of old system fonts.
    QString mark = Mark.left(1);
    if (mark == QString(QChar(menulayer::kCheckMark)))
        mark = QStringLiteral("\u2713");
    const int markWidth = QFontMetrics(font).horizontalAdvance(mark) + 5;
    // Disabled text is lightened by 120 per channel, capped at 255: black becomes (120,120,120).
    const QColor textColor = enabled
        ? FontColor
        : QColor(qMin(255, FontColor.red() + 120), qMin(255, FontColor.green() + 120),
            qMin(255, FontColor.blue() + 120));
    // The baseline sits 1/1.4 of the device height below y: a device 28 high gives y + 20.
    const int baseline = int(lineHeight / 1.4 + y);
    // Icons are resources of the application file, which this platform does not
    // have: no icon is drawn and none takes room.
    int textX = x;
    if (markColumn) {
        if (Checked)
            g.drawText(x, baseline, mark);
        // The text starts past the mark column even when no mark is drawn, so checked and
        // unchecked items line up.
        textX = x + markWidth;
    }
    QFont textFont = Font.isEmpty() ? font : QFont(Font);
    textFont.setPixelSize(qMax(1, size));
    const int bits = StyleBits(Style);
    textFont.setBold(bits & menulayer::kBold);
    textFont.setItalic(bits & menulayer::kItalic);
    textFont.setUnderline(bits & menulayer::kUnderline);
    g.setFont(textFont);
    g.setPen(textColor);
    g.drawText(textX, baseline, Text);
}
