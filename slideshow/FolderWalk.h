#pragma once
// The items of a folder as the add-folder operations visit them: sorted by name
// (letter case ignored first, then exact) so that every walk gives the same
// order, hidden items left out, and symbolic links to folders left out so that
// a walk can never run in a circle. A link to a file stands for that file.

#include "app/core/FolderItem.h"

#include <QList>

// The items to visit in folder, in visiting order; empty for a missing or
// unreadable folder.
QList<FolderItem> FolderEntries(const FolderItem &folder);

// True when the item is skipped by a walk: hidden, or a link to a folder.
bool SkippedByWalk(const FolderItem &item);
