#pragma once
// A hierarchical pop-up menu: an ordered list of ConItems, any of which may
// open a submenu that is itself an HCMenu. The object keeps only the items and
// a few settings; each Open builds the platform menus (menu IDs from 1000
// upwards), shows them, reports the chosen item and frees every platform menu
// before it returns.

#include "slideshow/ConItem.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

class QWidget;

// A missing object (a nil item, a nil argument) or an index outside the items.
class MenuUseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HCMenu {
public:
    static constexpr qint32 kFirstMenuID = 1000;

    HCMenu();
    explicit HCMenu(const QString &title);

    std::vector<ConItemPtr> Items; // display order; invisible items stay here
    qint32 LastMenu = kFirstMenuID;
    menulayer::MenuRef MenuNum = nullptr; // the platform menu during a showing
    // After a showing: index into Items of the chosen item (-1: the help item).
    // Before a pop-up showing: one less than the number of the item put at the point.
    qint32 SelectedItem = 0;
    std::vector<HCMenu *> HArray; // during a showing: this menu and its submenus
    bool UseHelp = false; // true: contextual menu with a help item
    QString HelpString;
    qint32 FontSize = 0;
    QVariant UserData;
    bool SpaceForMark = false;
    qint32 DefaultItem = 0;
    QString Title;
    // Where the menu goes relative to the point: 0 at it, 1 left of it by the
    // menu's width, 2 above it by its height, 3 both.
    qint32 MousePlacement = 0;

    // Builds, shows and frees the menu at a screen point. The menu that holds the
    // chosen item, with its SelectedItem set, or null when nothing was chosen or
    // the chosen item is disabled. `win` is not used.
    HCMenu *Open(int x, int y, QWidget *win);
    HCMenu *Open(int x, int y) { return Open(x, y, nullptr); }

    // Takes the next menu ID from id and builds this (sub)menu; id comes back one
    // above the highest ID used in this menu's tree.
    void BuildHierOrder(qint32 &id);

    // One item per installed font family; with useFonts each drawn in its font.
    void MakeFontMenu(bool useFonts);
    void SetAllEnabled(bool enabled);
    // Applies the current item properties again to the platform menu.
    void AssertMenuItemProperties(HCMenu &m);
    void AddItem(const QString &text);
    void AddItem(const ConItemPtr &item);
    void InsertItem(const QString &text, int index);
    void InsertItem(const ConItemPtr &item, int index);
    // There are no menu resources on this platform: the menu is emptied, as for
    // a missing resource.
    void MakeMenuFromResource(int id);

protected:
    void MakeMe();
    void Cleanup(int n);
    void OffsetToVisible(HCMenu &m);
    HCMenu *ShowMenu(int x, int y, QWidget *win);

private:
    // Sets up the visible items (the body of building and of refreshing).
    void setupItems(HCMenu &source, bool rewrite);
};

using HCMenuPtr = std::shared_ptr<HCMenu>;
