/*
 * Makes media test fixtures at run time. probe runs ffprobe on a file and parses its JSON report,
 * and writePicture saves a solid-colour picture through Qt. writeStillMovie turns a picture into a
 * one-track movie file of a given length.
 */
#include "MediaTestUtil.h"

#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieImport.h"
#include "tests/support/TestTools.h"

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>

namespace mediatest {

QJsonObject probe(const QString &path, const QStringList &extra)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("json"),
                     QStringLiteral("-show_format"), QStringLiteral("-show_streams")};
    // Extra options go before the path, so input options such as -enable_drefs apply to the file.
    args << extra << path;
    const testtools::ToolResult r = testtools::run(QStringLiteral("ffprobe"), args);
    if (!r.ok())
        return {};
    return QJsonDocument::fromJson(r.out).object();
}

bool writePicture(const QString &path, int width, int height, const char *format, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QImageWriter writer(path, format);
    return writer.write(image);
}

bool writeStillMovie(const QString &picturePath, const QString &moviePath, long duration)
{
    using namespace media;
    MoviePtr still;
    if (OpenMovieFromPath(picturePath, &still) != noErr)
        return false;
    // Movie and media both use a time scale of 600, and the track is fixed at 64 by 48 in 16.16
    // fixed point, whatever the picture's size.
    MoviePtr movie = NewMovie(600);
    Track *t = NewMovieTrack(movie.get(), 64 << 16, 48 << 16, 0);
    NewTrackMedia(t, VideoMediaType, 600);
    // A still opens one unit long, so its single unit is stretched to duration before it is copied
    // into the new track at time 0.
    ScaleTrackSegment(still->track(1), 0, 1, duration);
    if (InsertTrackSegment(still->track(1), t, 0, duration, 0) != noErr)
        return false;
    return WriteMovieFile(movie.get(), moviePath) == noErr;
}

} // namespace mediatest
