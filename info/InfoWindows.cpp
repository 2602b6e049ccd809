#include "info/InfoWindows.h"
#include "platform/ui/WindowAccess.h"

HelpWin *HelpWin::instance()
{
    static QPointer<HelpWin> window;
    return singleWindow(window);
}
HelpWin::HelpWin() { setWindowTitle(QStringLiteral("Help")); }

About *About::instance()
{
    static QPointer<About> window;
    return singleWindow(window);
}
About::About() { setWindowTitle(QStringLiteral("About Trelvane")); }

FeedbackWin *FeedbackWin::instance()
{
    static QPointer<FeedbackWin> window;
    return singleWindow(window);
}
FeedbackWin::FeedbackWin() { setWindowTitle(QStringLiteral("Feedback")); }

UpdateProjectWin *UpdateProjectWin::instance()
{
    static QPointer<UpdateProjectWin> window;
    return singleWindow(window);
}
UpdateProjectWin::UpdateProjectWin() { setWindowTitle(QStringLiteral("Check for Updates")); }
void UpdateProjectWin::PushButton1_Action() {}
