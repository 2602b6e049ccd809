#pragma once
// How the user ends the program: Quit from any window's menu, and the last
// window going, whether it was closed or hidden (Help's Close hides it).

namespace shell {

// Quit: asks every window to close. A main window that is making a movie stops
// the run and closes once the run has cleaned up (a movie already at the
// destination stays as it was); the quit then ends the program, closing any
// window opened meanwhile.
void QuitApplication();

// Ends the program when a window is hidden and, with quitting after the last
// window switched on, no window is left: closing the last window ends it by
// Qt's own rule, hiding it does not. Installed once, by the start routine.
void WatchLastWindow();

// True while a window of the program is shown (menus, pop-ups and tool tips
// do not count).
bool AnyWindowShown();

} // namespace shell
