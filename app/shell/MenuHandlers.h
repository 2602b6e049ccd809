#pragma once
// The application's menu commands: item names bound to handlers, the handlers
// themselves, and the enabling of the File items before a menu is shown.

#include "app/shell/Quitting.h"

#include <QString>
#include <functional>

class MainWin2;

namespace shell {

// A menu command; returns whether it reports the command as handled (ours never do).
using MenuHandler = std::function<bool()>;

// Binds an item name (letter case ignored) to a handler; a later binding replaces
// an earlier one.
void AddMenuHandler(const QString &itemName, MenuHandler handler);
// Runs the handler bound to the item name. False when none is bound.
bool HandleMenuItem(const QString &itemName);
// The bound item names, in binding order.
QStringList BoundMenuItems();
// Binds the application's handlers (once, at start-up).
void ApplicationAddMenuHandlers();

// The handlers.
bool AppleAbout_Action();
bool TeskHome_Action();
bool TeskSupport_Action();
bool TeskDownloads_Action();
bool FileSave_Action();
bool FileLoad_Action();
bool HelpCheckforupdates_Action();
bool HelpBuiltinHelp_Action();
bool HelpRequestNewFeature_Action();
bool HelpSubmitaBug_Action();
bool HelpSendComment_Action();
bool FileNew_Action();

// Raised before a menu is shown: switches the File items New, Save and Load on.
void Event_EnableMenuItems();

// The main window, created when there is none (first use, or after it was
// closed), with the menu bar installed.
MainWin2 *MainWindow();

// The maker's web site (root); the maker's menu opens pages under it.
extern const QString kMakerSite;

} // namespace shell
