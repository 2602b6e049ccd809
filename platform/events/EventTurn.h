#pragma once
// Handing time to the event loop from inside a handler. Long work (a folder add,
// a drop, the metadata walk of a row click, the saved-setups listing) lets the
// event loop run now and then, so that windows repaint and timers fire. The
// handler that started the work is still running, so user input (mouse, keys,
// wheel, touch, and the window system's close, which Qt counts as input) stays
// in Qt's queue during such a turn and reaches its widgets once the handler has
// returned, in the order it came: a key or a mouse move never starts a second
// handler inside the first, nor reaches a list before the press that the first
// handler is still answering, and a window is not closed under its handler.

namespace eventturn {

// One turn of the event loop, user input kept queued. Off the application's
// thread it does nothing: a worker has no window events to run.
void HandTime();

// One turn with user input delivered as well: only for work that has locked
// everything input could change and wants input meanwhile (a movie run hears
// Close and lets the user switch to the log).
void HandTimeWithInput();

// True while a turn is under way: a handler further down the stack has handed
// time and goes on when the turn ends, so nothing it uses may be deleted now.
bool InsideTurn();

} // namespace eventturn
