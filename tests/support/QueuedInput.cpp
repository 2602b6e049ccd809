#include "tests/support/QueuedInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// Qt's window-system queue: the entry points a platform plug-in calls for the
// input it reads from the window system. They are exported by Qt Gui as
// private API, without a public header (Debian ships that header only in
// qt6-base-private-dev), so the few that queue events are declared here with
// the signatures of Qt 6.4.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery { };
    template <typename Delivery>
    static bool handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
        Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
        Qt::MouseEventSource source);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
        const QString &text, bool autorepeat, ushort count);
    template <typename Delivery> static bool handleCloseEvent(QWindow *window);
    static int windowSystemEventsQueued();
};

namespace queuedinput {

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

QWindow *windowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    if (!top->windowHandle())
        qFatal("queuedinput: the widget's window is not shown");
    return top->windowHandle();
}

void mouse(QWidget *widget, QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *window = windowOf(widget);
    const QPointF local = widget->mapTo(widget->window(), at);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, window->mapToGlobal(local), state, button,
        type, modifiers, Qt::MouseEventNotSynthesized);
}

} // namespace

void press(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    mouse(widget, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, modifiers);
}

void move(QWidget *widget, QPoint to, Qt::MouseButtons held)
{
    mouse(widget, to, held, Qt::NoButton, QEvent::MouseMove);
}

void release(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    mouse(widget, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, modifiers);
}

void drag(QWidget *widget, QPoint from, QPoint to, int step)
{
    const QPoint way = to - from;
    const int steps = std::max(1, (std::max(std::abs(way.x()), std::abs(way.y())) + step - 1) / step);
    for (int i = 1; i <= steps; ++i)
        move(widget, from + way * i / steps);
}

void key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, bool repeated)
{
    QWindow *window = windowOf(widget);
    QWindowSystemInterface::handleKeyEvent<Queued>(
        window, QEvent::KeyPress, key, modifiers, QString(), repeated, 1);
    QWindowSystemInterface::handleKeyEvent<Queued>(
        window, QEvent::KeyRelease, key, modifiers, QString(), repeated, 1);
}

void type(QWidget *widget, const QString &text)
{
    QWindow *window = windowOf(widget);
    for (const QChar c : text) {
        const int code = c.toUpper().unicode();
        QWindowSystemInterface::handleKeyEvent<Queued>(
            window, QEvent::KeyPress, code, Qt::NoModifier, QString(c), false, 1);
        QWindowSystemInterface::handleKeyEvent<Queued>(
            window, QEvent::KeyRelease, code, Qt::NoModifier, QString(c), false, 1);
    }
}

void close(QWidget *widget)
{
    QWindowSystemInterface::handleCloseEvent<Queued>(windowOf(widget));
}

bool deliverAll()
{
    // Each turn delivers what waits; what that posts (timers of no delay,
    // deferred calls) comes in the next one.
    for (int turn = 0, quiet = 0; turn < 1000; ++turn) {
        const bool waiting = QWindowSystemInterface::windowSystemEventsQueued() > 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        quiet = waiting ? 0 : quiet + 1;
        if (quiet == 3)
            return true;
    }
    return false;
}

} // namespace queuedinput
