#pragma once
// Reading a CMYK JPEG's own ink numbers. The image reader turns them into RGB
// by a rule of thumb as it decodes, which leaves nothing for the file's CMYK
// profile to work on; this decoder hands the numbers, row by row, to the
// conversion that uses the profile.

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <functional>

// Turns count pixels of C, M, Y, K bytes (255 for full ink) into opaque QRgb
// pixels; false when it cannot.
using InkConverter = std::function<bool(const uchar *inks, QRgb *out, int count)>;

// True when the file at path is a JPEG of CMYK (or YCCK) inks; only its header
// is read.
bool JpegHoldsInks(const QString &path);

// The CMYK (or YCCK) JPEG file at path decoded and turned into colour by
// convert, at size: the decoder works at the smallest of its 1/1, 1/2, 1/4 and
// 1/8 scales that gives at least that size, and what it gives is scaled
// smoothly to size when it is not exactly that. Ink numbers stored inverted, as
// Adobe writes them (its APP14 marker), are read so. A null image for any other
// file, a damaged one, or when convert fails.
QImage DecodeJpegInks(const QString &path, const QSize &size, const InkConverter &convert);
