#include "platform/picture/gate/PictureGate.h"
#include "platform/picture/gate/GateChecks.h"
#include "platform/ui/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <zlib.h>

namespace picturegate {
namespace {

// An SVG document (after unpacking) larger than this is no picture to parse.
constexpr qint64 kMaxSvgBytes = 64 * 1024 * 1024;
// Icon containers are small; a larger one is not read whole to be looked at.
constexpr qint64 kMaxIconBytes = 64 * 1024 * 1024;

QByteArray readUpTo(QIODevice &in, qint64 limit, bool *ok)
{
    *ok = in.size() <= limit && in.seek(0);
    if (!*ok)
        return QByteArray();
    QByteArray bytes = in.readAll();
    *ok = bytes.size() == in.size();
    return bytes;
}

// The unpacked bytes of gzip data (one member after another, as the SVG reader
// unpacks them); false when they are damaged or larger than limit.
bool gunzip(const QByteArray &packed, qint64 limit, QByteArray *out)
{
    z_stream z {};
    if (inflateInit2(&z, MAX_WBITS + 16) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    char block[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK || (status == Z_STREAM_END && z.avail_in > 0)) {
        if (status == Z_STREAM_END && inflateReset(&z) != Z_OK)
            break;
        z.next_out = reinterpret_cast<Bytef *>(block);
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        out->append(block, qsizetype(sizeof block - z.avail_out));
        if (out->size() > limit)
            status = Z_MEM_ERROR;
        else if (status == Z_BUF_ERROR && z.avail_in == 0)
            status = Z_DATA_ERROR; // cut short
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

QByteArray formatByContent(QIODevice &in)
{
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    return reader.format().toLower();
}

bool isSvg(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

bool svgAdmitted(QIODevice &in, const QString &path, Visit &visit)
{
    bool ok = false;
    QByteArray svg = readUpTo(in, kMaxSvgBytes, &ok);
    if (!ok)
        return false;
    // The SVG reader takes the names in a document from the document's folder,
    // except in a packed one, which it reads from memory: its names are taken
    // as they stand (from the working folder).
    QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    if (svg.startsWith("\x1F\x8B")) {
        QByteArray plain;
        if (!gunzip(svg, kMaxSvgBytes, &plain))
            return false;
        svg = std::move(plain);
        folder.clear();
    }
    return svgReferencesAdmitted(svg, folder, visit);
}

} // namespace

bool admit(QIODevice &in, const QString &path, Visit &visit, QSize *size)
{
    if (!in.seek(0))
        return false;
    const QByteArray head = in.peek(8);
    const QByteArray format = formatByContent(in);
    // The program's readers decide a file's format from its content; the SVG
    // reader opens the pictures a document names by their names, where a suffix
    // counts when the content bears it out. Either way may lead to the SVG reader.
    const bool svg = isSvg(format) || (!path.isEmpty() && isSvg(QImageReader(path).format().toLower()));

    QSize known;
    bool ok = true;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        ok = pngChunksFit(in, 0);
    else if (head.startsWith("\x8AMNG\r\n\x1A\n"))
        ok = mngIsOneStill(in, 0, &known);
    else if (format == "ico" || format == "cur" || format == "icns") {
        const QByteArray bytes = readUpTo(in, kMaxIconBytes, &ok);
        ok = ok && embeddedPicturesFit(bytes);
    } else if (svg)
        ok = svgAdmitted(in, path, visit);
    if (!ok)
        return false;

    // Only now may a reader look past the first bytes: a PNG's size is read
    // with every chunk before its pixels, an SVG's by parsing it whole.
    // A file is asked by its name, as the readers ask it: the SVG reader takes
    // the names in a document from the document's folder only then.
    if (!known.isValid()) {
        if (!in.seek(0))
            return false;
        QImageReader reader;
        if (path.isEmpty())
            reader.setDevice(&in);
        else
            reader.setFileName(path);
        reader.setDecideFormatFromContent(true);
        known = reader.size();
    }
    if (qint64(known.width()) * known.height() > kMaxPicturePixels)
        return false;
    if ((format == "jpeg" || head.startsWith("\xFF\xD8"))
        && !jpegScansBounded(in, known.isValid() ? qint64(known.width()) * known.height() : 0))
        return false;
    if (size)
        *size = known;
    return true;
}

} // namespace picturegate

bool PictureFileAdmitted(const QString &path, QSize *size)
{
    QFile in;
    if (OpenRegularFile(in, path) != FileReadProblem::None)
        return false;
    picturegate::Visit visit;
    return picturegate::admit(in, path, visit, size);
}

bool PictureBytesAdmitted(const QByteArray &bytes, QSize *size)
{
    QBuffer in;
    in.setData(bytes);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    picturegate::Visit visit;
    return picturegate::admit(in, QString(), visit, size);
}
