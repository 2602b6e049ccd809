#pragma once
// A look at a picture's bytes before Qt's decoders see them. A few kinds of
// small file make a decoder run for ever or spend far more than the file holds:
// an MNG whose loops repeat nothing, a PNG chunk that claims gigabytes beyond the
// end of the file (libpng allocates the claim before it finds the file short),
// a JPEG of thousands of scans (each one a pass over the whole picture), an SVG
// that names a FIFO, a huge picture or itself. Such a file is turned away here;
// every place that hands a picture to Qt's readers asks first.

#include <QByteArray>
#include <QSize>
#include <QString>

// The largest picture the readers decode; a larger one reads as unreadable.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;

// True when the regular file at path may be handed to Qt's readers: what its
// bytes claim fits in the file, what it costs to decode is bounded by its size
// and pixel count, and every file it names passes the same test. size, when
// given, receives the picture's size where the file gives it (else invalid).
bool PictureFileAdmitted(const QString &path, QSize *size = nullptr);

// The same for a picture held in memory (one stored inside another file).
bool PictureBytesAdmitted(const QByteArray &bytes, QSize *size = nullptr);
