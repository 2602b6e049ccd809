#pragma once
// The small preview of a picture row: the picture turned upright, fitted into
// a square, the current watermark design (loaded from the page's setup text and
// descriptions) drawn on it, and the result centred on a square of the movie's
// background colour.

#include "platform/picture/Picture.h"

#include <QColor>
#include <QString>

inline constexpr int kPreviewSide = 150;

// The picture fitted into side x side with its aspect kept (enlarged or
// reduced); null for null.
PicturePtr FitPicture(const PicturePtr &picture, int side);
// A side x side square of the background colour with the picture fitted and
// centred on it; null for null.
PicturePtr FitPictureOnBox(const PicturePtr &picture, int side, const QColor &background);

// The preview square for an already upright picture. Loads setupText into the
// current design and puts the non-empty descriptions into its text lines (the
// design keeps them afterwards); text tags are drawn as typed. Null when the
// renderer gave no picture (it reports that itself).
PicturePtr PreviewSquare(const PicturePtr &upright, const QString &setupText, const QString &description1,
    const QString &description2, const QColor &background, int side = kPreviewSide);
