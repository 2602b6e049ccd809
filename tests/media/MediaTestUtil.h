#pragma once
// Fixtures of the media tests: pictures, sound files and probes made with the Debian
// tools at run time.

#include <QJsonObject>
#include <QString>

namespace mediatest {

// ffprobe's JSON report (-show_format -show_streams) of a file; extra arguments go
// before the file (e.g. "-enable_drefs", "1"). Empty when ffprobe fails.
QJsonObject probe(const QString &path, const QStringList &extra = {});

// A picture of a size written by Qt in a format ("JPEG", "PNG", "GIF", "TIFF").
bool writePicture(const QString &path, int width, int height, const char *format, const QColor &colour);

// A movie file at moviePath of the 64 x 48 still at picturePath shown for `duration`
// units at 600, as the assembler leaves it. False when it cannot be made.
bool writeStillMovie(const QString &picturePath, const QString &moviePath, long duration);

} // namespace mediatest
