#pragma once
// Turns an absolute path stored in a settings text into a file object.

#include "app/core/FolderItem.h"

#include <QString>

namespace GetFolderItemModule {

// The file object for an absolute POSIX path whose folder exists; the item itself
// need not exist (callers test Exists()). Null when the path is not absolute or
// its folder does not exist. Shows no message.
FolderItem GetFolderItemFromAbsolutePath(const QString &path);

} // namespace GetFolderItemModule
