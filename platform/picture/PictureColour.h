#pragma once
// Bringing a decoded picture to sRGB from the colour space its file gives, so
// that a photo kept in a wider space (Adobe RGB), in a printer's inks (CMYK) or
// in grey levels of its own is drawn with its own colours and not as if its
// numbers were sRGB. Pictures without a colour space of their own, and those
// already in sRGB, keep their numbers as decoded.

#include "platform/picture/ColourMarks.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture img, decoded from the file at path in the given format (as the
// image reader names it: "jpeg", "png", "tiff", ...), with its numbers in sRGB.
// The colour space is, in this order:
// - an ICC profile embedded in the file (EmbeddedIccProfile), of RGB, grey or
//   (in a JPEG) CMYK numbers, converted by Little CMS (ProfileToSRgb); a CMYK
//   JPEG's ink numbers are read again from the file for it, at img's size;
// - as the decoder read it into img.colorSpace() (a PNG's gamma and
//   chromaticity chunks alone do not count);
// - for a JPEG or TIFF file without a usable profile, Adobe RGB when its EXIF
//   marks it so (ColorSpace "uncalibrated" with the interoperability index
//   "R03", as cameras set to Adobe RGB write it).
// Without any, or when that space is sRGB, img comes back untouched, pixel for
// pixel. A profile that cannot be used (damaged, for other numbers than the
// picture holds) counts as none.
QImage InSRgb(QImage img, const QString &path, const QByteArray &format);
