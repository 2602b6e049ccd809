#include "app/core/FolderItem.h"

// Placeholder until the file-type table exists: no file matches a registered type.
QString FolderItem::Type() const
{
    return QString();
}
