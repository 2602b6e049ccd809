#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureColour.h"
#include "platform/picture/gate/ByteStream.h"
#include "platform/ui/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <cstring>

namespace {

// Room for a 100-megapixel photo at 32 bits per pixel and then some.
constexpr int kAllocationLimitMB = 1024;

bool withinBudget(const QSize &size)
{
    return qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

QImage readWith(const QString &path, const QByteArray &format = QByteArray(), const QSize &scaled = QSize())
{
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    QImageReader reader(path, format);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(true);
    // A small file can name a huge picture (a 1 MB PNG of 16000 x 16000):
    // refuse it from its header, before a gigabyte is decoded.
    if (!withinBudget(reader.size()))
        return QImage();
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    // The format as the content names it (the reader forgets it once it has read).
    const QByteArray decoded = reader.format().toLower();
    QImage img;
    if (!reader.read(&img) || !withinBudget(img.size()))
        return QImage();
    // Drawn with the colours the file gives, whatever space it keeps them in.
    return InSRgb(std::move(img), path, decoded);
}

// Anything but a regular file (a FIFO would block the reader for good, a device
// would feed it endlessly) is no picture.
QByteArray formatOf(const QString &path)
{
    if (!IsRegularFile(path))
        return QByteArray();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format().toLower() : QByteArray();
}

// Every reader starts here: the format of a file whose bytes may be decoded
// (see PictureGate), empty for any other.
QByteArray admittedFormatOf(const QString &path)
{
    return PictureFileAdmitted(path) ? formatOf(path) : QByteArray();
}

PicturePtr wrap(QImage img)
{
    if (img.isNull())
        return nullptr;
    return std::make_shared<Picture>(std::move(img));
}

PicturePtr transformed(const PicturePtr &pic, int degrees)
{
    if (!pic)
        return nullptr;
    QTransform t;
    t.rotate(degrees);
    auto out = std::make_shared<Picture>(pic->image.transformed(t));
    if (pic->hasMask())
        out->mask = pic->mask.transformed(t);
    out->Transparent = pic->Transparent;
    return out;
}

// Follows a JPEG file's segments as the decoder reads them, from the start
// marker to the end marker that closes the picture's scan data. Segments with a
// length (tables, APPn, comments) are stepped over by it, so an EXIF thumbnail
// and its own end marker inside APP1 are never taken for the picture's end;
// scan data runs to the first marker that is neither a stuffed 0xFF nor the next
// restart marker, so the tables and scans of a progressive picture follow one
// another. Whatever the file holds after the end marker is never read.
class JpegWalk {
public:
    explicit JpegWalk(QFile &file)
        : in(file)
    {
    }

    bool complete()
    {
        if (in.next() != 0xFF || in.next() != 0xD8)
            return false;
        // Before the first scan stray bytes between segments are stepped over as
        // the decoder does; after it a marker must follow the data at once.
        int code = nextMarker(true);
        for (;;) {
            switch (code) {
            case 0xD9: // the end of the picture
                return !components.isEmpty() && scans > 0;
            case 0xDA: // a scan: its header, then its data up to the marker after it
                if (!scanHeader())
                    return false;
                code = scanData();
                ++scans;
                continue;
            case 0xDD: { // restart interval
                const QByteArray body = segment();
                if (body.size() != 2)
                    return false;
                restartInterval = (uchar(body[0]) << 8) | uchar(body[1]);
                break;
            }
            case 0xC4: // Huffman tables
            case 0xCC: // arithmetic coding conditions
            case 0xDB: // quantisation tables
            case 0xDC: // number of lines
            case 0xFE: // comment
                if (!skipSegment())
                    return false;
                break;
            case 0x01: // markers without a segment, which the decoder passes over
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3:
            case 0xD4:
            case 0xD5:
            case 0xD6:
            case 0xD7:
                break;
            default:
                if (code >= 0xE0 && code <= 0xEF) { // APPn: EXIF and its thumbnail, XMP, ...
                    if (!skipSegment())
                        return false;
                } else if (code >= 0xC0 && code <= 0xCF) { // the frame header (C4, CC are above)
                    if (!frameHeader())
                        return false;
                } else {
                    return false; // the end of the file, a second start, or no JPEG marker
                }
            }
            code = nextMarker(scans == 0);
        }
    }

private:
    // The code of the next marker, or -1 when there is none.
    int nextMarker(bool strayBytesAllowed)
    {
        int c = in.next();
        if (c != 0xFF) {
            if (c < 0 || !strayBytesAllowed || !in.seekFF())
                return -1;
            in.next();
        }
        do
            c = in.next();
        while (c == 0xFF); // fill bytes before a marker
        return c;
    }

    // A segment's body after its two-byte length; empty when it is cut short.
    QByteArray segment()
    {
        const int hi = in.next(), lo = in.next();
        const int length = (hi << 8) | lo;
        if (hi < 0 || lo < 0 || length < 2)
            return QByteArray();
        return in.take(length - 2);
    }

    bool skipSegment()
    {
        const int hi = in.next(), lo = in.next();
        const int length = (hi << 8) | lo;
        return hi >= 0 && lo >= 0 && length >= 2 && in.skip(length - 2);
    }

    // One frame per picture: precision, height, width, then three bytes per component.
    bool frameHeader()
    {
        if (!components.isEmpty())
            return false;
        const QByteArray body = segment();
        if (body.size() < 6)
            return false;
        const int count = uchar(body[5]);
        if (count < 1 || body.size() != 6 + 3 * count)
            return false;
        for (int i = 0; i < count; ++i)
            components.append(uchar(body[6 + 3 * i]));
        return true;
    }

    // A scan of one to four of the frame's components.
    bool scanHeader()
    {
        if (components.isEmpty())
            return false;
        const QByteArray body = segment();
        if (body.isEmpty())
            return false;
        const int count = uchar(body[0]);
        if (count < 1 || count > 4 || body.size() != 1 + 2 * count + 3)
            return false;
        for (int i = 0; i < count; ++i)
            if (!components.contains(uchar(body[1 + 2 * i])))
                return false;
        return true;
    }

    // Steps through scan data; the code of the marker that ends it, or -1 when
    // the file ends first or the restart markers are out of step (data that
    // stops short and something else follows).
    int scanData()
    {
        int restart = 0;
        for (;;) {
            if (!in.seekFF())
                return -1;
            in.next();
            int c;
            do
                c = in.next();
            while (c == 0xFF);
            if (c == 0x00)
                continue; // a 0xFF data byte
            if (c >= 0xD0 && c <= 0xD7) {
                if (restartInterval == 0 || c != 0xD0 + restart)
                    return -1;
                restart = (restart + 1) % 8;
                continue;
            }
            return c; // -1 at the end of the file
        }
    }

    ByteStream in;
    QList<int> components; // identifiers of the frame's components
    int restartInterval = 0;
    int scans = 0;
};

} // namespace

bool JpegPictureComplete(const QString &path)
{
    QFile f;
    if (OpenRegularFile(f, path) != FileReadProblem::None)
        return false;
    return JpegWalk(f).complete();
}

PicturePtr OpenAsPicture(const QString &path)
{
    const QByteArray format = admittedFormatOf(path);
    if (format.isEmpty())
        return nullptr;
    if (format == "jpeg" && !JpegPictureComplete(path))
        return nullptr;
    return wrap(readWith(path));
}

PicturePtr OpenAsJPEGKit(const QString &path, bool allowdamaged)
{
    if (admittedFormatOf(path) != "jpeg")
        return nullptr;
    if (!allowdamaged && !JpegPictureComplete(path))
        return nullptr;
    return wrap(readWith(path, "jpeg"));
}

std::optional<TiffPictureKit> OpenAsTiffKit(const QString &path, bool HeaderOnly)
{
    if (admittedFormatOf(path) != "tiff")
        return std::nullopt;
    TiffPictureKit result;
    QImageReader reader(path, "tiff");
    const QSize size = reader.size();
    result.Width = size.width();
    result.Height = size.height();
    if (!HeaderOnly) {
        result.Pict = wrap(readWith(path, "tiff"));
        if (!result.Pict)
            return std::nullopt;
        result.Width = result.Pict->Width();
        result.Height = result.Pict->Height();
    }
    return result;
}

std::optional<PNGPictureKit> OpenAsPNGKit(const QString &path, double gamma)
{
    if (admittedFormatOf(path) != "png")
        return std::nullopt;
    PicturePtr pict = wrap(readWith(path, "png"));
    if (!pict)
        return std::nullopt;
    (void)gamma; // 0: the file's own gamma; no caller asks for another.
    return PNGPictureKit{pict};
}

namespace {

PicturePtr openChain(const QString &path, bool allowDamaged)
{
    if (PicturePtr p = OpenAsPicture(path))
        return p;
    if (allowDamaged) {
        if (PicturePtr p = OpenAsJPEGKit(path, true))
            return p;
    }
    if (auto tiff = OpenAsTiffKit(path, false); tiff && tiff->Pict)
        return tiff->Pict;
    if (auto png = OpenAsPNGKit(path, 0.0); png && png->Pict)
        return png->Pict;
    return nullptr;
}

} // namespace

PicturePtr OpenPictureChain(const QString &path)
{
    return openChain(path, true);
}

PicturePtr OpenIntactPicture(const QString &path)
{
    return openChain(path, false);
}

QSize JpegDecodeSize(const QSize &full, int longerSide)
{
    if (full.isEmpty() || longerSide <= 0)
        return full;
    const int longer = std::max(full.width(), full.height());
    int denom = 1;
    while (denom < 8 && longer / (denom * 2) >= longerSide)
        denom *= 2;
    // The decoder's own rounding: a partial block still gives a pixel.
    return QSize((full.width() + denom - 1) / denom, (full.height() + denom - 1) / denom);
}

PicturePtr OpenIntactPictureForSize(const QString &path, int longerSide, QSize *fullSize)
{
    PicturePtr p;
    QSize full;
    if (admittedFormatOf(path) == "jpeg" && JpegPictureComplete(path)) {
        full = QImageReader(path, "jpeg").size();
        const QSize decode = JpegDecodeSize(full, longerSide);
        if (full.isValid() && decode != full)
            p = wrap(readWith(path, "jpeg", decode));
    }
    if (!p) {
        p = OpenIntactPicture(path);
        full = p ? p->image.size() : QSize();
    }
    if (fullSize)
        *fullSize = full;
    return p;
}

PicturePtr Rotate90Kit(const PicturePtr &pic)
{
    return transformed(pic, -90);
}

PicturePtr Rotate180Kit(const PicturePtr &pic)
{
    return transformed(pic, 180);
}

PicturePtr Rotate270Kit(const PicturePtr &pic)
{
    return transformed(pic, 90);
}

PicturePtr ScaleKit(const PicturePtr &pic, int width, int height, bool AntiAlias, int)
{
    if (!pic)
        return nullptr;
    width = std::max(1, width);
    height = std::max(1, height);
    const Qt::TransformationMode mode = AntiAlias ? Qt::SmoothTransformation : Qt::FastTransformation;
    auto out = std::make_shared<Picture>(pic->image.scaled(width, height, Qt::IgnoreAspectRatio, mode));
    if (pic->hasMask())
        out->mask = pic->mask.scaled(width, height, Qt::IgnoreAspectRatio, mode);
    out->Transparent = pic->Transparent;
    return out;
}

QByteArray JPEGBytesKit(const PicturePtr &pic, int quality)
{
    if (!pic || pic->image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    // JPEG has no alpha: flatten onto white rather than onto undefined pixels.
    QImage opaque = pic->image;
    if (opaque.hasAlphaChannel()) {
        QImage flat(opaque.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, opaque);
        painter.end();
        opaque = flat;
    }
    if (!writer.write(opaque))
        return QByteArray();
    return bytes;
}

bool SaveAsJPEGKit(const PicturePtr &pic, const QString &path, int quality)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = JPEGBytesKit(pic, quality);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteWholeAndCommit(file, bytes);
}

bool IsPictureFileKit(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const QByteArray format = formatOf(path);
    return format == "jpeg" || format == "png" || format == "gif" || format == "tiff";
}
