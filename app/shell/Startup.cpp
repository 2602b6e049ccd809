#include "app/shell/Startup.h"

#include "app/core/App.h"
#include "app/core/FileTypes.h"
#include "app/shell/Menu.h"
#include "app/shell/MenuHandlers.h"
#include "app/shell/OpenSequence.h"
#include "app/shell/PluginBinding.h"
#include "app/shell/Quitting.h"
#include "platform/ui/Leftovers.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>

namespace shell {

namespace {

// Documents the desktop hands to the running application.
class DocumentEvents : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FileOpen) {
            const QString path = static_cast<QFileOpenEvent *>(event)->file();
            if (!path.isEmpty())
                App().Event_OpenDocument(FolderItem(QFileInfo(path).absoluteFilePath()));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InitFileTypes()
{
    FileTypes::Initialize();
}

void NewAppInstance()
{
    App().MenuBar = Menu::instance();
    if (qApp) {
        static DocumentEvents *documents = nullptr;
        if (!documents) {
            documents = new DocumentEvents(qApp);
            qApp->installEventFilter(documents);
        }
    }
    WatchLastWindow();
}

void MakeDefaultView()
{
    MainWindow();
}

void Startup(const QStringList &arguments)
{
    // Until the open sequence switches it on, closing a window does not quit.
    SetAutoQuit(false);
    // Frames and partial movies of earlier runs that were killed or crashed, in
    // the folder where runs make their temporary folders (never the working
    // folder, which Qt's empty answer for a TMPDIR that leads nowhere would mean).
    ui::RemoveLeftovers(ui::Ui().systemTemporaryFolder());
    bindPlugins();
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
    // The File items are switched on from the start so that their shortcuts work
    // before any menu has been shown.
    Event_EnableMenuItems();
    // The main window shows the version string when it opens: the open sequence
    // runs first.
    App().Event_Open();
    MakeDefaultView();
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (info.exists())
            App().Event_OpenDocument(FolderItem(info.absoluteFilePath()));
    }
}

void Shutdown()
{
    App().MenuBar = nullptr;
    Menu::release();
}

} // namespace shell
