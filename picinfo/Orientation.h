#pragma once
#include "app/core/FolderItem.h"

// The quarter turn a JPEG picture needs from its EXIF orientation:
// 0 none, 1 Rotate90Kit, 2 Rotate180Kit, 3 Rotate270Kit.
int GetOrientation(const FolderItem &file, bool flip);
