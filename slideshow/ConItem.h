#pragma once
// One item of a contextual menu (HCMenu): its text, mark, enabling, icon, font,
// style, indent and optional submenu. The menu asks each visible item to set
// itself up as one platform menu item when the menu is built for a showing.

#include "slideshow/PopupMenuLayer.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class HCMenu;
class QPainter;

class ConItem {
public:
    ConItem();
    explicit ConItem(const QString &text);

    QString Text;
    bool Checked = false;
    QString Mark = QString(QChar(menulayer::kCheckMark)); // its first character is shown
    bool Enabled = true;
    bool Hierarchical = false;
    std::shared_ptr<HCMenu> HierMenu;
    qint32 IconID = 0; // 0: no icon
    QString Font; // empty or "system": the menu's font
    bool Visible = true;
    QString Style; // "bold", "italic", "underline", "outline", "shadow" anywhere in it
    QColor FontColor;
    QVariant UserData;
    bool IconEnabled = true;
    qint32 IndentLevel = 0;
    qint32 IconType = 0; // 0 icon number, 1 icon reference
    bool HierSelectable = false;
    // One-shot: the next set-up rewrites the item at its number instead of appending.
    bool InhibitNewItem = false;

    // Makes (or rewrites) item number `index` of the platform menu. A submenu is
    // built on the way: it takes the next ID from `id`, and its menus are moved to
    // the end of `menus`. `useHelp` and `menuId` are not needed here.
    void Setup(menulayer::MenuRef menu, int index, qint32 &id, std::vector<HCMenu *> &menus, bool useHelp,
        qint32 menuId);

    // Draws the item in a line of g whose top is y (the line is as high as g's
    // device), its left edge at x, with text of `size` points.
    void DrawInto(QPainter &g, int x, int y, int size, bool markColumn, bool enabled) const;

    // The style bits (menulayer::StyleBit) named in Style.
    static int StyleBits(const QString &style);

protected:
    void SetupCarbon(
        menulayer::MenuRef menu, int index, qint32 &id, std::vector<HCMenu *> &menus, bool useHelp);
};

using ConItemPtr = std::shared_ptr<ConItem>;
