/*
 * Builds the platform menus from the item list each time the menu is opened, shows them as a
 * pop-up or contextual menu, maps the answer back to an index in Items, and frees the menus again.
 * Open runs MakeMe, which creates this menu and sets up its visible items, passing HArray and a
 * menu-ID counter to each item's Setup. It then runs ShowMenu and finally Cleanup over HArray.
 * Platform item numbers count visible items only, so OffsetToVisible turns them back into Items
 * indices.
 */
#include "slideshow/HCMenu.h"

#include <QFontDatabase>

namespace {

// An index past the end or a null entry throws MenuUseError instead of being dereferenced.
ConItem &itemAt(const std::vector<ConItemPtr> &items, size_t i)
{
    if (i >= items.size() || !items[i])
        throw MenuUseError("menu item missing");
    return *items[i];
}

} // namespace

HCMenu::HCMenu() = default;

HCMenu::HCMenu(const QString &title)
    : HelpString(QStringLiteral("Help"))
    , SpaceForMark(true)
    , DefaultItem(-1)
    , Title(title)
{
}

HCMenu *HCMenu::Open(int x, int y, QWidget *win)
{
    HCMenu *result = nullptr;
    try {
        MakeMe();
        result = ShowMenu(x, y, win);
    } catch (...) {
        // Whatever was built of this showing goes, the failure goes on to the caller.
        Cleanup(int(HArray.size()) - 1);
        menulayer::DisposeRegisteredMenus();
        throw;
    }
    // Cleanup runs before result is read, which only touches HCMenu fields, not platform menus.
    Cleanup(int(HArray.size()) - 1);
    if (!result)
        return nullptr;
    // -1 is the help item of a contextual menu, which has no Items entry to check.
    if (result->SelectedItem == -1)
        return result;
    return itemAt(result->Items, size_t(result->SelectedItem)).Enabled ? result : nullptr;
}

void HCMenu::BuildHierOrder(qint32 &id)
{
    // Example: id 1000 comes in and this menu takes ID 1001. If HArray ends with this menu (no
    // submenu added), id leaves as 1002.
    ++id;
    LastMenu = id;
    MakeMe();
    if (!HArray.empty())
        id = HArray.back()->LastMenu + 1;
}

void HCMenu::MakeMe()
{
    // HArray restarts with this menu, so a rebuild never sees menus of an earlier showing.
    HArray.clear();
    HArray.push_back(this);
    MenuNum = menulayer::NewMenu(qint16(LastMenu), QStringLiteral("M"));
    menulayer::InsertMenu(MenuNum, -1);
    if (!SpaceForMark)
        menulayer::SetMenuExcludesMarkColumn(MenuNum, true);
    menulayer::SetMenuFont(MenuNum, 0, FontSize);
    setupItems(*this, false);
}

void HCMenu::setupItems(HCMenu &source, bool rewrite)
{
    qint32 counter = LastMenu;
    int skipped = 0;
    for (size_t i = 0; i < Items.size(); ++i) {
        ConItem &item = itemAt(Items, i);
        // skipped keeps platform positions dense: for items visible, hidden, visible, the third is
        // set up at position 2.
        if (!item.Visible) {
            ++skipped;
            continue;
        }
        // When refreshing, source needs at least as many items as this menu, or itemAt throws.
        if (rewrite)
            itemAt(source.Items, i).InhibitNewItem = true;
        item.Setup(MenuNum, int(i) + 1 - skipped, counter, HArray, UseHelp, LastMenu);
    }
}

void HCMenu::Cleanup(int n)
{
    // The loop stops at n or at the end of HArray, whichever comes first, and HArray is emptied
    // afterwards whatever n was.
    for (int i = 0; i <= n && i < int(HArray.size()); ++i) {
        HCMenu *m = HArray[size_t(i)];
        if (!m)
            continue;
        menulayer::DeleteMenu(qint16(m->LastMenu));
        menulayer::DisposeMenu(m->MenuNum);
        // A later MakeMe builds with ID kFirstMenuID unless BuildHierOrder sets LastMenu first.
        m->LastMenu = kFirstMenuID;
        m->MenuNum = nullptr;
        HArray[size_t(i)] = nullptr;
    }
    HArray.clear();
}

void HCMenu::OffsetToVisible(HCMenu &m)
{
    // Example: items hidden, visible, visible with platform item 2 chosen give SelectedItem 1; the
    // hidden item 0 bumps it to 2, which then matches i=2.
    for (size_t i = 0; i < m.Items.size(); ++i) {
        if (!itemAt(m.Items, i).Visible)
            ++m.SelectedItem;
        if (m.SelectedItem == qint32(i))
            break;
    }
}

HCMenu *HCMenu::ShowMenu(int x, int y, QWidget *)
{
    menulayer::CalcMenuSize(MenuNum);
    const int w = menulayer::GetMenuWidth(MenuNum);
    const int h = menulayer::GetMenuHeight(MenuNum);
    if (MousePlacement == 1 || MousePlacement == 3)
        x -= w;
    if (MousePlacement == 2 || MousePlacement == 3)
        y -= h;
    const qint16 left = qint16(x), top = qint16(y);

    int selectionType = menulayer::kNothingSelected;
    qint16 menuId = 0;
    int itemNumber = 0;
    if (!UseHelp) {
        // The result holds the menu ID in the high 16 bits and the 1-based item number in the low
        // 16. A menu ID of 0 means nothing was picked.
        const quint32 picked = menulayer::PopUpMenuSelect(MenuNum, top, left, SelectedItem + 1);
        menuId = qint16(picked >> 16);
        itemNumber = int(picked & 0xFFFF);
        selectionType = menuId != 0 ? menulayer::kMenuItemSelected : menulayer::kNothingSelected;
    } else {
        const auto choice = menulayer::ContextualMenuSelect(MenuNum, QPoint(left, top), HelpString);
        selectionType = choice.selectionType;
        menuId = choice.menuId;
        itemNumber = choice.item;
    }

    if (selectionType == menulayer::kMenuItemSelected) {
        HCMenu *chosen = nullptr;
        // The platform menu ID identifies which menu of the tree was used; its item number becomes
        // 0-based before OffsetToVisible maps it.
        for (HCMenu *m : HArray) {
            if (m && qint16(m->LastMenu) == menuId) {
                m->SelectedItem = itemNumber - 1;
                chosen = m;
                break;
            }
        }
        // An ID matching no menu falls back to the top menu.
        if (!chosen)
            chosen = HArray.front();
        OffsetToVisible(*chosen);
        return chosen;
    }
    if (selectionType == menulayer::kHelpSelected) {
        SelectedItem = -1;
        return this;
    }
    return nullptr;
}

void HCMenu::MakeFontMenu(bool useFonts)
{
    const QStringList families = QFontDatabase::families();
    // Any existing items are replaced.
    Items.clear();
    Items.reserve(size_t(families.size()));
    for (const QString &family : families) {
        auto item = std::make_shared<ConItem>(family);
        if (useFonts)
            item->Font = family;
        Items.push_back(item);
    }
}

void HCMenu::SetAllEnabled(bool enabled)
{
    for (size_t i = 0; i < Items.size(); ++i)
        itemAt(Items, i).Enabled = enabled;
}

void HCMenu::AssertMenuItemProperties(HCMenu &m)
{
    if (m.Items.empty())
        return;
    HArray.clear();
    HArray.push_back(this);
    setupItems(m, true);
}

void HCMenu::AddItem(const QString &text)
{
    Items.push_back(std::make_shared<ConItem>(text));
}

void HCMenu::AddItem(const ConItemPtr &item)
{
    if (!item)
        throw MenuUseError("nil menu item");
    Items.push_back(item);
}

void HCMenu::InsertItem(const QString &text, int index)
{
    InsertItem(std::make_shared<ConItem>(text), index);
}

void HCMenu::InsertItem(const ConItemPtr &item, int index)
{
    if (!item)
        throw MenuUseError("nil menu item");
    // An index equal to the item count appends.
    if (index < 0 || size_t(index) > Items.size())
        throw MenuUseError("menu item index out of range");
    Items.insert(Items.begin() + index, item);
}

void HCMenu::MakeMenuFromResource(int)
{
    Items.clear();
}
