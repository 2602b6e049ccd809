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
    const QDir dir(temporaryFolder());
    for (;;) {
        const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace ui
