#include "platform/picture/PictureColour.h"
#include "platform/picture/JpegInks.h"
#include "platform/picture/ProfileToSRgb.h"

#include <QColorSpace>
#include <QColorTransform>

namespace {

// True when a transform from cs to sRGB leaves 8-bit numbers as they are: the
// colour space is sRGB, or a profile of sRGB that the decoder did not name so.
bool drawsAsSRgb(const QColorSpace &cs)
{
    if (cs == QColorSpace::SRgb)
        return true;
    const QColorTransform toSRgb = cs.transformationToColorSpace(QColorSpace::SRgb);
    for (const QRgb c : SRgbProbeColours())
        if (toSRgb.map(c) != c)
            return false;
    return true;
}

// img's numbers taken as numbers of from, brought to sRGB in place. Formats the
// colour transform does not work on directly are first made 32-bit, as every
// picture becomes anyway. Null when no memory was left for the picture.
QImage convertedToSRgb(QImage img, const QColorSpace &from)
{
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        break;
    default: {
        const QImage::Format wide = img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        img = std::move(img).convertToFormat(wide);
        break;
    }
    }
    if (img.isNull())
        return img;
    img.setColorSpace(from);
    img.convertToColorSpace(QColorSpace::SRgb);
    return img;
}

// img brought to sRGB through the profile its file embeds, in place (null when
// no memory was left). False, img untouched, when the profile cannot be used
// for this picture (damaged, or for other numbers than the picture holds), so
// that the file's other colour marks still count.
bool throughProfile(QImage &img, const QByteArray &icc, const QString &path, const QByteArray &format)
{
    const ProfileToSRgb profile(icc);
    switch (profile.space()) {
    case ProfileToSRgb::Space::Rgb:
    case ProfileToSRgb::Space::Grey:
        img = profile.converted(std::move(img));
        return true;
    case ProfileToSRgb::Space::Cmyk: {
        // The decoder has turned the inks into RGB by a rule of thumb: the
        // file's own ink numbers are read again for the profile, in the memory
        // that picture held.
        if (format != "jpeg" || !JpegHoldsInks(path))
            return false;
        const QSize size = img.size();
        img = QImage();
        img = DecodeJpegInks(path, size, [&profile](const uchar *inks, QRgb *out, int count) {
            return profile.inksToSRgb(inks, out, count);
        });
        return true;
    }
    case ProfileToSRgb::Space::Unusable:
        break;
    }
    return false;
}

} // namespace

QImage InSRgb(QImage img, const QString &path, const QByteArray &format)
{
    if (img.isNull())
        return img;
    const QByteArray icc = EmbeddedIccProfile(path, format);
    if (!icc.isEmpty()) {
        // RGB and grey profiles of curves and a matrix, which Qt reads, are
        // converted by Qt; Little CMS takes every other kind.
        const QColorSpace embedded = QColorSpace::fromIccProfile(icc);
        if (embedded.isValid())
            return drawsAsSRgb(embedded) ? img : convertedToSRgb(std::move(img), embedded);
        if (throughProfile(img, icc, path, format))
            return img;
    }
    QColorSpace from = img.colorSpace();
    // A PNG's gamma and chromaticity chunks alone are the file's hint at sRGB
    // written by tools that have no profile at hand: drawn as they always were.
    if (from.isValid() && format == "png" && !PngHoldsIccProfile(path))
        return img;
    if (!from.isValid()) {
        if ((format == "jpeg" || format == "tiff") && ExifMarksAdobeRgb(path))
            from = QColorSpace(QColorSpace::AdobeRgb);
        else
            return img;
    }
    if (drawsAsSRgb(from))
        return img;
    return convertedToSRgb(std::move(img), from);
}
