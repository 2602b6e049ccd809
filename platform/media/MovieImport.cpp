/*
 * Decides how a file opens as a movie by looking at its content, then builds the movie model for
 * it. ProbeMovieSource and OpenMovieFromPath follow the same order of checks: they read the first
 * 16 bytes and match them against still-picture signatures, then try the movie file check, and
 * finally the FFmpeg importer. Because the order is shared, the probe and the opener choose the
 * same route for a given file. Stills are built here by importStill as a one-sample video track
 * that refers to the file in place. Movie files go to ReadMovieFile, and FFmpeg gets a second try
 * when that reader fails.
 */
#include "platform/media/MovieImport.h"

#include "platform/media/MediaFileImport.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/picture/gate/PictureGate.h"

#include <QFile>
#include <QFileInfo>

namespace media {
namespace {

// The picture formats that open as stills, by their first bytes.
OSType stillFormat(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return fourCC("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return fourCC("png ");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return fourCC("gif ");
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return fourCC("tiff");
    // 0 means none of the signatures matched, and callers treat it as not a still; a head shorter
    // than a signature, such as the empty result for an unreadable file, matches nothing.
    return 0;
}

QByteArray firstBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 16 bytes covers the longest signature stillFormat checks (8 bytes); an unopenable file gives
    // an empty array, which stillFormat turns into 0.
    return file.read(16);
}

QByteArray compressorName(OSType format)
{
    // Any format other than the three named ones falls through to TIFF, the only other non-zero
    // value stillFormat returns.
    switch (format) {
    case fourCC("jpeg"):
        return "Photo - JPEG";
    case fourCC("png "):
        return "PNG";
    case fourCC("gif "):
        return "GIF";
    default:
        return "TIFF";
    }
}

// A still picture: one video track, one sample = the whole file in place, one unit
// long at time scale 600. No pixels are decoded: the size comes from the header.
OSErr importStill(const QString &path, OSType format, MoviePtr *movie)
{
    QSize size;
    // The size comes from the header only and must be positive and fit the signed 16-bit width and
    // height of the image description, whose largest value is 0x7FFF.
    if (!PictureFileAdmitted(path, &size) || !size.isValid() || size.isEmpty() || size.width() > 0x7FFF || size.height() > 0x7FFF)
        return invalidFileFormat;
    const qint64 bytes = QFileInfo(path).size();
    // The whole file becomes one sample whose byte count is stored as an unsigned 32-bit value, so
    // empty files and files of 4 GiB or more are refused.
    if (bytes <= 0 || bytes > qint64(0xFFFFFFFFu))
        return invalidFileFormat;

    MoviePtr result = NewMovie(600);
    // Track dimensions are 16.16 fixed point, so a 640 by 480 picture gives a width of 640 << 16.
    Track *track = NewMovieTrack(result.get(), Fixed(size.width()) << 16, Fixed(size.height()) << 16, 0);
    Media *media = NewTrackMedia(track, VideoMediaType, 600, DataRef::alias(path));
    SampleDescription d;
    d.format = format;
    d.dataRefIndex = 1;
    d.image.width = std::int16_t(size.width());
    d.image.height = std::int16_t(size.height());
    d.image.temporalQuality = 0;
    d.image.spatialQuality = 0x200;
    d.image.compressorName = compressorName(format);
    d.image.depth = 24;
    // The sample reference spans the file's bytes from offset 0 with a duration of one unit; that
    // one unit is then inserted at movie time 0 at rate fixed1.
    OSErr err = AddMediaSampleReference(media, 0, std::uint32_t(bytes), 1, d, 0, nullptr);
    if (err == noErr)
        err = InsertMediaIntoTrack(track, 0, 0, 1, fixed1);
    // On any failure the partly built movie in result is dropped and *movie keeps whatever it
    // held.
    if (err != noErr)
        return err;
    *movie = std::move(result);
    return noErr;
}

} // namespace

MovieSource ProbeMovieSource(const QString &path)
{
    const QFileInfo info(path);
    // Directories, missing paths and unreadable files report None before any byte is read.
    if (!info.isFile() || !info.isReadable())
        return MovieSource::None;
    const QString absolute = info.absoluteFilePath();
    if (stillFormat(firstBytes(absolute)) != 0) {
        QSize size;
        // A matching signature alone is not enough: the header must also be admitted with a valid
        // size, and otherwise the answer is None without trying the other routes.
        return PictureFileAdmitted(absolute, &size) && size.isValid() ? MovieSource::StillPicture : MovieSource::None;
    }
    if (LooksLikeMovieFile(absolute))
        return MovieSource::MovieFile;
    return ffimport::probe(absolute) ? MovieSource::MediaFile : MovieSource::None;
}

OSErr OpenMovieFromPath(const QString &path, MoviePtr *movie)
{
    // Errors are checked in order: a null out-pointer or empty path gives paramErr, a missing path
    // fnfErr, and an existing non-file such as a directory paramErr.
    if (!movie || path.isEmpty())
        return paramErr;
    const QFileInfo info(path);
    if (!info.exists())
        return fnfErr;
    if (!info.isFile())
        return paramErr;
    const QString absolute = info.absoluteFilePath();
    const OSType still = stillFormat(firstBytes(absolute));
    if (still != 0)
        return importStill(absolute, still, movie);
    if (LooksLikeMovieFile(absolute)) {
        const OSErr err = ReadMovieFile(absolute, movie);
        if (err == noErr)
            return noErr;
        // A QuickTime file our reader does not understand may still open through FFmpeg.
        if (ffimport::import(absolute, movie) == noErr)
            return noErr;
        // When both readers fail, the movie reader's error is returned rather than FFmpeg's.
        return err;
    }
    // Everything that is neither a still nor a movie file goes to FFmpeg, whose result code is
    // returned as is.
    return ffimport::import(absolute, movie);
}

} // namespace media
