#include "app/shell/OpenSequence.h"

#include "app/core/App.h"
#include "platform/ui/UiServices.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <stdexcept>

namespace shell {

namespace {

QString applicationFile(const QString &name)
{
    const QString folder = ui::Ui().applicationFolder();
    if (folder.isEmpty())
        throw std::runtime_error("application folder unknown");
    return QDir(folder).filePath(name);
}

} // namespace

QString DefaultWatermarkPath()
{
    return applicationFile(QStringLiteral("DefaultWatermark.txt"));
}

QString DefaultSetupPath()
{
    return applicationFile(QStringLiteral("watermark/")
        + WaterVarsModule::SavedSetupFileName(QStringLiteral("DefaultWatermark")));
}

QString OptionsFilePath()
{
    return applicationFile(QStringLiteral("brq_options"));
}

void SetAutoQuit(bool on)
{
    App().AutoQuit = on;
    QGuiApplication::setQuitOnLastWindowClosed(on);
}

std::vector<OpenStep> OpenSteps()
{
    return {
        { QStringLiteral("version"), [] { App().CurrentVersionTesk = App().VersionString(); } },
        { QStringLiteral("path separator"), [] { App().kBreak = QStringLiteral("/"); } },
        { QStringLiteral("menu layout"), [] { App().CheckX(); } },
        // The media engine always renders the cross-fade.
        { QStringLiteral("cross-fade"), [] { App().quick = 1; } },
        { QStringLiteral("line end"), [] { App().KCr = QStringLiteral("\r"); } },
        { QStringLiteral("default design"), [] { App().CreateLoadSettingXMLonOpen(); } },
        { QStringLiteral("default watermark file"),
            [] {
                // Without the default file, the setup the designer's tips say to
                // save as "DefaultWatermark" is read the same way.
                for (const QString &path : { DefaultWatermarkPath(), DefaultSetupPath() }) {
                    if (QFileInfo::exists(path)) {
                        App().PrefsLoadAllXML1(path);
                        return;
                    }
                }
            } },
        { QStringLiteral("quit after last window"), [] { SetAutoQuit(true); } },
        { QStringLiteral("options file"), [] { App().PREFprefsLoadAllXML1(); } },
    };
}

bool RunOpenSequence(const std::vector<OpenStep> &steps)
{
    try {
        for (const OpenStep &step : steps)
            step.run();
        return true;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("startup error 001  App.open"));
    }
    // Closing the last window must still end the program: on this desktop the
    // menus live in the main window, so nothing else could quit it.
    SetAutoQuit(true);
    return false;
}

} // namespace shell

bool AppObject::Event_Open()
{
    return shell::RunOpenSequence(shell::OpenSteps());
}
