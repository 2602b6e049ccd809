// Contextual menus (HCMenu with ConItem items) driven through scripted menu
// answers, and the edit menu and Select All of the main window's text fields on
// real fields offscreen.

#include "app/core/App.h"
#include "app/shell/EditCommands.h"
#include "app/shell/Menu.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/EditSelectAllField.h"
#include "slideshow/HCMenu.h"
#include "slideshow/MainWin2.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A menu of items "A", "B", ... ; a lower-case letter makes an invisible item,
// a '-' after a letter a disabled one.
HCMenuPtr menuOf(const QString &spec)
{
    // Each space-separated word becomes one ConItem whose text is its first letter in upper case;
    // "A b C-" gives A visible and enabled, B invisible, and C disabled.
    auto menu = std::make_shared<HCMenu>();
    for (const QString &word : spec.split(' ', Qt::SkipEmptyParts)) {
        auto item = std::make_shared<ConItem>(word.left(1).toUpper());
        // Visibility is read from the case of the letter as written, before toUpper changes it.
        item->Visible = word.at(0).isUpper();
        item->Enabled = !word.endsWith('-');
        menu->Items.push_back(item);
    }
    return menu;
}

// What a showing looked like, taken while the menu was up.
struct Shown {
    QStringList texts; // item texts of the root menu
    QList<bool> enabled; // and their enabling
    // IDs are recorded depth first, in the order walk visits the menus: the root first, then each
    // submenu in item order.
    QList<qint16> menuIds; // IDs of the root and its submenus, as the layer knows them
    QStringList submenuOf; // text of each item that opens a submenu
};

// Wraps a menu answer so that while the menu is up it records the root's item texts, their
// enabling and which items open submenus, then the IDs of the whole tree; it then hands the menu
// to answer, and with no answer returns no action, which dismisses.
std::function<QAction *(QMenu *)> look(Shown *shown, std::function<QAction *(QMenu *)> answer)
{
    return [shown, answer](QMenu *menu) {
        // walk calls itself through its own reference, which stays valid only while this outer
        // lambda runs.
        std::function<void(QMenu *)> walk = [&](QMenu *m) {
            shown->menuIds << menulayer::MenuID(m);
            for (QAction *a : m->actions())
                if (a->menu())
                    walk(a->menu());
        };
        for (QAction *a : menu->actions()) {
            shown->texts << a->text();
            shown->enabled << a->isEnabled();
            if (a->menu())
                shown->submenuOf << a->text();
        }
        walk(menu);
        return answer ? answer(menu) : nullptr;
    };
}

QAction *itemOf(QMenu *menu, int index)
{
    // value() gives null for an index out of range instead of asserting.
    return menu->actions().value(index);
}

} // namespace

// init makes a fresh ScopedScriptedUi for each test and cleanup drops it, so queued menu answers
// and recorded menu points never carry over from one test to the next.
class TestEditMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScopedScriptedUi> ui;

    // Two dereferences are needed, one through the unique_ptr and one through ScopedScriptedUi;
    // S() is only usable between init and cleanup.
    ui::ScriptedUiServices &S() { return **ui; }

private slots:
    void init() { ui = std::make_unique<ui::ScopedScriptedUi>(); }
    void cleanup() { ui.reset(); }

    // ---- HCMenu

    void chosenItem_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("choose"); // empty: dismissed
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("selected"); // SelectedItem afterwards
        // SelectedItem indexes menu->Items with invisible items counted: in "A b C", choosing C
        // gives 2, not its shown position 1.
        QTest::newRow("third of four") << "A B C D" << QStringList { "C" } << true << 2;
        QTest::newRow("past an invisible item") << "A b C" << QStringList { "C" } << true << 2;
        QTest::newRow("past two invisible items") << "a b C D" << QStringList { "D" } << true << 3;
        QTest::newRow("dismissed keeps the old choice") << "A B C" << QStringList {} << false << 1;
        QTest::newRow("disabled item") << "A B- C" << QStringList { "B" } << false << 1;
        QTest::newRow("no items") << "" << QStringList {} << false << 1;
        QTest::newRow("only invisible items") << "a b" << QStringList {} << false << 1;
    }
    void chosenItem()
    {
        QFETCH(QString, items);
        QFETCH(QStringList, choose);
        HCMenuPtr menu = menuOf(items);
        // SelectedItem starts at 1, so rows that choose nothing can show it was left alone.
        menu->SelectedItem = 1;
        Shown shown;
        S().menuAnswers << look(&shown, ui::ChooseMenuItem(choose));
        HCMenu *result = menu->Open(40, 50);
        QFETCH(bool, answered);
        // Open returns the menu the choice was made in, or null when nothing was chosen.
        QCOMPARE(result != nullptr, answered);
        if (result)
            QCOMPARE(result, menu.get());
        QTEST(int(menu->SelectedItem), "selected");
        // Only visible items were shown, and nothing of the showing is left.
        QCOMPARE(shown.texts.size(),
            int(std::count_if(
                menu->Items.begin(), menu->Items.end(), [](const ConItemPtr &i) { return i->Visible; })));
        // A menu without submenus is known to the layer by the single ID 1000.
        QCOMPARE(shown.menuIds, QList<qint16> { 1000 });
        // After the showing, MenuNum is cleared, HArray is empty and LastMenu is back at 1000.
        QVERIFY(!menu->MenuNum && menu->HArray.empty() && menu->LastMenu == 1000);
        // The point given to Open is recorded as is, because the default placement shows the menu
        // at the point.
        QCOMPARE(S().menuPoints, QList<QPoint> { QPoint(40, 50) });
    }

    // Submenus get IDs above the root's, the choice names the submenu, and after
    // the showing every menu of the tree is back at 1000 with no platform menu.
    void submenus()
    {
        // In root "A S T", the items S and T open the submenus "X Y" and "P Q".
        HCMenuPtr root = menuOf("A S T");
        HCMenuPtr first = menuOf("X Y"), second = menuOf("P Q");
        root->Items[1]->Hierarchical = true;
        root->Items[1]->HierMenu = first;
        root->Items[2]->Hierarchical = true;
        root->Items[2]->HierMenu = second;
        root->SelectedItem = 0;

        // A second showing must see the same IDs and results, which proves the first showing reset
        // every menu in the tree.
        for (int showing = 0; showing < 2; ++showing) {
            Shown shown;
            std::vector<HCMenu *> during;
            // HArray is copied while the menu is up, to see which menus the showing holds.
            S().menuAnswers << look(&shown, [&](QMenu *m) {
                during = root->HArray;
                // The path chooses Y inside S's submenu, which is index 1 of first.
                return ui::FindMenuItem(m, { "S", "Y" });
            });
            HCMenu *result = root->Open(0, 0);
            // The result is the submenu the choice came from; only its SelectedItem changes, and
            // root keeps 0.
            QCOMPARE(result, first.get());
            QCOMPARE(first->SelectedItem, 1);
            QCOMPARE(root->SelectedItem, 0);
            QCOMPARE(shown.submenuOf, (QStringList { "S", "T" }));
            // The root has 1000, and its two submenus get 1001 and 1003.
            QCOMPARE(shown.menuIds, (QList<qint16> { 1000, 1001, 1003 }));
            QCOMPARE(during, (std::vector<HCMenu *> { root.get(), first.get(), second.get() }));
            for (HCMenu *m : { root.get(), first.get(), second.get() })
                QVERIFY(m->LastMenu == 1000 && !m->MenuNum && m->HArray.empty());
        }

        // Without Hierarchical, a HierMenu is not shown; Hierarchical without one
        // is an ordinary item.
        root->Items[1]->Hierarchical = false;
        // T keeps Hierarchical but loses its submenu, so it is expected to act as an ordinary
        // item.
        root->Items[2]->HierMenu.reset();
        Shown shown;
        S().menuAnswers << look(&shown, ui::ChooseMenuItem({ "T" }));
        // With neither submenu shown, choosing T answers the root with index 2.
        QCOMPARE(root->Open(0, 0), root.get());
        QVERIFY(shown.submenuOf.isEmpty());
        QCOMPARE(root->SelectedItem, 2);
    }

    // An item that opens a submenu is chosen by a click on it only when it is
    // marked choosable.
    void choosableSubmenuParent()
    {
        for (bool choosable : { true, false }) {
            HCMenuPtr root = menuOf("A S");
            root->Items[1]->Hierarchical = true;
            root->Items[1]->HierSelectable = choosable;
            root->Items[1]->HierMenu = menuOf("X");
            int fired = 0;
            // The answer sends a left-button release onto the item that opens the submenu and
            // returns that action only if its triggered signal fired.
            S().menuAnswers << [&](QMenu *m) {
                QAction *parent = itemOf(m, 1);
                connect(parent, &QAction::triggered, this, [&fired] { ++fired; });
                const QPointF at = m->actionGeometry(parent).center();
                QMouseEvent release(QEvent::MouseButtonRelease, at, m->mapToGlobal(at), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(m, &release);
                return fired ? parent : nullptr;
            };
            HCMenu *result = root->Open(0, 0);
            // The release triggers the item only when HierSelectable is set; otherwise Open
            // returns null.
            QCOMPARE(fired, choosable ? 1 : 0);
            QCOMPARE(result, choosable ? root.get() : nullptr);
            if (choosable)
                QCOMPARE(root->SelectedItem, 1);
        }
    }

    // The contextual variant adds a help item; choosing it answers -1 on the root.
    void helpItem()
    {
        // A menu built with a title has "Help" as its default HelpString.
        HCMenu menu(QStringLiteral("Title"));
        QCOMPARE(menu.HelpString, QStringLiteral("Help"));
        menu.UseHelp = true;
        Shown shown;
        S().menuAnswers << look(&shown, ui::ChooseMenuItem({ "Help" }));
        // Choosing the help item returns the root menu with SelectedItem -1, and the help item is
        // shown last.
        QCOMPARE(menu.Open(0, 0), &menu);
        QCOMPARE(menu.SelectedItem, -1);
        QCOMPARE(shown.texts.last(), QStringLiteral("Help"));

        // The help item takes no index, so One, the only item, is chosen as 0.
        menu.AddItem(QStringLiteral("One"));
        S().menuAnswers << ui::ChooseMenuItem({ "One" });
        QCOMPARE(menu.Open(0, 0), &menu);
        QCOMPARE(menu.SelectedItem, 0);
        // An empty answer function dismisses the menu, so Open returns null.
        S().menuAnswers << nullptr;
        QVERIFY(!menu.Open(0, 0));
    }

    void placement_data()
    {
        QTest::addColumn<int>("placement");
        // dx and dy count the menu's widths and heights taken off the point; placement 3 at (500,
        // 400) for a 100 by 60 menu shows at (400, 340).
        QTest::addColumn<int>("dx"); // multiples of the menu's width and height taken off
        QTest::addColumn<int>("dy");
        QTest::newRow("at the point") << 0 << 0 << 0;
        QTest::newRow("left") << 1 << 1 << 0;
        QTest::newRow("above") << 2 << 0 << 1;
        QTest::newRow("both") << 3 << 1 << 1;
        QTest::newRow("other values act as 0") << 7 << 0 << 0;
    }
    void placement()
    {
        QFETCH(int, placement);
        HCMenuPtr menu = menuOf("Alpha Beta Gamma");
        menu->MousePlacement = placement;
        QSize size;
        // The answer only records the menu's size hint and dismisses, since only the recorded
        // point matters.
        S().menuAnswers << [&size](QMenu *m) {
            size = m->sizeHint();
            return nullptr;
        };
        menu->Open(500, 400);
        QVERIFY(size.width() > 0 && size.height() > 0);
        QFETCH(int, dx);
        QFETCH(int, dy);
        // value(0) gives a null point when nothing was recorded, so an unshown menu fails the
        // comparison instead of crashing.
        QCOMPARE(S().menuPoints.value(0), QPoint(500 - dx * size.width(), 400 - dy * size.height()));
    }

    // How item properties reach the shown menu.
    void itemProperties()
    {
        // The first installed font family is used, so the test needs at least one family to be
        // installed.
        const QString family = QFontDatabase::families().value(0);
        QVERIFY(!family.isEmpty());
        auto menu = std::make_shared<HCMenu>();
        auto add = [&](const QString &text, std::function<void(ConItem &)> set) {
            auto item = std::make_shared<ConItem>(text);
            set(*item);
            menu->Items.push_back(item);
        };
        add("", [](ConItem &) {});
        add("Plain", [](ConItem &) {});
        add("Check", [](ConItem &i) { i.Checked = true; });
        add("Styled", [](ConItem &i) { i.Style = "italic and UNDERLINE"; });
        add("Sys", [](ConItem &i) { i.Font = "System"; });
        add("Font", [&](ConItem &i) { i.Font = family; });
        add("Icon", [](ConItem &i) {
            i.IconID = 300;
            i.IconEnabled = false;
        });
        add("NoIcon", [](ConItem &i) { i.IconEnabled = false; });
        add("Off", [](ConItem &i) { i.Enabled = false; });
        add("R&D", [](ConItem &i) { i.IndentLevel = 1; });

        QList<QAction *> actions;
        // The actions are copied while the menu is up, and the copies are owned by the test
        // object, so they can still be checked after Open returns.
        S().menuAnswers << [&](QMenu *m) {
            for (QAction *a : m->actions()) {
                auto *copy = new QAction(a->text(), this);
                copy->setCheckable(a->isCheckable());
                copy->setChecked(a->isChecked());
                copy->setEnabled(a->isEnabled());
                copy->setFont(a->font());
                for (const QByteArray &name : a->dynamicPropertyNames())
                    copy->setProperty(name, a->property(name));
                actions << copy;
            }
            return nullptr;
        };
        menu->Open(0, 0);
        QCOMPARE(actions.size(), 10);
        // An item with empty text is shown as a single space.
        QCOMPARE(actions[0]->text(), QStringLiteral(" "));
        QVERIFY(!actions[1]->isCheckable() && actions[1]->isEnabled());
        // The "System" font gives the same family that a plain item gets.
        QCOMPARE(actions[1]->font().family(), actions[4]->font().family());
        QVERIFY(!actions[1]->font().bold() && !actions[1]->font().italic());
        QCOMPARE(actions[1]->property("iconEnabled"), QVariant(true));
        QVERIFY(actions[2]->isCheckable() && actions[2]->isChecked());
        // Style text is matched without regard to case: "italic and UNDERLINE" yields italic and
        // underline but not bold, and it is stored as style 6.
        QCOMPARE(actions[3]->property("style").toInt(), 6);
        QVERIFY(actions[3]->font().italic() && actions[3]->font().underline() && !actions[3]->font().bold());
        QCOMPARE(actions[5]->font().family(), family);
        QCOMPARE(actions[6]->property("iconNumber").toInt(), 44);
        QCOMPARE(actions[6]->property("iconEnabled"), QVariant(false));
        // IconEnabled false without an IconID is reported as true.
        QCOMPARE(actions[7]->property("iconEnabled"), QVariant(true)); // no icon to dim
        QVERIFY(!actions[8]->isEnabled());
        // IndentLevel 1 puts three spaces before the text.
        QCOMPARE(actions[9]->text(), QStringLiteral("   R&&D")); // indented, '&' shown as itself
    }

    // Refreshing rewrites the existing items in place.
    void refreshRewritesItems()
    {
        // The middle item b is invisible, so only two actions are shown.
        HCMenuPtr menu = menuOf("A b C");
        QStringList after;
        // Items are changed while the menu is up, and AssertMenuItemProperties is expected to
        // carry the changes into the menu being shown.
        S().menuAnswers << [&](QMenu *m) {
            menu->Items[2]->Text = QStringLiteral("Changed");
            menu->Items[0]->Enabled = false;
            menu->AssertMenuItemProperties(*menu);
            for (QAction *a : m->actions())
                after << a->text() + (a->isEnabled() ? "" : "-");
            // Shown index 1 is C, because b is hidden, so SelectedItem becomes 2.
            return itemOf(m, 1);
        };
        QCOMPARE(menu->Open(0, 0), menu.get());
        QCOMPARE(after, (QStringList { "A-", "Changed" }));
        // InhibitNewItem stays false on both items, which shows the refresh rewrote the existing
        // actions and added none.
        QVERIFY(!menu->Items[0]->InhibitNewItem && !menu->Items[2]->InhibitNewItem);
        QCOMPARE(menu->SelectedItem, 2);
    }

    void itemListOperations()
    {
        HCMenu menu;
        menu.AddItem(QStringLiteral("B"));
        menu.AddItem(std::make_shared<ConItem>(QStringLiteral("C")));
        menu.InsertItem(QStringLiteral("A"), 0);
        QStringList texts;
        for (const ConItemPtr &i : menu.Items)
            texts << i->Text;
        QCOMPARE(texts, (QStringList { "A", "B", "C" }));
        // An index past the end, here 4 with three items, throws MenuUseError, and so does adding
        // a null item.
        QVERIFY_THROWS_EXCEPTION(MenuUseError, menu.InsertItem(QStringLiteral("Z"), 4));
        QVERIFY_THROWS_EXCEPTION(MenuUseError, menu.AddItem(ConItemPtr()));

        menu.SetAllEnabled(false);
        QVERIFY(std::none_of(
            menu.Items.begin(), menu.Items.end(), [](const ConItemPtr &i) { return i->Enabled; }));

        // MakeFontMenu replaces the items with one for each font family, with both the text and
        // the Font set to the family name.
        menu.MakeFontMenu(true);
        QCOMPARE(int(menu.Items.size()), QFontDatabase::families().size());
        QCOMPARE(menu.Items[0]->Text, QFontDatabase::families()[0]);
        QCOMPARE(menu.Items[0]->Font, QFontDatabase::families()[0]);

        menu.MakeMenuFromResource(128); // no menu resources here: emptied
        QVERIFY(menu.Items.empty());
    }

    // A nil item fails the showing; nothing of it is left behind.
    void nilItemFails()
    {
        HCMenuPtr menu = menuOf("A B");
        // A null item is put between A and B.
        menu->Items.insert(menu->Items.begin() + 1, nullptr);
        QVERIFY_THROWS_EXCEPTION(MenuUseError, menu->Open(0, 0));
        // Even after the throw the menu state is reset, no menu 1000 is left in the layer, and no
        // point was recorded, so the menu was never shown.
        QVERIFY(!menu->MenuNum && menu->HArray.empty() && menu->LastMenu == 1000);
        QVERIFY(!menulayer::MenuWithID(1000));
        QVERIFY(S().menuPoints.isEmpty());
    }

    void drawInto()
    {
        ConItem item(QStringLiteral("MMMM"));
        item.FontColor = QColor(10, 20, 30);
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter g(&image);
            // The expected result is a lighter colour: each channel of (10, 20, 30) raised by 120
            // to give (130, 140, 150), while the given colour itself never appears.
            item.DrawInto(g, 2, 0, 20, true, false);
        }
        bool lighter = false, asGiven = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                lighter |= c == QColor(130, 140, 150);
                asGiven |= c == QColor(10, 20, 30);
            }
        QVERIFY(lighter && !asGiven);
    }

    // ---- EditSelectAllField

    void contextualChoice_data()
    {
        QTest::addColumn<QString>("choice"); // empty: dismissed
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        // The field holds "abcde" with "bcd" selected: Cut leaves "ae" and puts "bcd" on the
        // clipboard, and Paste replaces "bcd" with "clip" to give "aclipe".
        QTest::newRow("Cut") << "Cut"
                             << "ae"
                             << "bcd";
        QTest::newRow("Copy") << "Copy"
                              << "abcde"
                              << "bcd";
        QTest::newRow("Paste") << "Paste"
                               << "aclipe"
                               << "clip";
        QTest::newRow("Delete") << "Delete"
                                << "ae"
                                << "clip";
        QTest::newRow("dismissed") << ""
                                   << "abcde"
                                   << "clip";
    }
    void contextualChoice()
    {
        QFETCH(QString, choice);
        QWidget window;
        auto *field = new EditSelectAllField(QStringLiteral("abcde"), &window);
        int changes = 0;
        connect(field, &QLineEdit::textChanged, this, [&changes] { ++changes; });
        window.show();
        // setSelection(1, 3) selects "bcd".
        field->setSelection(1, 3);
        // The clipboard is set first, so rows that do not write to it can show "clip" is
        // unchanged.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        Shown shown;
        S().menuAnswers << look(
            &shown, ui::ChooseMenuItem(choice.isEmpty() ? QStringList() : QStringList { choice }));
        QTest::mousePress(field, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(field, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(shown.texts, (QStringList { "Cut", "Copy", "Paste", "Delete" }));
        QCOMPARE(shown.enabled, (QList<bool> { true, true, true, true }));
        // The menu is recorded at the press point, mapped to global coordinates.
        QCOMPARE(S().menuPoints, QList<QPoint> { field->mapToGlobal(QPoint(5, 5)) });
        QTEST(field->text(), "text");
        QTEST(QGuiApplication::clipboard()->text(), "clipboard");
        // textChanged must fire exactly when the choice changed the text.
        QCOMPARE(changes > 0, field->text() != QStringLiteral("abcde")); // the window hears of every change
    }

    // Without a selection only Paste can be chosen, and only with text on the
    // clipboard; an ordinary click shows no menu.
    void enablingAndPlainClicks()
    {
        EditSelectAllField field(QStringLiteral("abc"));
        field.show();
        field.deselect();
        for (bool clipText : { true, false }) {
            if (clipText)
                QGuiApplication::clipboard()->setText(QStringLiteral("x"));
            else
                QGuiApplication::clipboard()->setMimeData(new QMimeData);
            Shown shown;
            S().menuAnswers << look(&shown, ui::ChooseMenuItem({ "Cut" }));
            QTest::mousePress(&field, Qt::RightButton, {}, QPoint(3, 3));
            // Cut is chosen but disabled, so the text stays "abc".
            QCOMPARE(shown.enabled, (QList<bool> { false, false, clipText, false }));
            QCOMPARE(field.text(), QStringLiteral("abc"));
        }
        S().menuPoints.clear();
        field.selectAll();
        // A left-button press shows no menu, yet it still recomputes the enabling, as the next
        // check shows.
        QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(S().menuPoints.isEmpty());
        // The enabling was recomputed at the press, before the field's own handling.
        QVERIFY(field.H1->Items[EditSelectAllBehaviour::kCut]->Enabled);
    }

    // Qt's own context menu never comes up: the mouse's context event is taken,
    // the menu key shows the field's own menu.
    void noSecondMenu()
    {
        EditSelectAllField field(QStringLiteral("abc"));
        field.show();
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(2, 2), field.mapToGlobal(QPoint(2, 2)));
        // A context event from the mouse is swallowed: no scripted menu is shown and no QMenu
        // child is created.
        QApplication::sendEvent(&field, &mouse);
        QVERIFY(S().menuPoints.isEmpty());
        QVERIFY(field.findChildren<QMenu *>().isEmpty());
        field.selectAll();
        S().menuAnswers << ui::ChooseMenuItem({ "Delete" });
        // A context event from the keyboard shows the field's own menu, and Delete with everything
        // selected empties the field.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2), field.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&field, &key);
        QCOMPARE(S().menuPoints.size(), 1);
        QCOMPARE(field.text(), QString());
    }

    // The log is a multi-line field with the same menu.
    void multiLineField()
    {
        EditSelectAllTextArea area;
        area.setPlainText(QStringLiteral("one\ntwo"));
        area.show();
        QTextCursor c = area.textCursor();
        c.setPosition(2);
        // Positions 2 to 5 of "one\ntwo" select "e\nt", so Cut leaves "onwo".
        c.setPosition(5, QTextCursor::KeepAnchor);
        area.setTextCursor(c);
        S().menuAnswers << ui::ChooseMenuItem({ "Cut" });
        QTest::mousePress(area.viewport(), Qt::RightButton, {}, QPoint(4, 4));
        QCOMPARE(area.toPlainText(), QStringLiteral("onwo"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("e\nt"));

        area.SelectAllText();
        // SelectAllText selects all four characters of "onwo", starting at 0.
        QCOMPARE(area.textCursor().selectedText().size(), 4);
        QCOMPARE(area.textCursor().selectionStart(), 0);
    }

    void selectAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("enabled");
        // Select All is enabled only when some text is left unselected, so empty text and text
        // that is fully selected both disable it.
        QTest::newRow("empty") << "" << 0 << 0 << false;
        QTest::newRow("all selected") << "hello" << 0 << 5 << false;
        QTest::newRow("nothing selected") << "hello" << 2 << 0 << true;
        QTest::newRow("part selected") << "hello" << 1 << 3 << true;
    }
    void selectAll()
    {
        QFETCH(QString, text);
        // The shared Menu is set as App().MenuBar so the edit commands work on it.
        Menu &menu = *Menu::instance();
        App().MenuBar = &menu;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new EditSelectAllField(text);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // The test stops here if the window never becomes active, before focus is given to the
        // field.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        field->setSelection(selStart, selLength);
        // The enabling of the edit items is recomputed from the focused field's text and
        // selection.
        edit::UpdateEditItems(menu);
        QAction *item = menu.FindItem(QStringLiteral("EditSelectAll"));
        QTEST(item->isEnabled(), "enabled");
        if (item->isEnabled()) {
            // Triggering Select All selects the whole text from 0; after that, nothing is left
            // unselected, so the item turns off.
            item->trigger();
            QCOMPARE(field->selectionStart(), 0);
            QCOMPARE(field->selectedText(), text);
            edit::UpdateEditItems(menu);
            QVERIFY(!item->isEnabled());
        }
    }

    // The main window's five editable fields are these fields; the option fields
    // are plain ones.
    void mainWindowFields()
    {
        MainWin2 *w = MainWin2::instance();
        // Timer1 is stopped so that it cannot act on the window while the test inspects it.
        w->Timer1->stop();
        for (QWidget *f : { static_cast<QWidget *>(w->fAudioDuration), static_cast<QWidget *>(w->fAudioStart),
                 static_cast<QWidget *>(w->fImageDesc1), static_cast<QWidget *>(w->fImageDesc2),
                 static_cast<QWidget *>(w->QueField) })
            QVERIFY2(dynamic_cast<EditSelectAllBehaviour *>(f), qPrintable(f->objectName()));
        // The two duration option fields are plain widgets without the edit behaviour.
        QVERIFY(!dynamic_cast<EditSelectAllBehaviour *>(w->ShowDurationText));
        QVERIFY(!dynamic_cast<EditSelectAllBehaviour *>(w->FadeDurtationText));
        w->close();
    }
};

// QTEST_MAIN gives the tests a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestEditMenus)
#include "test_editmenus.moc"
