#pragma once
// The menu layer under the contextual menus: menus made, filled, shown and freed
// by number, in the manner of a classic desktop menu manager, on top of QMenu.
//
// A menu is created under a 16-bit menu ID and registered under it while it is
// shown, so that submenus can be linked and a choice reported by ID. Items are
// numbered from 1 in the order they were appended. Tracking a menu goes through
// the UI services (ui::UiServices::trackMenu), so tests choose items without a
// mouse. What the items carry beyond Qt's own (indent, mark character, icon
// numbers, outline and shadow styles) is kept as properties of the QAction.

#include <QPoint>
#include <QString>

class QAction;
class QMenu;

namespace menulayer {

using MenuRef = QMenu *;

// Style bits of an item's text.
enum StyleBit { kBold = 1, kItalic = 2, kUnderline = 4, kOutline = 8, kShadow = 16 };
// Item attribute: an item that opens a submenu can itself be chosen.
constexpr unsigned kItemAttrSubmenuParentChoosable = 4;
// The check mark character that the items use by default.
constexpr char16_t kCheckMark = 18;

// Menus.
MenuRef NewMenu(qint16 menuId, const QString &title);
void InsertMenu(MenuRef menu, int beforeId); // registers the menu under its ID
void DeleteMenu(qint16 menuId); // unregisters it
void DisposeMenu(MenuRef menu); // frees it (also unregisters it)
// Frees every menu still registered (after a failure in the middle of a showing).
void DisposeRegisteredMenus();
MenuRef MenuWithID(qint16 menuId);
qint16 MenuID(MenuRef menu);
void SetMenuExcludesMarkColumn(MenuRef menu, bool excludes);
void SetMenuFont(MenuRef menu, qint16 fontId, int size);
void CalcMenuSize(MenuRef menu);
int GetMenuWidth(MenuRef menu);
int GetMenuHeight(MenuRef menu);

// Items; `item` counts from 1. Calls for an item that does not exist do nothing.
void AppendMenuItemText(MenuRef menu, const QString &text); // taken literally
void SetMenuItemText(MenuRef menu, int item, const QString &text);
void SetMenuItemIndent(MenuRef menu, int item, int indent);
void CheckMenuItem(MenuRef menu, int item, bool checked);
void SetItemMark(MenuRef menu, int item, char16_t mark);
void SetItemIcon(MenuRef menu, int item, qint16 iconNumber);
void SetMenuItemIconHandle(MenuRef menu, int item, int iconType, qint32 handle);
void SetItemStyle(MenuRef menu, int item, int styleBits);
void DisableMenuItem(MenuRef menu, int item);
void DisableMenuItemIcon(MenuRef menu, int item);
void EnableMenuItemIcon(MenuRef menu, int item);
void SetMenuItemFontID(MenuRef menu, int item, qint16 fontId);
void SetMenuItemHierarchicalID(MenuRef menu, int item, qint16 submenuId);
void ChangeMenuItemAttributes(MenuRef menu, int item, unsigned setAttributes, unsigned clearAttributes);
QAction *MenuItem(MenuRef menu, int item); // null when there is no such item

// Font IDs: 0 is the system font, installed font families count from 1. An
// unknown name gives 0.
qint16 GetFNum(const QString &fontName);

// Shows the menu with item number `placeItem` at (left, top) and waits for the
// user. The high 16 bits of the result are the ID of the menu that holds the
// chosen item (0: nothing chosen), the low 16 bits the item's number.
quint32 PopUpMenuSelect(MenuRef menu, qint16 top, qint16 left, int placeItem);

// Selection types of the contextual variant.
enum SelectionType { kNothingSelected = 0, kMenuItemSelected = 1, kHelpSelected = 3 };
struct ContextualChoice {
    int selectionType = kNothingSelected;
    qint16 menuId = 0;
    int item = 0;
};
// Shows the menu at the point with a help item titled helpString at its end.
ContextualChoice ContextualMenuSelect(MenuRef menu, QPoint where, const QString &helpString);

} // namespace menulayer
