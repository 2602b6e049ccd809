#include "platform/events/EventTurn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace eventturn {

namespace {

// Turns under way on the application's thread (turns nest: work inside a turn
// may take turns of its own).
int turnsUnderWay = 0;

// False off the application's thread, where nothing is run.
bool turn(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    struct Count {
        Count() { ++turnsUnderWay; }
        ~Count() { --turnsUnderWay; }
    } count;
    QCoreApplication::processEvents(flags);
    return true;
}

} // namespace

void HandTime()
{
    if (!turn(QEventLoop::ExcludeUserInputEvents))
        return;
    // Qt's glib event dispatchers look at the window-system queue again only
    // once they are woken. Input that arrived before or during this turn and
    // was held back would otherwise wait for the next event of any kind (the
    // next mouse move): wake the loop, so that the input is taken as soon as
    // the handler has returned.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void HandTimeWithInput()
{
    turn(QEventLoop::AllEvents);
}

bool InsideTurn()
{
    return turnsUnderWay > 0;
}

} // namespace eventturn
