#pragma once
// A picture's orientation from the Orientation entry of its EXIF data.

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"

#include <QTransform>

// The quarter turn a picture needs to stand upright, from its EXIF orientation:
// 0 none, 1 turn with Rotate90Kit (counter-clockwise), 2 with Rotate180Kit,
// 3 with Rotate270Kit (clockwise). flip exchanges 1 and 3. Mirrored orientations,
// files without the entry and a null file give 0. A failure shows
// "error in getorientation" and gives 0.
int GetOrientation(const FolderItem &file, bool flip);

// The code for an orientation display text ("90 deg CW" 1, "Upsidedown" 2,
// "90 deg CCW" 3, compared ignoring letter case; anything else 0).
int OrientationCode(const QString &orientationText, bool flip);

// How a stored picture is turned upright: mirrored left to right first (the
// mirrored orientations), then the quarter turn (codes as GetOrientation:
// 1 counter-clockwise, 2 half turn, 3 clockwise).
struct UprightTurn {
    bool mirror = false;
    int quarterTurns = 0;
    bool isNone() const { return !mirror && quarterTurns == 0; }
    bool operator==(const UprightTurn &) const = default;
};

// The turn for an orientation display text: the texts of GetOrientation, and the
// same texts followed by " Mirrored" (EXIF 2, 4, 5, 7). Anything else: none.
UprightTurn UprightTurnFor(const QString &orientationText);

// The turn a file's EXIF orientation asks for; none for files without one.
// A failure shows "error in getorientation" and gives none.
UprightTurn GetUprightTurn(const FolderItem &file);

// The turn as a transform for QImage::transformed (exact for whole pixels), for
// pictures decoded elsewhere, e.g. at a reduced size.
QTransform UprightTransform(const UprightTurn &turn);

// A new picture standing upright, its mask turned with it; the same picture when
// the turn is none; null for a null picture.
PicturePtr TurnUpright(const PicturePtr &picture, const UprightTurn &turn);
