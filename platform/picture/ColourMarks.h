#pragma once
// What a picture file says about the colour space of its numbers, read from the
// file's own structure (JPEG segments, PNG chunks, TIFF directories, WebP
// chunks) rather than from what a decoder kept of it. Every length and offset
// is checked against the file; a damaged structure reads as no mark at all.

#include <QByteArray>
#include <QString>

// True when the JPEG or TIFF file's EXIF says its numbers are Adobe RGB: the
// colour space entry (0xA001) is 0xFFFF, uncalibrated, and the
// interoperability index is "R03". False for any other file, and for EXIF that
// is cut short or points outside itself.
bool ExifMarksAdobeRgb(const QString &path);

// True when the PNG file carries an embedded ICC profile (an iCCP chunk before
// its image data).
bool PngHoldsIccProfile(const QString &path);

// The bytes of the ICC profile embedded in the file, as the file holds them:
// a JPEG's APP2 "ICC_PROFILE" segments joined in their order, a PNG's iCCP
// chunk uncompressed, a TIFF's first directory's profile entry (34675), a
// WebP's ICCP chunk. format names the file's format as the image reader does
// ("jpeg", "png", "tiff", "webp"). Empty when there is none, when the format
// keeps none, when the pieces do not fit together, or when it would be larger
// than any real profile (kMaxIccProfileBytes).
QByteArray EmbeddedIccProfile(const QString &path, const QByteArray &format);

inline constexpr int kMaxIccProfileBytes = 32 * 1024 * 1024;
