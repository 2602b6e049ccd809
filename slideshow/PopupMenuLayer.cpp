/*
 * Maps a menu interface addressed by menu ID and item number onto QMenu. A new menu stores its ID
 * as a property and stays in madeMenus until it is freed. InsertMenu enters the menu in the ID
 * registry, which is how submenus and chosen items are found by ID. Items count from 1, and their
 * text, indent, mark, style and icon data live in QAction properties, with the shown text rebuilt
 * from them. PopUpMenuSelect and ContextualMenuSelect show a menu through the UI services and turn
 * the chosen action back into a menu ID and item number by searching the registry.
 */
#include "slideshow/PopupMenuLayer.h"

#include "platform/ui/UiServices.h"

#include <QAction>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace menulayer {

namespace {

// The menus registered while they are shown, by ID.
QHash<qint16, QPointer<QMenu>> &registry()
{
    // QPointer entries become null when a menu is deleted elsewhere. The loops below skip such
    // entries or drop them.
    static QHash<qint16, QPointer<QMenu>> menus;
    return menus;
}

// Menus made and not yet freed.
QList<QPointer<QMenu>> &madeMenus()
{
    // Lists every menu NewMenu made, so that DisposeRegisteredMenus can delete the ones still
    // alive.
    static QList<QPointer<QMenu>> menus;
    return menus;
}

const char *const kMenuId = "menuId";
const char *const kItemText = "itemText";
const char *const kIndent = "indent";
const char *const kMark = "mark";
const char *const kStyle = "style";
const char *const kIconNumber = "iconNumber";
const char *const kIconHandle = "iconHandle";
const char *const kIconEnabled = "iconEnabled";
const char *const kChoosableParent = "choosableParent";
const char *const kChoosableFilter = "choosableFilter";

// The text as the menu shows it: indented, with '&' standing for itself.
void showText(QAction *a)
{
    QString text = a->property(kItemText).toString();
    // A single '&' would otherwise mark a mnemonic and vanish from the shown text.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Each indent level adds three spaces, so indent 2 puts six spaces before the text. A negative
    // indent counts as none.
    a->setText(QString(3 * qMax(0, a->property(kIndent).toInt()), QLatin1Char(' ')) + text);
}

// A mark other than the check mark is drawn as the item's icon.
QIcon markIcon(QChar mark, const QFont &font)
{
    // The mark glyph is drawn centred, in the menu's font, on a transparent 16x16 pixmap.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString(mark));
    return QIcon(pixmap);
}

// Lets a choosable item that opens a submenu be chosen with a click on it.
class ChoosableParentFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        // Only a release over an enabled item that has a submenu and the choosable property is
        // handled here. Any other event goes on to the menu as usual.
        QAction *a = menu ? menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint()) : nullptr;
        if (!a || !a->menu() || !a->isEnabled() || !a->property(kChoosableParent).toBool())
            return false;
        // Triggering the item and swallowing the release makes the parent item itself the chosen
        // action, instead of only opening its submenu.
        a->trigger();
        return true;
    }
};

quint32 choiceOf(QAction *chosen)
{
    if (!chosen)
        return 0;
    // Only registered menus are searched, so an action in a menu that was never inserted, or was
    // removed from the registry, gives 0.
    for (auto it = registry().cbegin(); it != registry().cend(); ++it) {
        if (!it.value())
            continue;
        const int index = it.value()->actions().indexOf(chosen);
        if (index >= 0)
            return (quint32(quint16(it.key())) << 16) | quint32(index + 1);
    }
    return 0;
}

} // namespace

MenuRef NewMenu(qint16 menuId, const QString &title)
{
    // The menu has no parent. madeMenus and the dispose functions are what free it.
    auto *menu = new QMenu(title);
    menu->setProperty(kMenuId, int(menuId));
    madeMenus() << menu;
    return menu;
}

void InsertMenu(MenuRef menu, int)
{
    // The position argument is ignored. Inserting an ID that is already present replaces the
    // earlier menu for that ID.
    if (menu)
        registry().insert(MenuID(menu), menu);
}

void DeleteMenu(qint16 menuId)
{
    // Only the registry entry is removed; the menu itself stays alive until it is disposed.
    registry().remove(menuId);
}

void DisposeMenu(MenuRef menu)
{
    if (!menu)
        return;
    for (auto it = registry().begin(); it != registry().end();) {
        // Entries whose menu is already gone are dropped in the same pass.
        if (it.value() == menu || !it.value())
            it = registry().erase(it);
        else
            ++it;
    }
    madeMenus().removeAll(menu);
    delete menu;
}

void DisposeRegisteredMenus()
{
    registry().clear();
    // The list is copied and cleared before anything is deleted. Menus already freed elsewhere are
    // null here, and deleting a null pointer does nothing.
    const QList<QPointer<QMenu>> menus = madeMenus();
    madeMenus().clear();
    for (const QPointer<QMenu> &m : menus)
        delete m.data();
}

MenuRef MenuWithID(qint16 menuId)
{
    // An unknown ID, or one whose menu has been freed, gives null.
    return registry().value(menuId).data();
}

qint16 MenuID(MenuRef menu)
{
    return menu ? qint16(menu->property(kMenuId).toInt()) : 0;
}

void SetMenuExcludesMarkColumn(MenuRef menu, bool excludes)
{
    if (menu)
        menu->setProperty("excludesMarkColumn", excludes);
}

void SetMenuFont(MenuRef menu, qint16 fontId, int size)
{
    if (!menu)
        return;
    QFont font = menu->font();
    const QStringList families = QFontDatabase::families();
    // Font IDs are 1-based positions in the font database's family list, the same numbering
    // GetFNum hands out. An ID out of range keeps the current family.
    if (fontId > 0 && fontId <= families.size())
        font.setFamily(families[fontId - 1]);
    if (size > 0)
        font.setPixelSize(size); // sizes are points at 72 dpi
    menu->setFont(font);
}

void CalcMenuSize(MenuRef menu)
{
    if (menu)
        menu->adjustSize();
}

int GetMenuWidth(MenuRef menu)
{
    return menu ? menu->sizeHint().width() : 0;
}

int GetMenuHeight(MenuRef menu)
{
    return menu ? menu->sizeHint().height() : 0;
}

QAction *MenuItem(MenuRef menu, int item)
{
    // Items count from 1, so item 1 is actions()[0]. An item of 0 or past the end gives null, and
    // every setter below then does nothing.
    if (!menu || item < 1 || item > menu->actions().size())
        return nullptr;
    return menu->actions().at(item - 1);
}

void AppendMenuItemText(MenuRef menu, const QString &text)
{
    if (!menu)
        return;
    auto *a = new QAction(menu);
    // The raw text is kept in a property so that a later change of indent can rebuild the shown
    // text from it.
    a->setProperty(kItemText, text);
    showText(a);
    menu->addAction(a);
}

void SetMenuItemText(MenuRef menu, int item, const QString &text)
{
    if (QAction *a = MenuItem(menu, item)) {
        a->setProperty(kItemText, text);
        showText(a);
    }
}

void SetMenuItemIndent(MenuRef menu, int item, int indent)
{
    if (QAction *a = MenuItem(menu, item)) {
        a->setProperty(kIndent, indent);
        showText(a);
    }
}

void CheckMenuItem(MenuRef menu, int item, bool checked)
{
    if (QAction *a = MenuItem(menu, item)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void SetItemMark(MenuRef menu, int item, char16_t mark)
{
    QAction *a = MenuItem(menu, item);
    if (!a)
        return;
    a->setProperty(kMark, QString(QChar(mark)));
    // Either check character makes the item checked. Any other non-zero mark becomes the item's
    // icon. A mark of 0 only makes the item uncheckable.
    if (mark == kCheckMark || mark == u'\u2713') {
        a->setCheckable(true);
        a->setChecked(true);
    } else {
        a->setCheckable(false);
        if (mark != 0)
            a->setIcon(markIcon(QChar(mark), menu->font()));
    }
}

void SetItemIcon(MenuRef menu, int item, qint16 iconNumber)
{
    if (QAction *a = MenuItem(menu, item))
        a->setProperty(kIconNumber, int(iconNumber));
}

void SetMenuItemIconHandle(MenuRef menu, int item, int, qint32 handle)
{
    if (QAction *a = MenuItem(menu, item))
        a->setProperty(kIconHandle, handle);
}

void SetItemStyle(MenuRef menu, int item, int styleBits)
{
    QAction *a = MenuItem(menu, item);
    if (!a)
        return;
    a->setProperty(kStyle, styleBits);
    QFont font = a->font();
    // Each style bit maps to one font attribute. Bits other than these three are only stored in
    // the property.
    font.setBold(styleBits & kBold);
    font.setItalic(styleBits & kItalic);
    font.setUnderline(styleBits & kUnderline);
    a->setFont(font);
}

void DisableMenuItem(MenuRef menu, int item)
{
    if (QAction *a = MenuItem(menu, item))
        a->setEnabled(false);
}

void DisableMenuItemIcon(MenuRef menu, int item)
{
    if (QAction *a = MenuItem(menu, item))
        a->setProperty(kIconEnabled, false);
}

void EnableMenuItemIcon(MenuRef menu, int item)
{
    if (QAction *a = MenuItem(menu, item))
        a->setProperty(kIconEnabled, true);
}

qint16 GetFNum(const QString &fontName)
{
    const QStringList families = QFontDatabase::families();
    // Names are compared without regard to case. The cap keeps the 1-based number within qint16,
    // and 0 means no family matched.
    for (int i = 0; i < families.size() && i < 32766; ++i) {
        if (families[i].compare(fontName, Qt::CaseInsensitive) == 0)
            return qint16(i + 1);
    }
    return 0;
}

void SetMenuItemFontID(MenuRef menu, int item, qint16 fontId)
{
    QAction *a = MenuItem(menu, item);
    const QStringList families = QFontDatabase::families();
    if (!a || fontId < 1 || fontId > families.size())
        return;
    QFont font = a->font();
    font.setFamily(families[fontId - 1]);
    a->setFont(font);
}

void SetMenuItemHierarchicalID(MenuRef menu, int item, qint16 submenuId)
{
    QAction *a = MenuItem(menu, item);
    // A submenu is attached only when its ID is registered and it is not the menu itself.
    if (QMenu *submenu = MenuWithID(submenuId); a && submenu && submenu != menu)
        a->setMenu(submenu);
}

void ChangeMenuItemAttributes(MenuRef menu, int item, unsigned setAttributes, unsigned clearAttributes)
{
    QAction *a = MenuItem(menu, item);
    if (!a)
        return;
    if (clearAttributes & kItemAttrSubmenuParentChoosable)
        a->setProperty(kChoosableParent, false);
    if (setAttributes & kItemAttrSubmenuParentChoosable) {
        a->setProperty(kChoosableParent, true);
        // The property records that the menu already has a filter, so each menu gets only one. The
        // filter is parented to the menu and goes with it.
        if (!menu->property(kChoosableFilter).toBool()) {
            menu->setProperty(kChoosableFilter, true);
            menu->installEventFilter(new ChoosableParentFilter(menu));
        }
    }
}

quint32 PopUpMenuSelect(MenuRef menu, qint16 top, qint16 left, int placeItem)
{
    if (!menu)
        return 0;
    // placeItem names the item to place at the given point; an item of 0 or one out of range
    // passes null.
    return choiceOf(ui::Ui().trackMenu(menu, QPoint(left, top), MenuItem(menu, placeItem)));
}

ContextualChoice ContextualMenuSelect(MenuRef menu, QPoint where, const QString &helpString)
{
    ContextualChoice choice;
    if (!menu)
        return choice;
    // The separator and help item are appended for this one showing, then removed and deleted, so
    // the menu's item numbers are the same after the call.
    QAction *separator = menu->addSeparator();
    QAction *help = menu->addAction(QString(helpString).replace(QLatin1Char('&'), QStringLiteral("&&")));
    QAction *chosen = ui::Ui().trackMenu(menu, where, nullptr);
    const bool helpChosen = chosen && chosen == help;
    // Choosing help, or choosing nothing, gives picked 0.
    const quint32 picked = helpChosen ? 0 : choiceOf(chosen);
    menu->removeAction(help);
    menu->removeAction(separator);
    delete help;
    delete separator;
    if (helpChosen) {
        choice.selectionType = kHelpSelected;
    } else if (picked >> 16) {
        choice.selectionType = kMenuItemSelected;
        choice.menuId = qint16(picked >> 16);
        choice.item = int(picked & 0xFFFF);
    }
    return choice;
}

} // namespace menulayer
