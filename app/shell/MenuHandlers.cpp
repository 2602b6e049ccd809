/*
 * Binds menu item names to handlers in one process-wide table, which Menu's actions reach through
 * HandleMenuItem when chosen. ApplicationAddMenuHandlers fills the table. The File handlers go
 * through MainWindow, which creates the main window if needed and installs the menu bar on it.
 * Event_EnableMenuItems runs before each menu opens. Every handler here returns false.
 */
#include "app/shell/MenuHandlers.h"

#include "app/core/MenuItems.h"
#include "app/shell/Menu.h"
#include "info/InfoWindows.h"
#include "info/WebLinks.h"
#include "info/WindowTools.h"
#include "platform/ui/UiServices.h"
#include "slideshow/MainWin2.h"

#include <QList>
#include <QPair>
#include <stdexcept>

namespace shell {

const QString kMakerSite = QStringLiteral("https://www.trelvane.example/");

namespace {

// A function-local static, so the table exists on first use whatever the start-up order. It is a
// list, not a map, so BoundMenuItems keeps binding order; lookups scan it linearly.
QList<QPair<QString, MenuHandler>> &handlers()
{
    static QList<QPair<QString, MenuHandler>> table;
    return table;
}

// Appends the page to the site root; an empty page opens the root itself.
void openPage(const QString &page)
{
    info::OpenWebPage(kMakerSite + page);
}

// Raising and activating also bring an already open window, left behind others, to the front.
template <class W> void showWindow(W *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// A File command on the main window; every failure ends in the command's message.
template <class Call> bool onMainWindow(Call call, const char *failureMessage)
{
    // This catches failures from creating the main window (inside MainWindow) as well as from the
    // command itself.
    try {
        call(MainWindow());
    } catch (...) {
        ui::Ui().showMessage(QString::fromLatin1(failureMessage));
    }
    return false;
}

} // namespace

void AddMenuHandler(const QString &itemName, MenuHandler handler)
{
    for (auto &entry : handlers()) {
        // With case ignored, binding "filesave" after "FileSave" replaces the handler but keeps
        // the first name and its place in the list.
        if (entry.first.compare(itemName, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(handler);
            return;
        }
    }
    handlers().append({ itemName, std::move(handler) });
}

bool HandleMenuItem(const QString &itemName)
{
    for (const auto &entry : handlers()) {
        if (entry.first.compare(itemName, Qt::CaseInsensitive) == 0) {
            // Copy: a handler may rebind items while it runs.
            const MenuHandler handler = entry.second;
            // An empty handler still counts as handled, so the result is true.
            if (handler)
                handler();
            return true;
        }
    }
    return false;
}

QStringList BoundMenuItems()
{
    QStringList names;
    for (const auto &entry : handlers())
        names << entry.first;
    return names;
}

void ApplicationAddMenuHandlers()
{
    // FileQuit and the Edit items are not bound here: Quit is connected directly in Menu, and
    // HandleMenuItem returns false for the Edit items.
    AddMenuHandler(QStringLiteral("AppleAbout"), AppleAbout_Action);
    AddMenuHandler(QStringLiteral("TeskHome"), TeskHome_Action);
    AddMenuHandler(QStringLiteral("TeskSupport"), TeskSupport_Action);
    AddMenuHandler(QStringLiteral("TeskDownloads"), TeskDownloads_Action);
    AddMenuHandler(QStringLiteral("FileSave"), FileSave_Action);
    AddMenuHandler(QStringLiteral("FileLoad"), FileLoad_Action);
    AddMenuHandler(QStringLiteral("HelpCheckforupdates"), HelpCheckforupdates_Action);
    AddMenuHandler(QStringLiteral("HelpBuiltinHelp"), HelpBuiltinHelp_Action);
    AddMenuHandler(QStringLiteral("HelpRequestNewFeature"), HelpRequestNewFeature_Action);
    AddMenuHandler(QStringLiteral("HelpSubmitaBug"), HelpSubmitaBug_Action);
    AddMenuHandler(QStringLiteral("HelpSendComment"), HelpSendComment_Action);
    AddMenuHandler(QStringLiteral("FileNew"), FileNew_Action);
}

bool AppleAbout_Action()
{
    showWindow(About::instance());
    return false;
}

bool TeskHome_Action()
{
    openPage(QString());
    return false;
}

bool TeskSupport_Action()
{
    openPage(QStringLiteral("support.html"));
    return false;
}

bool TeskDownloads_Action()
{
    openPage(QStringLiteral("index.html"));
    return false;
}

bool FileSave_Action()
{
    return onMainWindow([](MainWin2 *w) { w->FileSaveMenu(); }, "error in TCSaveButton.action");
}

bool FileLoad_Action()
{
    return onMainWindow([](MainWin2 *w) { w->FileLoadMenu(); }, "error in TCLoadButton.action");
}

bool FileNew_Action()
{
    return onMainWindow([](MainWin2 *w) { w->FileNewMenu(); }, "error in TCNewButton.action");
}

bool HelpCheckforupdates_Action()
{
    UpdateProjectWin *window = UpdateProjectWin::instance();
    showWindow(window);
    // The window's hidden button sends the query at once.
    info::pushButtonNamed(window, QStringLiteral("PushButton1"));
    return false;
}

bool HelpBuiltinHelp_Action()
{
    showWindow(HelpWin::instance());
    return false;
}

bool HelpRequestNewFeature_Action()
{
    showWindow(FeedbackWin::instance());
    return false;
}

// Submit Bug and Send Comment open the same feedback window as Request New Feature.
bool HelpSubmitaBug_Action()
{
    return HelpRequestNewFeature_Action();
}

bool HelpSendComment_Action()
{
    return HelpRequestNewFeature_Action();
}

void Event_EnableMenuItems()
{
    try {
        // While a movie is made the main window leaves its lists as they are:
        // the items would do nothing, so they show disabled.
        const MainWin2 *main = MainWin2::existing();
        // No main window at all also counts as usable.
        const bool usable = !(main && main->movieRunning());
        QAction *items[] = { FileSave(), FileNew(), FileLoad() };
        for (QAction *item : items) {
            // Items before a missing one have already been set when the throw skips the rest.
            if (!item)
                throw std::runtime_error("menu item missing");
            item->setEnabled(usable);
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in EnableMenuItems"));
    }
}

MainWin2 *MainWindow()
{
    MainWin2 *window = MainWin2::instance();
    // installOn returns early when the window's bar already carries the menus, so only a newly
    // created main window gets the bar.
    Menu::instance()->installOn(window);
    return window;
}

} // namespace shell
