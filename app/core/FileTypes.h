#pragma once
// The program's named file types. Dialogs and drop targets name a type by its
// Name (letter case ignored); FolderItem::Type() tells which type a file is.

#include "app/core/FolderItem.h"
#include "platform/ui/UiServices.h"

#include <QList>
#include <QString>

struct FileType {
    QString Name;
    QString Extensions; // entries separated by ";": ".jpg", "*.txt", "*.*" (any file)
    QString MacType; // four-character type code ("fold" for folders)
    QString MacCreator;
};

namespace FileTypes {

// Registers the eight types (once; later calls change nothing).
void Initialize();

// The registered types in registration order.
const QList<FileType> &Registered();

// The type of that name, letter case ignored; nullptr when there is none.
const FileType *Find(const QString &name);

// True when the file is of that kind: a folder for "special/folder", otherwise a
// file whose name matches one of the type's extension entries.
bool Matches(const FileType &type, const FolderItem &file);
bool Matches(const QString &typeName, const FolderItem &file);

// The name of the most specific type the file matches ("image/jpeg" before
// "any/Image" before "anytype"); empty for none.
QString TypeOf(const FolderItem &file);

// The type as filters of an open or save dialog; empty for an unknown name and
// for "special/folder", which has no extensions.
QList<ui::FileFilter> DialogFilters(const QString &name);

} // namespace FileTypes
