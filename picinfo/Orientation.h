#pragma once
// A picture's orientation from the Orientation entry of its EXIF data.

#include "app/core/FolderItem.h"

// The quarter turn a picture needs to stand upright, from its EXIF orientation:
// 0 none, 1 turn with Rotate90Kit (counter-clockwise), 2 with Rotate180Kit,
// 3 with Rotate270Kit (clockwise). flip exchanges 1 and 3. Mirrored orientations,
// files without the entry and a null file give 0. A failure shows
// "error in getorientation" and gives 0.
int GetOrientation(const FolderItem &file, bool flip);

// The code for an orientation display text ("90 deg CW" 1, "Upsidedown" 2,
// "90 deg CCW" 3, compared ignoring letter case; anything else 0).
int OrientationCode(const QString &orientationText, bool flip);
