#pragma once
// A file or folder named by its absolute POSIX path, the way the program passes
// files around. A default-constructed FolderItem is "no file" (isNull).

#include <QDateTime>
#include <QString>

class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(const QString &absolutePath);

    bool isNull() const { return path.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    QString AbsolutePath() const { return path; }
    QString Name() const;               // the last path component
    bool Exists() const;
    bool Directory() const;             // an existing folder (links followed)
    bool IsSymLink() const;
    qint64 Length() const;              // bytes; 0 for a missing file
    // The creation date; the last modification date where the file system keeps none.
    QDateTime CreationDate() const;
    QDateTime ModificationDate() const;
    FolderItem Parent() const;
    FolderItem Child(const QString &name) const;
    // The name of the registered file type this file matches (FileTypes), empty for none.
    QString Type() const;

    bool operator==(const FolderItem &other) const { return path == other.path; }

private:
    QString path;
};
