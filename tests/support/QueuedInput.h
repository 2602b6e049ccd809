#pragma once
// Input queued the way a window system delivers it: mouse, key and close events
// wait in Qt's window-system queue until the event loop takes them, so they can
// be pending while a handler runs. QTest's own mouse and key functions deliver
// at once and cannot show what a handler does with input that arrives meanwhile.

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace queuedinput {

// Mouse events at a point of a widget, for that widget's window.
void press(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(QWidget *widget, QPoint to, Qt::MouseButtons held = Qt::LeftButton);
void release(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Moves with the button held from one point to another in steps of at most
// `step` pixels, as a hand moves a mouse.
void drag(QWidget *widget, QPoint from, QPoint to, int step = 3);

// A key pressed and released on the widget's window (it goes to the window's
// focus widget). repeated: one of the presses a held key repeats.
void key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeated = false);
// Letters and digits typed on the widget's window, each a key with its text.
void type(QWidget *widget, const QString &text);

// The window system asks the widget's window to close (the title bar's close).
void close(QWidget *widget);

// Runs the event loop until nothing waits in the window-system queue and no
// event is posted any more. False when events stay queued however often the
// loop runs (the event loop no longer looks at them).
bool deliverAll();

} // namespace queuedinput
