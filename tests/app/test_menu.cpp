// The start routine's menu bar on the main window, the menu table, the binding of
// items to handlers, enabling, and the Edit items on text fields.

#include "app/core/App.h"
#include "app/core/MenuItems.h"
#include "app/shell/EditCommands.h"
#include "app/shell/Menu.h"
#include "app/shell/MenuHandlers.h"
#include "app/shell/Startup.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "info/InfoWindows.h"
#include "info/ServerSettings.h"
#include "info/WebLinks.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/MainWin2.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Names of the items the application binds handlers to, in the order shell::BoundMenuItems() must
// report them; everyBoundItemReachesItsHandler triggers them in this order and expects the
// recorded calls in the same order, so the two lists must change together.
const QStringList kBoundItems { "AppleAbout", "TeskHome", "TeskSupport", "TeskDownloads", "FileSave",
    "FileLoad", "HelpCheckforupdates", "HelpBuiltinHelp", "HelpRequestNewFeature", "HelpSubmitaBug",
    "HelpSendComment", "FileNew" };

// Delivers pending DeferredDelete events now, so a window whose close schedules its deletion is
// really gone before the next check; without it a QPointer to a closed main window would still be
// non-null and the singleton accessors would hand back the old window.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// All cases share one start of the program: initTestCase runs shell::Startup once, and every case
// then works on the same menu, windows and scripted services. cleanup puts the real handlers back
// and empties the recorded messages and URLs, so one case's calls do not show up in the next
// case's comparisons.
class TestMenu : public QObject {
    Q_OBJECT

    ui::ScopedScriptedUi ui;
    // Serves as the application folder; it lives as long as the test object, so the plug-in link
    // made in initTestCase stays in place for every case.
    QTemporaryDir appFolder;

    // Replaces each bound handler with one that appends the item's name to *calls and returns
    // false; calls must outlive every trigger made before cleanup restores the real handlers.
    void rebindAll(QStringList *calls)
    {
        for (const QString &name : kBoundItems)
            shell::AddMenuHandler(name, [calls, name] {
                *calls << name;
                return false;
            });
    }

private slots:
    void initTestCase()
    {
        // The plug-in lies beside the program, as in the real application folder.
        ui->appFolder = appFolder.path();
        QVERIFY(QFile::link(QStringLiteral(TRELVANE_BIN_DIR "/libeffectmovie.so"),
                            appFolder.filePath(QStringLiteral("libeffectmovie.so"))));
        // Startup runs once; the cases below rely on the menu and main window it creates.
        shell::Startup();
        // An empty message list shows the start ran without telling the user of any problem.
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.join('\n')));
    }
    void cleanup()
    {
        // Undoes any rebindAll of the case just run.
        shell::ApplicationAddMenuHandlers();
        ui->messages.clear();
        ui->openedUrls.clear();
    }

    void mainWindowCarriesTheMenus()
    {
        MainWin2 *window = MainWin2::instance();
        QVERIFY(window->isVisible());
        QStringList titles;
        for (QAction *a : window->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList { "File", "Edit", "Tesk Design", "Help" }));
        // The application's menu bar must be the Menu singleton, so the enabling code acts on the
        // same items the windows show.
        QCOMPARE(App().MenuBar.data(), static_cast<MenuBarBase *>(Menu::instance()));
        QVERIFY(!App().CurrentVersionTesk.isEmpty()); // the open sequence ran first
    }

    // position counts rows as they are added, so each row's position is its index in AllItems():
    // FileQuit is index 5 and AppleAbout index 26. Inserting a row shifts every later position.
    void menuTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // "-" for a separator
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("position"); // in bar order
        int position = 0;
        auto row = [&position](const char *n, const char *c, const char *s) {
            QTest::newRow(n) << QString(n) << QString(c) << QString(s) << position++;
        };
        row("UntitledMenu5", "File", "");
        row("FileNew", "&New Setup", "Ctrl+N");
        row("FileSave", "&Save Setup", "Ctrl+S");
        row("FileLoad", "&Load Setup", "Ctrl+L");
        row("UntitledMenu6", "-", "");
        row("FileQuit", "Quit", "Ctrl+Q");
        row("UntitledMenu3", "Edit", "");
        row("EditUndo", "Undo", "Ctrl+Z");
        row("UntitledMenu4", "-", "");
        row("EditCut", "Cut", "Ctrl+X");
        row("EditCopy", "&Copy", "Ctrl+C");
        row("EditPaste", "Paste", "Ctrl+V");
        row("EditClear", "Clear", "");
        row("EditSelectAll", "Select All", "Ctrl+A");
        row("Tesk", "Tesk Design", "");
        row("TeskHome", "Visit us Online", "");
        row("TeskSupport", "Online Support", "");
        row("TeskDownloads", "Updates and Downloads", "");
        row("UntitledMenu0", "Help", "");
        row("HelpBuiltinHelp", "Built in Help", "Ctrl+?");
        row("UntitledMenu2", "-", "");
        row("HelpRequestNewFeature", "Request New Feature", "");
        row("HelpSubmitaBug", "Submit Bug", "");
        row("HelpSendComment", "Send Comment", "");
        row("UntitledMenu1", "-", "");
        row("HelpCheckforupdates", "Check for Updates", "");
        row("AppleAbout", "About Trelvane...", "");
    }
    void menuTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(int, position);
        const QList<QAction *> items = Menu::instance()->AllItems();
        // The table above has exactly 27 rows, one per item, separators and menu titles included.
        QCOMPARE(items.size(), 27);
        QAction *item = items[position];
        QCOMPARE(item->objectName(), name);
        if (caption == "-")
            QVERIFY(item->isSeparator());
        else
            QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut().toString(), shortcut);
        // FindItem given the name in lower case must return the same action the table placed at
        // this position.
        QCOMPARE(Menu::instance()->FindItem(name.toLower()), item);
        if (name == "AppleAbout")
            QCOMPARE(position, items.size() - 1); // About is the last item of Help
    }

    void everyBoundItemReachesItsHandler()
    {
        QCOMPARE(shell::BoundMenuItems(), kBoundItems);
        QStringList calls;
        rebindAll(&calls);
        for (const QString &name : kBoundItems) {
            QAction *item = MenuItemNamed(name);
            QVERIFY2(item, qPrintable(name));
            QVERIFY2(item->isEnabled(), qPrintable(name));
            item->trigger();
        }
        // Each trigger must reach its handler synchronously, once, in the order of the list.
        QCOMPARE(calls, kBoundItems);
        // Edit items and Quit have no handler of the application.
        QVERIFY(!shell::HandleMenuItem("EditCopy"));
        QVERIFY(!shell::HandleMenuItem("FileQuit"));
    }

    void shortcutReachesHandler()
    {
        QStringList calls;
        rebindAll(&calls);
        MainWin2 *window = MainWin2::instance();
        // The shortcut reaches the menu action only while the window is active, hence the wait
        // before the key.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(calls, QStringList { "FileSave" });
    }

    void makerPages()
    {
        MenuItemNamed("TeskHome")->trigger();
        MenuItemNamed("TeskSupport")->trigger();
        MenuItemNamed("TeskDownloads")->trigger();
        QCOMPARE(ui->openedUrls,
            (QStringList {
                shell::kMakerSite, shell::kMakerSite + "support.html", shell::kMakerSite + "index.html" }));
        QVERIFY(ui->messages.isEmpty());
        // Without a browser the user is told, not left waiting.
        ui->browserWorks = false;
        MenuItemNamed("TeskHome")->trigger();
        // Reset before the comparison, since a failing QCOMPARE returns at once and would leave
        // the browser off for later cases.
        ui->browserWorks = true;
        QCOMPARE(ui->messages, QStringList { info::kNoBrowser });
        ui->messages.clear();
    }

    void informationWindows()
    {
        MenuItemNamed("AppleAbout")->trigger();
        QVERIFY(About::instance()->isVisible());
        MenuItemNamed("HelpBuiltinHelp")->trigger();
        QVERIFY(HelpWin::instance()->isVisible());
        MenuItemNamed("HelpCheckforupdates")->trigger();
        QVERIFY(UpdateProjectWin::instance()->isVisible());

        // The three feedback items open the one feedback window.
        MenuItemNamed("HelpRequestNewFeature")->trigger();
        FeedbackWin *feedback = FeedbackWin::instance();
        QVERIFY(feedback->isVisible());
        MenuItemNamed("HelpSubmitaBug")->trigger();
        MenuItemNamed("HelpSendComment")->trigger();
        QCOMPARE(FeedbackWin::instance(), feedback);
        // The update query was started at once: without server settings in this
        // application folder it says so instead of sending.
        QCOMPARE(ui->messages, QStringList { info::ServerSettingsProblemMessage() });
        ui->messages.clear();
        for (QWidget *w : std::initializer_list<QWidget *> {
                 About::instance(), HelpWin::instance(), UpdateProjectWin::instance(), feedback })
            w->close();
        // The four windows are destroyed here, so later cases get fresh instances.
        flushDeletes();
    }

    void fileItemsRecreateClosedMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("new") << "FileNew";
        QTest::newRow("save") << "FileSave";
        QTest::newRow("load") << "FileLoad";
    }
    // The main window is closed and destroyed first, then each File item must build a new visible
    // one carrying the full four-menu bar, with File (UntitledMenu5) first.
    void fileItemsRecreateClosedMainWindow()
    {
        QFETCH(QString, item);
        QPointer<MainWin2> old = MainWin2::instance();
        QVERIFY(old->close());
        flushDeletes();
        QVERIFY(!old);
        MenuItemNamed(item)->trigger();
        MainWin2 *fresh = MainWin2::instance();
        QVERIFY(fresh->isVisible());
        QCOMPARE(fresh->menuBar()->actions().size(), 4);
        QCOMPARE(fresh->menuBar()->actions().first()->objectName(), QStringLiteral("UntitledMenu5"));
        QVERIFY(ui->messages.isEmpty());
    }

    void everyWindowCarriesTheMenus()
    {
        auto titles = [](const QMenuBar *bar) {
            QStringList out;
            for (QAction *a : bar ? bar->actions() : QList<QAction *> {})
                out << a->text();
            return out;
        };
        const QStringList expected { "File", "Edit", "Tesk Design", "Help" };
        QList<QPointer<QWidget>> windows { HelpWin::instance(), FeedbackWin::instance(),
            UpdateProjectWin::instance(), watermark::instance() };
        for (QWidget *window : windows) {
            QCOMPARE(titles(window->findChild<QMenuBar *>()), expected);
            const int barHeight = window->findChild<QMenuBar *>()->height();
            // Every visible direct child other than the bar must reach at least to the bar's
            // bottom edge, i.e. not lie wholly hidden under the bar.
            for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (!qobject_cast<QMenuBar *>(child) && child->isVisibleTo(window))
                    QVERIFY2(child->geometry().bottom() >= barHeight, qPrintable(child->objectName()));
            InstallMenuBar(window); // a second call adds nothing
            QCOMPARE(window->findChildren<QMenuBar *>().size(), 1);
        }
        // With the main window closed, another window's File menu makes a new one.
        QPointer<MainWin2> old = MainWin2::instance();
        QVERIFY(old->close());
        flushDeletes();
        QVERIFY(!MainWin2::existing());
        // windows[0] is the Help window; its File menu is searched for FileNew.
        QMenuBar *helpBar = windows[0]->findChild<QMenuBar *>();
        QAction *fileNew = nullptr;
        for (QAction *item : helpBar->actions().first()->menu()->actions())
            if (item->objectName() == QLatin1String("FileNew"))
                fileNew = item;
        QVERIFY(fileNew && fileNew->isEnabled());
        // Triggering FileNew from another window's bar must create and show a main window, since
        // none exists now.
        fileNew->trigger();
        QVERIFY(MainWin2::existing() && MainWin2::existing()->isVisible());
        QVERIFY(ui->messages.isEmpty());
        for (QWidget *window : windows)
            window->close();
        flushDeletes();
    }

    // Worked numbers: the canvas sits at (100, 235+h), 400 by 200, under a 600 by 470 content
    // area. Growing the window by 100 by 50 gives a canvas 500 wide and 470+50-280 = 240 high,
    // which CanvasY shows, and the preview renders a second time.
    void designerLaysOutUnderItsBar()
    {
        watermark *w = watermark::instance();
        QMenuBar *bar = w->findChild<QMenuBar *>();
        QVERIFY(bar);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int h = bar->height();
        QVERIFY(h > 0);
        QCOMPARE(w->contentsRect().top(), h);
        // The content keeps its designed size: the canvas and the tabs sit where
        // they would without a bar, one bar lower.
        QCOMPARE(w->Canvas1->geometry(), QRect(100, 235 + h, 400, 200));
        QCOMPARE(w->TabPanel1->geometry().top(), 52 + h);
        QCOMPARE(w->previewRenders, 1);
        // Growing the window grows the canvas by as much, still under the bar.
        // The window grew by the bar once: its content area has the designed size.
        QCOMPARE(w->contentsRect().size(), QSize(600, 470));
        QCOMPARE(w->minimumSize(), QSize(600, 470 + h));
        w->resize(w->width() + 100, w->height() + 50);
        // The resize is handled through the event loop, so the test waits until the second render
        // before reading the canvas geometry.
        QTRY_COMPARE(w->previewRenders, 2);
        QCOMPARE(w->Canvas1->geometry(), QRect(100, 235 + h, 500, 470 + 50 - 280));
        QCOMPARE(w->CanvasY->text(), QStringLiteral("240"));
        QCOMPARE(w->TabPanel1->geometry().top(), 52 + h);
        // A control inside the top strip moves with the strip, not twice.
        QCOMPARE(w->WatermarkListPop->mapTo(w, QPoint(0, 0)).y(), 11 + h);
        QCOMPARE(w->SaveButton1->geometry().right(), w->width() - 11);
        QCOMPARE(bar->width(), w->width());
        w->close();
        flushDeletes();
    }

    // The README gives the size each window opens at (menu bar included), for
    // those who set up a screen for them.
    void readmeStatesTheOpeningSizes_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("main window") << "the main window";
        QTest::newRow("designer") << "the designer";
    }
    void readmeStatesTheOpeningSizes()
    {
        QFETCH(QString, phrase);
        QFile readme(QStringLiteral(TRELVANE_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        // simplified() joins lines and collapses spaces, so a phrase broken across lines in the
        // README still matches.
        const QString text = QString::fromUtf8(readme.readAll()).simplified();
        const QRegularExpressionMatch stated
            = QRegularExpression(QRegularExpression::escape(phrase) + QStringLiteral(R"( \((\d+) x (\d+)\))"))
                  .match(text);
        QVERIFY2(stated.hasMatch(), qPrintable(phrase));
        QWidget *window = phrase == QLatin1String("the designer")
            ? static_cast<QWidget *>(watermark::instance())
            : MainWin2::instance();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(stated.captured(1).toInt(), stated.captured(2).toInt()));
        window->close();
        flushDeletes();
    }

    void barOnWindowsOfEachKind()
    {
        // Laid out: the content keeps its size under the bar.
        QWidget laidOut;
        auto *layout = new QVBoxLayout(&laidOut);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        content->setMinimumSize(200, 100);
        layout->addWidget(content);
        laidOut.resize(200, 100);
        InstallMenuBar(&laidOut);
        laidOut.show();
        QVERIFY(QTest::qWaitForWindowExposed(&laidOut));
        QMenuBar *bar = laidOut.findChild<QMenuBar *>();
        QVERIFY(bar && bar->isVisible());
        // The layout has no margins, so the content starts exactly at the bar's height and keeps
        // its 200 by 100.
        QCOMPARE(content->geometry(), QRect(0, bar->height(), 200, 100));

        // Placed by hand, fixed size: children move under the bar, the window
        // grows, and the bar follows the window's width.
        QWidget byHand;
        auto *label = new QLabel("here", &byHand);
        label->setGeometry(10, 10, 50, 20);
        byHand.setFixedSize(300, 150);
        InstallMenuBar(&byHand);
        bar = byHand.findChild<QMenuBar *>();
        QVERIFY(bar);
        const int h = bar->height();
        QVERIFY(h > 0);
        // The label is moved down by one bar height from (10, 10), and the fixed-size window grows
        // by h to make room.
        QCOMPARE(label->geometry(), QRect(10, 10 + h, 50, 20));
        QCOMPARE(byHand.size(), QSize(300, 150 + h));
        QCOMPARE(bar->geometry(), QRect(0, 0, 300, h));
        byHand.show();
        QVERIFY(QTest::qWaitForWindowExposed(&byHand));
        byHand.setFixedSize(400, 150 + h);
        // The bar follows the new width only after the resize event is delivered, hence QTRY.
        QTRY_COMPARE(bar->width(), 400);
    }

    void enablingWithMissingItem()
    {
        // A menu bar without "Save Setup".
        Menu partial;
        // Deleting the action removes it from the menu, so FindItem and FileSave() return null.
        delete partial.FindItem("FileSave");
        QVERIFY(!partial.FindItem("FileSave"));
        App().MenuBar = &partial;
        QVERIFY(!FileSave());
        shell::Event_EnableMenuItems();
        // The real bar is restored before the comparison, so a failing QCOMPARE cannot leave the
        // partial menu in place after it is destroyed.
        App().MenuBar = Menu::instance();
        // With an item missing, enabling reports a single message instead of failing on the absent
        // action.
        QCOMPARE(ui->messages, QStringList { "Error in EnableMenuItems" });
        // The real menu bar enables the three File items.
        ui->messages.clear();
        // Disabled first, so the check below shows Event_EnableMenuItems turning it back on.
        FileNew()->setEnabled(false);
        shell::Event_EnableMenuItems();
        QVERIFY(FileNew()->isEnabled() && FileSave()->isEnabled() && FileLoad()->isEnabled());
        QVERIFY(ui->messages.isEmpty());
    }

    void editItemsActOnFocusedField()
    {
        QWidget window;
        auto *field = new QLineEdit("hello world");
        auto *button = new QPushButton("ok");
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->deselect();
        QCOMPARE(edit::FocusedTextField(), field);

        Menu &menu = *Menu::instance();
        // Edit items change state only when UpdateEditItems runs, so the state is recomputed
        // before every read.
        auto enabled = [&](const char *name) {
            edit::UpdateEditItems(menu);
            return menu.FindItem(name)->isEnabled();
        };
        QVERIFY(enabled("EditSelectAll"));
        // Nothing is selected after deselect, so Copy is off; Undo is off until the field has been
        // edited.
        QVERIFY(!enabled("EditCopy"));
        QVERIFY(!enabled("EditUndo"));

        menu.FindItem("EditSelectAll")->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("hello world"));
        QVERIFY(enabled("EditCopy") && enabled("EditCut") && enabled("EditClear"));
        menu.FindItem("EditCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
        menu.FindItem("EditClear")->trigger();
        QCOMPARE(field->text(), QString());
        QVERIFY(enabled("EditUndo"));
        menu.FindItem("EditUndo")->trigger();
        QCOMPARE(field->text(), QStringLiteral("hello world"));
        field->setText(QString());
        // Paste is on because the clipboard still holds the text copied above.
        QVERIFY(enabled("EditPaste"));
        menu.FindItem("EditPaste")->trigger();
        QCOMPARE(field->text(), QStringLiteral("hello world"));

        // No text field focused: every Edit item is off.
        button->setFocus();
        QVERIFY(!edit::FocusedTextField());
        for (const char *name :
            { "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll" })
            QVERIFY2(!enabled(name), name);
    }
};

// QTEST_MAIN creates the application object that the windows and the clipboard need.
QTEST_MAIN(TestMenu)
#include "test_menu.moc"
