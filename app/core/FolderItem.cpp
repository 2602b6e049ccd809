/*
 * Implements the path-based file object by asking QFileInfo about the stored path on each call, so
 * every answer reflects the file system at that moment rather than a snapshot. An empty path is
 * the null item; the queries answer false, zero or an empty result for it.
 */
#include "app/core/FolderItem.h"

#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString &absolutePath)
    : path(absolutePath.isEmpty() ? QString() : QDir::cleanPath(absolutePath))
{
}

QString FolderItem::Name() const
{
    return QFileInfo(path).fileName();
}

bool FolderItem::Exists() const
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FolderItem::Directory() const
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FolderItem::IsSymLink() const
{
    return !path.isEmpty() && QFileInfo(path).isSymLink();
}

qint64 FolderItem::Length() const
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QDateTime FolderItem::CreationDate() const
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    // Falls back to the modification date when the file system keeps no birth time.
    return born.isValid() ? born : info.lastModified();
}

QDateTime FolderItem::ModificationDate() const
{
    return QFileInfo(path).lastModified();
}

FolderItem FolderItem::Parent() const
{
    // The root has no parent, so the result is null rather than the root again.
    if (path.isEmpty() || path == QLatin1String("/"))
        return FolderItem();
    return FolderItem(QFileInfo(path).absolutePath());
}

FolderItem FolderItem::Child(const QString &name) const
{
    if (path.isEmpty())
        return FolderItem();
    return FolderItem(QDir(path).filePath(name));
}
