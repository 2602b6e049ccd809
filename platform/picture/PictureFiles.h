#pragma once
// Reading, turning, scaling and writing picture files. The readers never apply
// EXIF rotation: the program turns pictures itself from the orientation it reads.

#include "platform/picture/Picture.h"
#include "platform/picture/gate/PictureGate.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// The framework's own reader: any format Qt reads (JPEG, PNG, GIF, TIFF, ...).
// A JPEG that is not whole (JpegPictureComplete) is refused here: it would come
// out partly grey.
PicturePtr OpenAsPicture(const QString &path);

// JPEG reader; with allowdamaged a truncated file gives what could be decoded.
PicturePtr OpenAsJPEGKit(const QString &path, bool allowdamaged);

struct TiffPictureKit {
    PicturePtr Pict;
    int Width = 0;
    int Height = 0;
};
// TIFF reader; with HeaderOnly the size is read but no pixels (Pict stays null).
std::optional<TiffPictureKit> OpenAsTiffKit(const QString &path, bool HeaderOnly);

struct PNGPictureKit {
    PicturePtr Pict;
};
// PNG reader; gamma 0 leaves the file's gamma alone.
std::optional<PNGPictureKit> OpenAsPNGKit(const QString &path, double gamma);

// The one opening order used wherever a picture file of any supported format is
// opened: OpenAsPicture, then OpenAsJPEGKit (damaged allowed), then the TIFF and
// PNG readers. Null when all fail.
PicturePtr OpenPictureChain(const QString &path);

// The intact-picture order for a picture that is drawn with its longer side at longerSide
// pixels: a JPEG is decoded inside the decoder at 1/2, 1/4 or 1/8 of its size,
// the smallest of those whose longer side is still at least longerSide, so it
// comes out no larger than twice what is drawn. Other formats as the chain.
// fullSize receives the size of the picture in the file.
PicturePtr OpenIntactPictureForSize(const QString &path, int longerSide, QSize *fullSize = nullptr);
// The size such a JPEG of size full is decoded at.
QSize JpegDecodeSize(const QSize &full, int longerSide);

// The same order without the damaged-JPEG step: a JPEG that is not whole gives
// null instead of a partly grey picture. For the movie's frames, where a grey
// picture would go out unnoticed, and the main window's preview, which shows
// the pictures the movie can use.
PicturePtr OpenIntactPicture(const QString &path);

// Quarter turns. Rotate90Kit turns 90 degrees counter-clockwise on screen,
// Rotate270Kit 90 degrees clockwise. Masks turn with the picture.
PicturePtr Rotate90Kit(const PicturePtr &pic);
PicturePtr Rotate180Kit(const PicturePtr &pic);
PicturePtr Rotate270Kit(const PicturePtr &pic);

// A new picture of exactly width x height (each at least 1), smooth when AntiAlias.
PicturePtr ScaleKit(const PicturePtr &pic, int width, int height, bool AntiAlias = false, int YieldTicks = 0);

// Writes a JPEG of the given quality (0..100) to path, through a temporary file
// and a rename. False when nothing usable was written.
bool SaveAsJPEGKit(const PicturePtr &pic, const QString &path, int quality);
// The JPEG of the given quality as bytes; empty when it could not be made.
QByteArray JPEGBytesKit(const PicturePtr &pic, int quality);

// True when the file is a picture the readers above can open (content decides,
// not the extension).
bool IsPictureFileKit(const QString &path);

// True when a JPEG file holds its whole picture: the segments run from the start
// marker through the scan data to the end marker that closes it. What follows
// that marker (the movie of a phone's motion photo, padding) does not count; a
// picture whose data stops short, or that is cut off before its end marker, is
// not whole.
bool JpegPictureComplete(const QString &path);
