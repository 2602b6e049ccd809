#include "platform/ui/UiServices.h"
#include "platform/ui/QtUiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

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

QString UiServices::newTemporaryFilePath(const QString &prefix)
{
    const QString folder = temporaryFolder();
    const QFileInfo info(folder);
    const bool usable = !folder.isEmpty() && info.isAbsolute() && (info.isDir() || QDir().mkpath(folder))
        && QFileInfo(folder).isWritable();
    if (!usable) {
        if (!toldTemporaryFolderUnusable) {
            toldTemporaryFolderUnusable = true;
            showMessage(QStringLiteral("The temporary folder \"%1\" cannot be created or written to, so no "
                                       "temporary files can be made there. Check the folder and its disk.")
                            .arg(folder.isEmpty() ? QDir::tempPath() : folder));
        }
        return QString();
    }
    toldTemporaryFolderUnusable = false; // a later failure is told again
    const QDir dir(folder);
    for (;;) {
        const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace ui
