/*
 * Writes flat test pictures whose colour is stored as sRGB numbers, Adobe RGB numbers with that
 * profile, or Adobe RGB numbers marked only by EXIF, and compares colours channel by channel. The
 * EXIF mark and any given ICC profile are added by running exiftool on the already-written file.
 */
#include "tests/support/ColourPictures.h"
#include "tests/support/TestTools.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

namespace testtools {

bool writeColourPicture(
    const QString &path, const QColor &colour, ColourStore store, const QSize &size, QImage::Format format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    img.setColorSpace(QColorSpace::SRgb);
    // Both Adobe cases convert the pixel numbers. AdobeRgbExif then drops the profile, so only the
    // numbers and the later EXIF mark tell the colour space.
    if (store == ColourStore::AdobeRgbProfile || store == ColourStore::AdobeRgbExif)
        img.convertToColorSpace(QColorSpace::AdobeRgb);
    if (store == ColourStore::Untagged || store == ColourStore::AdobeRgbExif)
        img.setColorSpace(QColorSpace()); // the numbers stay, no profile is written
    // The requested format is applied only after the colour-space work, which is done on the RGB32
    // image.
    img = img.convertToFormat(format);
    QImageWriter writer(path);
    writer.setQuality(100);
    if (!writer.write(img))
        return false;
    if (store != ColourStore::AdobeRgbExif)
        return true;
    return run(
        "exiftool", { "-q", "-overwrite_original", "-ColorSpace=Uncalibrated", "-InteropIndex=R03", path })
        .ok();
}

bool embedIccProfile(const QString &path, const QByteArray &profile)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("profile.icc"));
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(profile) != profile.size())
        return false;
    f.close();
    return run("exiftool", { "-q", "-overwrite_original", "-ICC_Profile<=" + f.fileName(), path }).ok();
}

bool colourNear(const QColor &c, const QColor &expected, int tolerance)
{
    // Each channel is checked on its own. With tolerance 2, (100,50,0) against (102,49,3) fails on
    // blue.
    return std::abs(c.red() - expected.red()) <= tolerance
        && std::abs(c.green() - expected.green()) <= tolerance
        && std::abs(c.blue() - expected.blue()) <= tolerance;
}

} // namespace testtools
