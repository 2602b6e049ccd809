/*
 * Defines the instance() accessors and constructors of the information windows that have simple
 * contents. About shows a one-line description. Help, Feedback and the update window get only a
 * "not available" label through showNotAvailable, and the update window's button action here is
 * empty, so no query is sent. Each instance() keeps its window in a function-local QPointer handed
 * to singleWindow, and each window gets the menu bar from InstallMenuBar.
 */
#include "info/InfoWindows.h"
#include "app/core/MenuItems.h"
#include "platform/ui/WindowAccess.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// These windows are not built yet: say so instead of showing an empty window.
void showNotAvailable(QWidget *window, const QString &title)
{
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    // The title set above also fills %1, so each window names itself in its notice.
    auto *label = new QLabel(QStringLiteral("%1 is not available in this version of Trelvane.").arg(title), window);
    label->setWordWrap(true);
    layout->addWidget(label);
    window->resize(360, 120);
    InstallMenuBar(window);
}
}

HelpWin *HelpWin::instance()
{
    static QPointer<HelpWin> window;
    return singleWindow(window);
}
HelpWin::HelpWin() { showNotAvailable(this, QStringLiteral("Help")); }

About *About::instance()
{
    static QPointer<About> window;
    return singleWindow(window);
}
About::About()
{
    setWindowTitle(QStringLiteral("About Trelvane"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Trelvane: watermarked slideshow movies for photographers."), this));
    resize(360, 120);
    InstallMenuBar(this);
}

FeedbackWin *FeedbackWin::instance()
{
    static QPointer<FeedbackWin> window;
    return singleWindow(window);
}
FeedbackWin::FeedbackWin() { showNotAvailable(this, QStringLiteral("Feedback")); }

UpdateProjectWin *UpdateProjectWin::instance()
{
    static QPointer<UpdateProjectWin> window;
    return singleWindow(window);
}
UpdateProjectWin::UpdateProjectWin() { showNotAvailable(this, QStringLiteral("Checking for updates")); }
void UpdateProjectWin::PushButton1_Action() {}
