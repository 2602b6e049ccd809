#pragma once
// Flat pictures whose file keeps its colour in a given way: numbers in sRGB
// with or without the sRGB profile, numbers in Adobe RGB with its profile
// embedded, or with only a camera's EXIF mark for Adobe RGB.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace testtools {

enum class ColourStore {
    Untagged, // sRGB numbers, no profile
    SRgbProfile, // sRGB numbers, the sRGB profile embedded
    AdobeRgbProfile, // the colour's Adobe RGB numbers, the Adobe RGB profile embedded
    AdobeRgbExif, // the colour's Adobe RGB numbers, no profile; EXIF ColorSpace
                  // uncalibrated with interoperability index R03 (JPEG, TIFF)
};

// Writes a picture of size filled with the sRGB colour `colour`, stored as
// `store` says, in the format of the path's suffix (jpg, png, tif), from an
// image of the given format (16 bits per channel, a palette). JPEGs are written
// at quality 100. The EXIF mark is written by exiftool.
bool writeColourPicture(const QString &path, const QColor &colour, ColourStore store,
    const QSize &size = QSize(64, 48), QImage::Format format = QImage::Format_RGB32);

// Embeds profile, whatever its bytes, as the file's ICC profile (exiftool).
bool embedIccProfile(const QString &path, const QByteArray &profile);

// True when each channel of c is within tolerance of expected.
bool colourNear(const QColor &c, const QColor &expected, int tolerance);

} // namespace testtools
