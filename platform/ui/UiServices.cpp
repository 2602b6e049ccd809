#include "platform/ui/UiServices.h"
#include "platform/ui/QtUiServices.h"
#include "platform/ui/RunFolder.h"

#include <QDir>

namespace ui {

namespace {
UiServices *installed = nullptr;
}

UiServices &Ui()
{
    if (!installed) {
        static QtUiServices fallback;
        installed = &fallback;
    }
    return *installed;
}

UiServices *installUi(UiServices *services)
{
    UiServices *previous = installed;
    installed = services;
    return previous;
}

QAction *UiServices::trackMenu(QMenu *, const QPoint &, QAction *)
{
    return nullptr;
}

bool UiServices::runDialog(QDialog *)
{
    return false;
}

UiServices::UiServices()
    : ownRunFolder(std::make_unique<RunFolder>([this] { return systemTemporaryFolder(); }))
{
}

UiServices::~UiServices() = default;

QString UiServices::systemTemporaryFolder()
{
    const QString found = QDir::tempPath();
    if (!found.isEmpty())
        return found;
    // Qt gives no path for a TMPDIR that leads to no folder: the folder it names
    // then, so that the user hears which one cannot be used.
    const QString named = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    return QDir::cleanPath(QDir::current().absoluteFilePath(named));
}

RunFolder &UiServices::runFolder()
{
    return *ownRunFolder;
}

QString UiServices::temporaryFolder()
{
    return runFolder().path();
}

QString UiServices::newTemporaryFilePath(const QString &prefix)
{
    RunFolder::Problem problem = RunFolder::Problem::None;
    QString where;
    const QString path = runFolder().newFilePath(prefix, &problem, &where);
    if (path.isEmpty()) {
        // The notice is the run folder's, shared by every service that passes
        // calls on to these: told once, whichever of them asked.
        if (runFolder().claimUnusableNotice())
            showMessage(QStringLiteral("The temporary folder \"%1\" cannot be created or written to, so no "
                                       "temporary files can be made there. Check the folder and its disk.")
                            .arg(where.isEmpty() ? systemTemporaryFolder() : where));
        return QString();
    }
    runFolder().resetUnusableNotice(); // a later failure is told again
    return path;
}

bool UiServices::writeTemporaryFile(const QString &path, const QByteArray &bytes)
{
    return runFolder().write(path, bytes);
}

bool UiServices::removeTemporaryFile(const QString &path)
{
    return runFolder().remove(path);
}

} // namespace ui
