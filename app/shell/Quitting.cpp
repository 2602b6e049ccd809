#include "app/shell/Quitting.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace shell {

namespace {

// Quit was chosen while a window put off its close (the main window finishes
// its movie run, or the handler under way, first): the quit is completed once
// that window has gone.
bool quitPending = false;

QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType kind = w->windowType();
        if (w->isVisible() && kind != Qt::Popup && kind != Qt::ToolTip && !qobject_cast<QMenu *>(w))
            windows << w;
    }
    return windows;
}

// Looks at the windows once the hiding is over: a window hidden to show
// another in its place leaves the program with a window.
class LastWindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !checkQueued && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            checkQueued = true;
            QTimer::singleShot(0, this, [this] {
                checkQueued = false;
                if (quitPending)
                    QuitApplication();
                else if (QGuiApplication::quitOnLastWindowClosed() && !AnyWindowShown())
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool checkQueued = false;
};

} // namespace

bool AnyWindowShown()
{
    return !shownWindows().isEmpty();
}

void QuitApplication()
{
    // Every window is asked, also after one put its close off (closing all
    // windows at once would stop at that one and leave the rest open).
    quitPending = false;
    for (const QPointer<QWidget> &w : shownWindows())
        if (w && w->isVisible())
            w->close();
    if (AnyWindowShown()) {
        quitPending = true;
        return;
    }
    QCoreApplication::quit();
}

void WatchLastWindow()
{
    static LastWindowWatch *watch = nullptr;
    if (!watch && qApp) {
        watch = new LastWindowWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

} // namespace shell
