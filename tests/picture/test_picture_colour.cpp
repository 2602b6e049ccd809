// Pictures are read with the colours their files give: numbers kept in Adobe
// RGB (by an embedded profile or a camera's EXIF mark), in a printer's CMYK
// inks, in grey levels or through a profile made of tables come out in sRGB
// through every reader, as Little CMS converts them, while untagged and sRGB
// files, and files whose colour marks cannot be used, come out exactly as the
// decoder gives them.

#include "platform/picture/PictureFiles.h"
#include "tests/support/ColourPictures.h"
#include "tests/support/TestTools.h"

#include <QColorSpace>
#include <QImageReader>
#include <QtTest>
#include <functional>
#include <lcms2.h>

using testtools::ColourStore;

namespace {

const QColor kGreen(60, 200, 60);

enum class Expect {
    Green, // the sRGB colour the file was made from
    AsDecoded, // pixel for pixel what the decoder gives, as a 32-bit picture
    Neutral, // readable, and grey stays grey
};

// How the numbers a file holds are read back for the yardstick.
enum class Numbers {
    Rgb, // as the image reader decodes them, without colour conversion
    Grey,
    Inks, // C, M, Y, K as ImageMagick reads them
};

const QString kIccFolder = "/usr/share/color/icc/";
const QString kInkProfile = kIccFolder + "ghostscript/default_cmyk.icc"; // a printer's CMYK, made of tables
const QString kLStarGreyProfile = kIccFolder + "Gray-CIE_L.icc"; // grey levels spaced by L*, Lab connection

} // namespace
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(Numbers)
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int keepSample(const cmsUInt16Number in[], cmsUInt16Number out[], void *transform)
{
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), in, out, 1);
    return TRUE;
}

// An RGB profile made of a table (A2B0: a 17-point grid from RGB to Lab), as
// camera and scanner profiles are built, sampled from Adobe RGB.
QByteArray tableRgbProfile()
{
    const QByteArray adobeIcc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    cmsHPROFILE adobe = cmsOpenProfileFromMem(adobeIcc.constData(), cmsUInt32Number(adobeIcc.size()));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(
        adobe, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHPROFILE table = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(table, 4.3);
    cmsSetDeviceClass(table, cmsSigInputClass);
    cmsSetColorSpace(table, cmsSigRgbData);
    cmsSetPCS(table, cmsSigLabData);
    cmsPipeline *toPcs = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage *grid = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    cmsStageSampleCLut16bit(grid, keepSample, toLab, 0);
    // The table's layout as profiles store it: curves, the grid, curves (here straight).
    cmsPipelineInsertStage(toPcs, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(toPcs, cmsAT_END, grid);
    cmsPipelineInsertStage(toPcs, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsMLU *name = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(name, "en", "US", "RGB table");
    cmsWriteTag(table, cmsSigProfileDescriptionTag, name);
    cmsWriteTag(table, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(table, cmsSigAToB0Tag, toPcs);
    cmsUInt32Number size = 0;
    QByteArray icc;
    if (cmsSaveProfileToMem(table, nullptr, &size) && size > 0) {
        icc.resize(size);
        if (!cmsSaveProfileToMem(table, icc.data(), &size))
            icc.clear();
    }
    cmsMLUfree(name);
    cmsPipelineFree(toPcs);
    cmsCloseProfile(table);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(adobe);
    return icc;
}

// The file's numbers at its centre: three for RGB, one for grey, four for inks.
QList<int> numbersAtCentre(const QString &path, Numbers numbers)
{
    if (numbers == Numbers::Inks) {
        QImageReader reader(path);
        const QSize size = reader.size();
        const testtools::ToolResult txt = testtools::run("convert",
            { path, "-crop", QStringLiteral("1x1+%1+%2").arg(size.width() / 2).arg(size.height() / 2),
                "-depth", "8", "txt:-" });
        static const QRegularExpression cmyk(R"(cmyk\((\d+),(\d+),(\d+),(\d+)\))");
        const QRegularExpressionMatch m = cmyk.match(QString::fromLatin1(txt.out));
        if (!m.hasMatch())
            return {};
        return { m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt() };
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QImage img = reader.read();
    const QRgb c = img.pixel(img.width() / 2, img.height() / 2);
    if (numbers == Numbers::Grey)
        return { qGreen(c) };
    return { qRed(c), qGreen(c), qBlue(c) };
}

// Little CMS's own transform of numbers through the profile to sRGB, at 16 bits
// and without its speed-ups, relative colorimetric.
QColor littleCmsSRgb(const QByteArray &icc, const QList<int> &numbers)
{
    const cmsUInt32Number format = numbers.size() == 4 ? TYPE_CMYK_16
        : numbers.size() == 1                          ? TYPE_GRAY_16
                                                       : TYPE_RGB_16;
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE sRgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = from ? cmsCreateTransform(
                          from, format, sRgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE)
                           : nullptr;
    QColor out;
    if (t) {
        cmsUInt16Number in[4] = {}, rgb[3] = {};
        for (qsizetype i = 0; i < numbers.size(); ++i)
            in[i] = cmsUInt16Number(numbers[i] * 257);
        cmsDoTransform(t, in, rgb, 1);
        out = QColor(qRound(rgb[0] / 257.0), qRound(rgb[1] / 257.0), qRound(rgb[2] / 257.0));
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(sRgb);
    if (from)
        cmsCloseProfile(from);
    return out;
}

} // namespace

class TestPictureColour : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }

    // Writes the profile's bytes into the test's folder; its path there.
    QString profileFile(const QString &name, const QByteArray &icc)
    {
        QFile out(file(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(icc) != icc.size())
            return QString();
        return out.fileName();
    }

    // Flat pictures (64 x 48 unless said) made by ImageMagick with a profile:
    // the first -profile given to a picture without one embeds it, a second
    // converts the numbers to it.
    bool makeProfiled(const QString &name, const QString &fill, const QStringList &options)
    {
        QStringList args = { "-size", "64x48", fill };
        args << options << "-quality"
             << "100"
             << "-define"
             << "webp:lossless=true" << file(name);
        return testtools::run("convert", args).ok();
    }

    // Pictures whose profiles only Little CMS reads: sRGB colours printed to a
    // CMYK profile, grey levels with a grey profile spaced by L*, RGB numbers
    // with a profile made of tables.
    void makeProfiledPictures()
    {
        for (const QString &profile : { kInkProfile, kLStarGreyProfile })
            QVERIFY2(QFileInfo::exists(profile), qPrintable(profile + " (libgs-common, icc-profiles-free)"));
        const QString sRgb = profileFile("srgb.icc", QColorSpace(QColorSpace::SRgb).iccProfile());
        const QString table = profileFile("rgb-table.icc", tableRgbProfile());
        QVERIFY(!sRgb.isEmpty() && !table.isEmpty());
        // A light green and a dark brown that takes black ink, also larger to be read smaller.
        const QStringList toInks = { "-profile", sRgb, "-profile", kInkProfile };
        QVERIFY(makeProfiled("ink-green.jpg", "xc:rgb(60,200,60)", toInks));
        QVERIFY(makeProfiled("ink-brown.jpg", "xc:rgb(90,60,40)", toInks));
        QVERIFY(makeProfiled(
            "ink-green-large.jpg", "xc:rgb(60,200,60)", QStringList { "-resize", "256x192!" } + toInks));
        const QStringList lstar = { "-colorspace", "Gray", "-profile", kLStarGreyProfile };
        QVERIFY(makeProfiled("lstar.jpg", "xc:gray50", lstar));
        QVERIFY(makeProfiled("lstar.png", "xc:gray50", lstar));
        QVERIFY(makeProfiled("lstar-16bit.png", "xc:gray50",
            lstar
                + QStringList {
                    "-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=0" }));
        for (const char *suffix : { "jpg", "png", "tif", "webp" })
            QVERIFY(makeProfiled(
                QStringLiteral("rgb-table.%1").arg(suffix), "xc:rgb(60,200,60)", { "-profile", table }));
        // The CMYK profile cut short: no use, and no harm.
        QVERIFY(makeProfiled("ink-short-profile.jpg", "xc:rgb(60,200,60)",
            { "-colorspace", "CMYK", "-profile",
                profileFile("short.icc", fileBytes(kInkProfile).left(4000)) }));
    }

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
        // CMYK inks as ImageMagick writes them (Adobe's inverted numbers), without a profile.
        QVERIFY(makeProfiled("cmyk-bare.jpg", "xc:rgb(60,200,60)", { "-colorspace", "CMYK" }));
        makeProfiledPictures();
        if (QTest::currentTestFailed())
            return;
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
        QTest::newRow("CMYK without profile") << "cmyk-bare.jpg" << Expect::AsDecoded << 0;
        QTest::newRow("CMYK profile cut short") << "ink-short-profile.jpg" << Expect::AsDecoded << 0;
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

    void convertsAsLittleCmsDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<Numbers>("numbers");
        QTest::newRow("CMYK JPEG, green") << "ink-green.jpg" << kInkProfile << Numbers::Inks;
        QTest::newRow("CMYK JPEG, brown with black ink") << "ink-brown.jpg" << kInkProfile << Numbers::Inks;
        QTest::newRow("CMYK JPEG, read smaller") << "ink-green-large.jpg" << kInkProfile << Numbers::Inks;
        QTest::newRow("L* grey profile, JPEG") << "lstar.jpg" << kLStarGreyProfile << Numbers::Grey;
        QTest::newRow("L* grey profile, PNG") << "lstar.png" << kLStarGreyProfile << Numbers::Grey;
        QTest::newRow("L* grey profile, 16-bit PNG")
            << "lstar-16bit.png" << kLStarGreyProfile << Numbers::Grey;
        QTest::newRow("RGB table profile, JPEG") << "rgb-table.jpg" << QString() << Numbers::Rgb;
        QTest::newRow("RGB table profile, PNG") << "rgb-table.png" << QString() << Numbers::Rgb;
        QTest::newRow("RGB table profile, TIFF") << "rgb-table.tif" << QString() << Numbers::Rgb;
        QTest::newRow("RGB table profile, WebP") << "rgb-table.webp" << QString() << Numbers::Rgb;
    }
    void convertsAsLittleCmsDoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, profile);
        QFETCH(Numbers, numbers);
        const QString path = file(name);
        const QByteArray icc = profile.isEmpty() ? tableRgbProfile() : fileBytes(profile);
        const QList<int> stored = numbersAtCentre(path, numbers);
        const QColor expected = littleCmsSRgb(icc, stored);
        QVERIFY(expected.isValid());
        for (const Reader &reader : readersFor(path)) {
            const PicturePtr p = reader.open(path);
            QVERIFY2(p, qPrintable(reader.name));
            const QImage &img = p->image;
            const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
            QVERIFY2(testtools::colourNear(centre, expected, 1),
                qPrintable(QStringLiteral("%1: %2, Little CMS %3")
                               .arg(reader.name, centre.name(), expected.name())));
        }
    }
};

QTEST_MAIN(TestPictureColour)
#include "test_picture_colour.moc"
