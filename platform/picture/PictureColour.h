#pragma once
// Bringing a decoded picture to sRGB from the colour space its file gives, so
// that a photo kept in a wider space (Adobe RGB) is drawn with its own colours
// and not as if its numbers were sRGB. Pictures without a colour space of their
// own, and those already in sRGB, keep their numbers as decoded.

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture img, decoded from the file at path in the given format (as the
// image reader names it: "jpeg", "png", "tiff", ...), with its numbers in sRGB.
// The colour space is, in this order:
// - an ICC profile embedded in the file, as the decoder read it into
//   img.colorSpace() (a PNG's gamma and chromaticity chunks alone do not count);
// - for a JPEG or TIFF file without a usable profile, Adobe RGB when its EXIF
//   marks it so (ColorSpace "uncalibrated" with the interoperability index
//   "R03", as cameras set to Adobe RGB write it).
// Without either, or when that space is sRGB, img comes back untouched, pixel
// for pixel. A profile the decoder could not use (damaged, CMYK) counts as none.
QImage InSRgb(QImage img, const QString &path, const QByteArray &format);

// True when the JPEG or TIFF file's EXIF says its numbers are Adobe RGB: the
// colour space entry (0xA001) is 0xFFFF, uncalibrated, and the
// interoperability index is "R03". False for any other file, and for EXIF that
// is cut short or points outside itself.
bool ExifMarksAdobeRgb(const QString &path);

// True when the PNG file carries an embedded ICC profile (an iCCP chunk before
// its image data).
bool PngHoldsIccProfile(const QString &path);
