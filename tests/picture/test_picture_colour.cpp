// Pictures are read with the colours their files give: numbers kept in Adobe
// RGB (by an embedded profile or a camera's EXIF mark) come out in sRGB through
// every reader, while untagged and sRGB files, and files whose colour marks
// cannot be used, come out exactly as the decoder gives them.

#include "platform/picture/PictureFiles.h"
#include "tests/support/ColourPictures.h"
#include "tests/support/TestTools.h"

#include <QColorSpace>
#include <QImageReader>
#include <QtTest>
#include <functional>

using testtools::ColourStore;

namespace {

const QColor kGreen(60, 200, 60);

enum class Expect {
    Green, // the sRGB colour the file was made from
    AsDecoded, // pixel for pixel what the decoder gives, as a 32-bit picture
    Neutral, // readable, and grey stays grey
};

} // namespace
Q_DECLARE_METATYPE(Expect)
namespace {

struct Reader {
    QString name;
    std::function<PicturePtr(const QString &)> open;
};

// Every reader the program opens picture files with; a JPEG is also read the
// way a movie frame reads it, decoded at a quarter of its size.
QList<Reader> readersFor(const QString &path)
{
    QList<Reader> readers {
        { "chain", OpenPictureChain },
        { "intact", OpenIntactPicture },
        { "platform", OpenAsPicture },
        { "for size", [](const QString &p) { return OpenIntactPictureForSize(p, 16); } },
    };
    if (path.endsWith(".jpg"))
        readers.append({ "JPEG kit", [](const QString &p) { return OpenAsJPEGKit(p, true); } });
    if (path.endsWith(".tif"))
        readers.append({ "TIFF kit", [](const QString &p) {
                            const auto kit = OpenAsTiffKit(p, false);
                            return kit ? kit->Pict : nullptr;
                        } });
    if (path.endsWith(".png"))
        readers.append({ "PNG kit", [](const QString &p) {
                            const auto kit = OpenAsPNGKit(p, 0.0);
                            return kit ? kit->Pict : nullptr;
                        } });
    return readers;
}

// What the decoder alone gives at that size, made 32-bit as every picture is.
QImage decodedAsIs(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (reader.size() != size)
        reader.setScaledSize(size);
    return Picture(reader.read()).image;
}

// The bytes of the Adobe RGB profile, changed by `change`.
QByteArray adobeProfile(const std::function<void(QByteArray &)> &change)
{
    QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    change(icc);
    return icc;
}

// Points the EXIF entry `tag` (a LONG) of a little- or big-endian TIFF structure
// inside the file at an offset far outside it.
bool pointOutside(const QString &path, quint16 tag)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const char lo = char(tag & 0xFF), hi = char(tag >> 8);
    const QByteArray little = QByteArray(1, lo) + hi + QByteArray("\x04\x00\x01\x00\x00\x00", 6);
    const QByteArray big = QByteArray(1, hi) + lo + QByteArray("\x00\x04\x00\x00\x00\x01", 6);
    qsizetype at = bytes.indexOf(little);
    if (at < 0)
        at = bytes.indexOf(big);
    if (at < 0)
        return false;
    bytes.replace(at + 8, 4, QByteArray(4, char(0xF0)));
    return f.seek(0) && f.write(bytes) == bytes.size();
}

} // namespace

class TestPictureColour : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        if (!testtools::have("exiftool") || !testtools::have("convert"))
            QSKIP("exiftool and ImageMagick make the fixtures");
        using testtools::writeColourPicture;
        for (const char *suffix : { "jpg", "png", "tif" }) {
            QVERIFY(writeColourPicture(
                file(QStringLiteral("adobe-profile.%1").arg(suffix)), kGreen, ColourStore::AdobeRgbProfile));
            QVERIFY(writeColourPicture(
                file(QStringLiteral("srgb-profile.%1").arg(suffix)), kGreen, ColourStore::SRgbProfile));
            QVERIFY(writeColourPicture(
                file(QStringLiteral("untagged.%1").arg(suffix)), kGreen, ColourStore::Untagged));
        }
        for (const char *suffix : { "jpg", "tif" })
            QVERIFY(writeColourPicture(
                file(QStringLiteral("adobe-exif.%1").arg(suffix)), kGreen, ColourStore::AdobeRgbExif));
        // 16-bit and palette PNGs with the profile: decoded into other formats.
        QVERIFY(writeColourPicture(file("adobe-profile-16bit.png"), kGreen, ColourStore::AdobeRgbProfile,
            QSize(64, 48), QImage::Format_RGBX64));
        QVERIFY(writeColourPicture(file("adobe-profile-palette.png"), kGreen, ColourStore::AdobeRgbProfile,
            QSize(64, 48), QImage::Format_Indexed8));
        // What ImageMagick writes: gamma and chromaticity chunks, no profile.
        QVERIFY(testtools::makeImage(file("gamma-chunks.png"), 64, 48, "xc:rgb(60,200,60)"));
        // EXIF that does not say Adobe RGB, or cannot be followed.
        QVERIFY(writeColourPicture(file("exif-r98.jpg"), kGreen, ColourStore::AdobeRgbExif));
        QVERIFY(testtools::run(
            "exiftool", { "-q", "-overwrite_original", "-InteropIndex=R98", file("exif-r98.jpg") })
                    .ok());
        QVERIFY(writeColourPicture(file("exif-srgb.jpg"), kGreen, ColourStore::AdobeRgbExif));
        QVERIFY(testtools::run(
            "exiftool", { "-q", "-overwrite_original", "-ColorSpace=sRGB", file("exif-srgb.jpg") })
                    .ok());
        for (const char *suffix : { "jpg", "tif" }) {
            const QString path = file(QStringLiteral("exif-outside.%1").arg(suffix));
            QVERIFY(writeColourPicture(path, kGreen, ColourStore::AdobeRgbExif));
            QVERIFY(pointOutside(path, 0xA005)); // the interoperability directory
        }
        // Profiles the decoder cannot use: damaged (on sRGB numbers, and on
        // Adobe RGB numbers with the EXIF mark), cut short, for CMYK.
        const QByteArray damaged = adobeProfile([](QByteArray &icc) {
            icc.replace(128, icc.size() - 128, QByteArray(icc.size() - 128, char(0xFF)));
        });
        QVERIFY(writeColourPicture(file("damaged-profile.jpg"), kGreen, ColourStore::Untagged));
        QVERIFY(testtools::embedIccProfile(file("damaged-profile.jpg"), damaged));
        QVERIFY(writeColourPicture(file("damaged-profile-exif.jpg"), kGreen, ColourStore::AdobeRgbExif));
        QVERIFY(testtools::embedIccProfile(file("damaged-profile-exif.jpg"), damaged));
        QVERIFY(writeColourPicture(file("short-profile.png"), kGreen, ColourStore::Untagged));
        QVERIFY(testtools::embedIccProfile(
            file("short-profile.png"), adobeProfile([](QByteArray &icc) { icc.truncate(icc.size() / 2); })));
        QVERIFY(testtools::run("convert",
            { "-size", "64x48", "xc:rgb(60,200,60)", "-colorspace", "CMYK", file("cmyk-profile.jpg") })
                    .ok());
        QVERIFY(testtools::embedIccProfile(
            file("cmyk-profile.jpg"), adobeProfile([](QByteArray &icc) { icc.replace(16, 4, "CMYK"); })));
        // A grey picture with a grey profile (the tone curve of Adobe RGB).
        QVERIFY(testtools::run(
            "convert", { "-size", "64x48", "xc:gray50", "-colorspace", "Gray", file("grey-profile.jpg") })
                    .ok());
        QVERIFY(testtools::embedIccProfile(file("grey-profile.jpg"), adobeProfile([](QByteArray &icc) {
            icc.replace(16, 4, "GRAY");
            icc.replace(icc.indexOf("rTRC"), 4, "kTRC");
        })));
    }

    void readsTheFilesColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Expect>("expect");
        QTest::addColumn<int>("tolerance");
        // A JPEG's own rounding of the Adobe RGB numbers (122 of red decodes as
        // 123) is four levels of red in sRGB.
        QTest::newRow("Adobe RGB profile, JPEG") << "adobe-profile.jpg" << Expect::Green << 5;
        QTest::newRow("Adobe RGB profile, PNG") << "adobe-profile.png" << Expect::Green << 2;
        QTest::newRow("Adobe RGB profile, TIFF") << "adobe-profile.tif" << Expect::Green << 2;
        QTest::newRow("Adobe RGB profile, 16-bit PNG") << "adobe-profile-16bit.png" << Expect::Green << 2;
        QTest::newRow("Adobe RGB profile, palette PNG") << "adobe-profile-palette.png" << Expect::Green << 2;
        QTest::newRow("EXIF Adobe RGB, JPEG") << "adobe-exif.jpg" << Expect::Green << 5;
        QTest::newRow("EXIF Adobe RGB, TIFF") << "adobe-exif.tif" << Expect::Green << 2;
        QTest::newRow("sRGB profile, JPEG") << "srgb-profile.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("sRGB profile, PNG") << "srgb-profile.png" << Expect::AsDecoded << 0;
        QTest::newRow("sRGB profile, TIFF") << "srgb-profile.tif" << Expect::AsDecoded << 0;
        QTest::newRow("untagged JPEG") << "untagged.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("untagged PNG") << "untagged.png" << Expect::AsDecoded << 0;
        QTest::newRow("untagged TIFF") << "untagged.tif" << Expect::AsDecoded << 0;
        QTest::newRow("PNG gamma chunks") << "gamma-chunks.png" << Expect::AsDecoded << 0;
        QTest::newRow("EXIF uncalibrated, R98") << "exif-r98.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("EXIF sRGB, R03") << "exif-srgb.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("EXIF pointing outside, JPEG") << "exif-outside.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("EXIF pointing outside, TIFF") << "exif-outside.tif" << Expect::AsDecoded << 0;
        QTest::newRow("damaged profile") << "damaged-profile.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("damaged profile, EXIF Adobe RGB") << "damaged-profile-exif.jpg" << Expect::Green << 5;
        QTest::newRow("cut-short profile") << "short-profile.png" << Expect::AsDecoded << 0;
        QTest::newRow("CMYK profile") << "cmyk-profile.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("grey profile") << "grey-profile.jpg" << Expect::Neutral << 0;
    }
    void readsTheFilesColours()
    {
        QFETCH(QString, name);
        QFETCH(Expect, expect);
        QFETCH(int, tolerance);
        const QString path = file(name);
        for (const Reader &reader : readersFor(path)) {
            const PicturePtr p = reader.open(path);
            QVERIFY2(p, qPrintable(reader.name));
            const QImage &img = p->image;
            const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
            const QString what = reader.name + ": " + centre.name();
            switch (expect) {
            case Expect::Green:
                QVERIFY2(testtools::colourNear(centre, kGreen, tolerance), qPrintable(what));
                break;
            case Expect::AsDecoded:
                QVERIFY2(img == decodedAsIs(path, img.size()), qPrintable(what));
                break;
            case Expect::Neutral:
                QVERIFY2(centre.red() == centre.green() && centre.green() == centre.blue(), qPrintable(what));
                break;
            }
        }
    }
};

QTEST_MAIN(TestPictureColour)
#include "test_picture_colour.moc"
