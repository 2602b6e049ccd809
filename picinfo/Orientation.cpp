#include "picinfo/Orientation.h"

// Placeholder until the metadata reader exists.
int GetOrientation(const FolderItem &, bool)
{
    return 0;
}
