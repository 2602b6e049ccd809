#include "platform/picture/PictureFiles.h"
#include "platform/ui/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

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
    QImage img;
    if (!reader.read(&img) || !withinBudget(img.size()))
        return QImage();
    return img;
}

// Every reader starts here: anything but a regular file (a FIFO would block the
// reader for good, a device would feed it endlessly) is no picture.
QByteArray formatOf(const QString &path)
{
    if (!IsRegularFile(path))
        return QByteArray();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format().toLower() : QByteArray();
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

} // namespace

bool JpegHasEndMarker(const QString &path)
{
    QFile f;
    if (OpenRegularFile(f, path) != FileReadProblem::None || f.size() < 4)
        return false;
    // Some writers pad after the marker; look at the last few bytes.
    const qint64 tail = std::min<qint64>(f.size(), 64);
    f.seek(f.size() - tail);
    const QByteArray end = f.read(tail);
    return end.contains(QByteArrayLiteral("\xFF\xD9"));
}

PicturePtr OpenAsPicture(const QString &path)
{
    const QByteArray format = formatOf(path);
    if (format.isEmpty())
        return nullptr;
    if (format == "jpeg" && !JpegHasEndMarker(path))
        return nullptr;
    return wrap(readWith(path));
}

PicturePtr OpenAsJPEGKit(const QString &path, bool allowdamaged)
{
    if (formatOf(path) != "jpeg")
        return nullptr;
    if (!allowdamaged && !JpegHasEndMarker(path))
        return nullptr;
    return wrap(readWith(path, "jpeg"));
}

std::optional<TiffPictureKit> OpenAsTiffKit(const QString &path, bool HeaderOnly)
{
    if (formatOf(path) != "tiff")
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
    if (formatOf(path) != "png")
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
    if (formatOf(path) == "jpeg" && JpegHasEndMarker(path)) {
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
