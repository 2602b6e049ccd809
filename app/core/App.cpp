/*
 * Holds the one application object and the few behaviours the core layer defines for it. These are
 * the version text built from the build settings, the menu-layout flag, and the entry point for a
 * document handed to the program.
 */
#include "app/core/App.h"

#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"

AppObject &App()
{
    static AppObject instance;
    return instance;
}

QString AppObject::VersionString() const
{
    QString suffix;
    // Only stages 1 and 2 add a suffix. With 1.2.0, stage 2 and NonReleaseVersion 3 the text is
    // "1.2.0  Beta 3"; stages 0 and 3 give "1.2.0 ".
    if (StageCode == 1)
        suffix = QStringLiteral(" Alpha ") + Str(NonReleaseVersion);
    else if (StageCode == 2)
        suffix = QStringLiteral(" Beta ") + Str(NonReleaseVersion);
    return Str(MajorVersion) + QLatin1Char('.') + Str(MinorVersion) + QLatin1Char('.') + Str(BugVersion)
        + QLatin1Char(' ') + suffix;
}

void AppObject::CheckX()
{
    // The platform question was whether menus follow the modern layout; every
    // desktop this program runs on does.
    XAvailable = true;
}

void AppObject::Event_OpenDocument(const FolderItem &f)
{
    try {
        // The flag is set before the hook runs, so it stays set even when the hook throws. The
        // catch turns any exception into a message so it does not leave the event.
        GotDropped = true;
        ProcessDrop(f);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in app.openDocument"));
    }
}

void AppObject::ProcessDrop(const FolderItem &) { }
