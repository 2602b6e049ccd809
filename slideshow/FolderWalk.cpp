/*
 * Lists a folder's visible entries in a fixed, case-insensitive name order, without hidden items
 * and without links to folders, for the add-folder walks.
 */
#include "slideshow/FolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

bool SkippedByWalk(const FolderItem &item)
{
    const QFileInfo info(item.AbsolutePath());
    // Names starting with a dot are skipped even on systems where they are not hidden.
    if (info.fileName().startsWith(QLatin1Char('.')) || info.isHidden())
        return true;
    return info.isSymLink() && info.isDir();
}

QList<FolderItem> FolderEntries(const FolderItem &folder)
{
    if (folder.isNull())
        return {};
    const QDir dir(folder.AbsolutePath());
    QStringList names = dir.entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // The exact comparison breaks ties such as "a" and "A", so the order does not depend on
        // how the listing comes back.
        return c != 0 ? c < 0 : a < b;
    });
    QList<FolderItem> items;
    for (const QString &name : names) {
        const FolderItem item(dir.filePath(name));
        if (!SkippedByWalk(item))
            items.append(item);
    }
    return items;
}
