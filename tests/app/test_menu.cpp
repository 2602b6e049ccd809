// The start routine's menu bar on the main window, the menu table, the binding of
// items to handlers, enabling, and the Edit items on text fields.

#include "app/core/App.h"
#include "app/core/MenuItems.h"
#include "app/shell/EditCommands.h"
#include "app/shell/Menu.h"
#include "app/shell/MenuHandlers.h"
#include "app/shell/Startup.h"
#include "info/InfoWindows.h"
#include "info/ServerSettings.h"
#include "info/WebLinks.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/MainWin2.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QStringList kBoundItems { "AppleAbout", "TeskHome", "TeskSupport", "TeskDownloads", "FileSave",
    "FileLoad", "HelpCheckforupdates", "HelpBuiltinHelp", "HelpRequestNewFeature", "HelpSubmitaBug",
    "HelpSendComment", "FileNew" };

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestMenu : public QObject {
    Q_OBJECT

    ui::ScopedScriptedUi ui;
    QTemporaryDir appFolder;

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
        shell::Startup();
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.join('\n')));
    }
    void cleanup()
    {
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
        QCOMPARE(App().MenuBar.data(), static_cast<MenuBarBase *>(Menu::instance()));
        QVERIFY(!App().CurrentVersionTesk.isEmpty()); // the open sequence ran first
    }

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
        QCOMPARE(items.size(), 27);
        QAction *item = items[position];
        QCOMPARE(item->objectName(), name);
        if (caption == "-")
            QVERIFY(item->isSeparator());
        else
            QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut().toString(), shortcut);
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
        flushDeletes();
    }

    void fileItemsRecreateClosedMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("new") << "FileNew";
        QTest::newRow("save") << "FileSave";
        QTest::newRow("load") << "FileLoad";
    }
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

    void enablingWithMissingItem()
    {
        // A menu bar without "Save Setup".
        Menu partial;
        delete partial.FindItem("FileSave");
        QVERIFY(!partial.FindItem("FileSave"));
        App().MenuBar = &partial;
        QVERIFY(!FileSave());
        shell::Event_EnableMenuItems();
        App().MenuBar = Menu::instance();
        QCOMPARE(ui->messages, QStringList { "Error in EnableMenuItems" });
        // The real menu bar enables the three File items.
        ui->messages.clear();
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
        auto enabled = [&](const char *name) {
            edit::UpdateEditItems(menu);
            return menu.FindItem(name)->isEnabled();
        };
        QVERIFY(enabled("EditSelectAll"));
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

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
