#include "slideshow/FrameMaker.h"
#include "picinfo/Orientation.h"
#include "platform/picture/Graphics.h"
#include "platform/picture/JpegDecodeMemory.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/RunFolder.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WholeFile.h"
#include "slideshow/FrameGeometry.h"
#include "slideshow/MovieOptions.h"

#include <QFile>
#include <QImageReader>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString kMakeCopyFailed = QStringLiteral("Error in makecopy");

bool isOpaque(const Picture &p)
{
    return !p.hasMask() && p.Transparent != 1 && !p.image.hasAlphaChannel();
}

// A picture brought to exactly size: an opaque picture through a smooth scale of
// its pixels, anything with a mask or a white key drawn onto white.
PicturePtr scaledTo(const PicturePtr &picture, const QSize &size)
{
    if (picture->image.size() == size)
        return picture;
    if (isOpaque(*picture)) {
        QImage img = picture->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (img.isNull())
            return nullptr;
        return std::make_shared<Picture>(std::move(img));
    }
    PicturePtr result = NewPicture(size.width(), size.height());
    Graphics g(*result);
    g.DrawPicture(*picture, QRect(QPoint(0, 0), size), QRect(0, 0, picture->Width(), picture->Height()));
    return result;
}

// A frame written into the run's temporary folder: the path it went to, empty
// when it could not be written; noFolder when no folder could take it any more
// (the user has been told once).
struct TemporaryFrame {
    QString path;
    bool noFolder = false;
};

// Writes a frame relative to the run's temporary folder, never through a link
// put in its place. A cleaner may remove the folder, or the file being written
// in it, while the frame is on its way: the bytes are still at hand, so they go
// under a new name into the folder that serves now, made anew in place of a
// removed one. A few tries, each only after another such removal.
TemporaryFrame writeTemporaryFrame(const QString &framePath, const QByteArray &jpeg)
{
    QString path = framePath;
    for (int tries = 0; tries < 3; ++tries) {
        bool removed = false;
        if (ui::Ui().runFolder().write(path, jpeg, &removed))
            return { path };
        if (!removed)
            break;
        path = NewFramePath();
        if (path.isEmpty())
            return { QString(), true };
    }
    return {};
}

// The size and bytes a pixel of a PNG, from its header chunk, which the format
// puts first. Read from the bytes themselves: the PNG reader's own size query
// reads every chunk before the pixels, and a chunk may claim far more than the
// file holds.
std::optional<std::pair<QSize, int>> pngHeader(const QString &path)
{
    QFile f;
    if (OpenRegularFile(f, path) != FileReadProblem::None)
        return std::nullopt;
    const QByteArray head = f.read(25);
    if (head.size() < 25 || head.mid(12, 4) != "IHDR")
        return std::nullopt;
    auto u32 = [&head](int at) {
        const auto *p = reinterpret_cast<const uchar *>(head.constData()) + at;
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    };
    const quint32 width = u32(16), height = u32(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    // 16-bit samples are decoded at 64 bits a pixel.
    return std::make_pair(QSize(int(width), int(height)), head[24] == 16 ? 8 : 4);
}

} // namespace

qint64 FramePictureDecodeBytes(const FolderItem &file, const FrameSettings &settings)
{
    if (file.isNull() || !file.Exists())
        return 0;
    const QString path = file.AbsolutePath();
    const qint64 atTheLimit = 4 * kMaxPicturePixels;
    if (!IsRegularFile(path))
        return 0; // no reader opens it
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty())
        return 0; // no reader opens it
    QSize size;
    int bytesPerPixel = 4; // every picture is held at 32 bits a pixel at least
    if (format == "png") {
        if (const auto header = pngHeader(path)) {
            size = header->first;
            bytesPerPixel = header->second;
        }
    } else if (format == "jpeg" || format == "gif" || format == "tiff" || format == "bmp"
        || format == "webp") {
        // These headers say the size without decoding anything.
        size = reader.size();
        const QImage::Format decoded = reader.imageFormat();
        if (decoded != QImage::Format_Invalid)
            bytesPerPixel = std::max(bytesPerPixel, QImage::toPixelFormat(decoded).bitsPerPixel() / 8);
    }
    if (size.isEmpty())
        return atTheLimit;
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        return 0; // refused from its header
    qint64 besidePicture = 0;
    if (format == "jpeg") {
        size = JpegDecodeSize(size, whole(settings.width));
        besidePicture = JpegCoefficientBytes(path);
    }
    return qint64(bytesPerPixel) * size.width() * size.height() + besidePicture;
}

QString NewFramePath()
{
    return ui::Ui().newTemporaryFilePath(QStringLiteral("tvframe"));
}

PicturePtr ScaleIntoSquare(const PicturePtr &picture, int n)
{
    if (!picture || !movieoptions::movieSideInRange(n))
        return nullptr;
    const QSize s = FitIntoSquare(picture->Width(), picture->Height(), n);
    if (s.isEmpty())
        return nullptr;
    return scaledTo(picture, s);
}

void ApplyRowDesign(const QString &setupText, const QString &description1, const QString &description2)
{
    WaterVars.LoadFromStringXML(setupText);
    if (!description1.isEmpty())
        WaterVars.W1Text = description1;
    if (!description2.isEmpty())
        WaterVars.W2Text = description2;
}

FramePicture PrepareFramePicture(const FolderItem &file, const FrameSettings &settings)
{
    FramePicture out;
    if (file.isNull())
        return out;
    if (!file.Exists()) {
        out.logLine = QStringLiteral("Picture not found: ") + file.AbsolutePath();
        return out;
    }
    try {
        // The picture is drawn with its longer side at the movie width; the
        // decoder need not make more of it than that.
        const int n = whole(settings.width);
        QSize full;
        PicturePtr picture = OpenIntactPictureForSize(file.AbsolutePath(), n, &full);
        if (!picture) {
            out.status = FramePicture::Status::Unreadable;
            out.logLine = QStringLiteral("Picture could not be read: ") + file.AbsolutePath();
            return out;
        }
        out.status = FramePicture::Status::FailedBeforeDesign;
        const UprightTurn turn = GetUprightTurn(file);
        picture = TurnUpright(picture, turn);
        if (!picture)
            throw std::runtime_error("turn failed");
        // Sizes follow from the picture as the file holds it, so that a reduced
        // decode places and scales it to the same pixel.
        const QSize upright = turn.quarterTurns % 2 == 1 ? full.transposed() : full;
        const int width = whole(settings.width), height = whole(settings.height);
        // Only a size an H.264 stream can carry makes a frame.
        if (!movieoptions::movieSizeAccepted(width, height))
            throw std::runtime_error("movie size out of range");
        out.fitted = FitIntoFrame(settings.width, settings.height, upright.width(), upright.height());
        out.canvas = NewPicture(width, height, settings.background);

        out.status = FramePicture::Status::FailedAfterDesign;
        const QSize square = FitIntoSquare(upright.width(), upright.height(), n);
        out.scaled
            = movieoptions::movieSideInRange(n) && !square.isEmpty() ? scaledTo(picture, square) : nullptr;
        if (!out.scaled) {
            out.messages << QStringLiteral("Error in scalepicture") << kMakeCopyFailed;
            return out;
        }
        out.status = FramePicture::Status::Ready;
    } catch (...) {
        out.scaled = nullptr;
        out.canvas = nullptr;
        out.messages << kMakeCopyFailed;
    }
    return out;
}

FrameFile WriteFrameFile(FramePicture &picture, const WaterVarsModule &design,
    const FrameVarsModule &frame, const FolderItem &file, const QString &framePath)
{
    FrameFile out;
    if (framePath.isEmpty())
        return out; // no usable temporary folder: the service has told the user once
    const bool temporary = ui::Ui().runFolder().holds(framePath);
    try {
        if (picture.status != FramePicture::Status::Ready || !picture.canvas)
            throw std::runtime_error("no picture to draw on");
        const WatermarkRender render = RenderWatermark(design, frame, picture.scaled, file);
        out.positions = render.positions;
        out.messages << render.messages;
        const PicturePtr &m = render.picture;
        if (!m)
            throw std::runtime_error("no watermarked picture");
        const PicturePtr canvas = picture.canvas;
        {
            Graphics g(*canvas);
            if (isOpaque(*m)) {
                const PicturePtr fitted = scaledTo(m, picture.fitted.size());
                if (!fitted)
                    throw std::runtime_error("no fitted picture");
                g.DrawPicture(*fitted, picture.fitted.x(), picture.fitted.y());
            } else {
                // A frame's surround is partly transparent: drawn over the background.
                g.DrawPicture(*m, picture.fitted, QRect(0, 0, m->Width(), m->Height()));
            }
        }
        // A frame of the run's temporary folder is written relative to that
        // folder, never through a link put in its place; any other path as it
        // stands.
        if (temporary) {
            const QByteArray jpeg = JPEGBytesKit(canvas, 88);
            if (jpeg.isEmpty())
                throw std::runtime_error("frame not encoded");
            const TemporaryFrame written = writeTemporaryFrame(framePath, jpeg);
            if (written.noFolder)
                return out; // the service has told the user once
            out.path = written.path;
        } else if (SaveAsJPEGKit(canvas, framePath, 88)) {
            out.path = framePath;
        }
        if (out.path.isEmpty())
            throw std::runtime_error("frame not written");
        out.written = true;
    } catch (...) {
        if (!temporary) // a temporary frame is written whole or not at all
            QFile::remove(framePath);
        out.messages << kMakeCopyFailed;
    }
    return out;
}
