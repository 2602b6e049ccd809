#include "app/core/GetFolderItemModule.h"

#include <QFileInfo>

namespace GetFolderItemModule {

FolderItem GetFolderItemFromAbsolutePath(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (!p.startsWith(QLatin1Char('/')) || p.contains(QChar(0)))
        return FolderItem();
    const int cut = p.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut == 0 ? QStringLiteral("/") : p.left(cut);
    const QString leaf = p.mid(cut + 1);
    // The folder is resolved by the file system as written (so "a/../b" needs "a");
    // the leaf is only named inside it.
    if (leaf.isEmpty() || !QFileInfo(folder).isDir())
        return FolderItem();
    return FolderItem(p);
}

} // namespace GetFolderItemModule
