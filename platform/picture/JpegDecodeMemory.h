#pragma once
// What libjpeg keeps beside the picture it hands back.

#include <QString>
#include <QtGlobal>

// The bytes libjpeg holds for a JPEG file's coefficients while it decodes it,
// whatever the scale it decodes at. A file whose first scan does not carry the
// whole picture (progressive, or its components in scans of their own) has
// every coefficient kept for the whole decode: 64 coefficients of 2 bytes for
// each 8 x 8 block of each component, in whole units of the component's
// sampling. 0 for a file decoded a row of blocks at a time, and for one libjpeg
// refuses from its header.
qint64 JpegCoefficientBytes(const QString &path);
