// The orientation walk and GetOrientation, ending with real JPEG files turned the
// way the slideshow turns them.

#include "JpegBuilder.h"
#include "picinfo/Orientation.h"
#include "picinfo/reader/IPTCpicture.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/support/TestTools.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace jpegbuild;

namespace {

// Returns an empty path when the file cannot be fully written; a test then sees an empty
// FolderItem and fails on its next check.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Orientation is the third IFD0 entry, after Make and XResolution, and APP0 comes before APP1, so
// the walk has to skip both to reach it.
QByteArray withOrientation(quint16 value, bool intel)
{
    Tiff t(intel);
    t.writeIfd({ t.ascii(0x010F, "Make"), t.rational(0x011A, 72, 1), t.shorts(0x0112, { value }) });
    return jpeg({ app0(), app1Exif(t.bytes) });
}

bool reddish(QRgb c)
{
    // The thresholds allow for JPEG noise: the band colour (230, 20, 20) passes and the fill (40,
    // 90, 200) does not.
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

// The share of red pixels in rows [from, to).
double redShare(const QImage &image, int from, int to)
{
    int red = 0, all = 0;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.width(); ++x, ++all)
            red += reddish(image.pixel(x, y));
    }
    // An empty row range gives 0 instead of dividing by zero.
    return all ? double(red) / all : 0;
}

PicturePtr turnAsTheSlideshowDoes(const PicturePtr &pic, int code)
{
    // Codes 1 to 3 pick quarter, half and three-quarter turns; any other code returns the picture
    // unchanged.
    switch (code) {
    case 1:
        return Rotate90Kit(pic);
    case 2:
        return Rotate180Kit(pic);
    case 3:
        return Rotate270Kit(pic);
    default:
        return pic;
    }
}

} // namespace

class TestPicinfoOrientation : public QObject {
    Q_OBJECT
private slots:
    void codes_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("intel");
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("flipped");
        // Row index is value - 1, giving {plain, flipped}. For example, value 6 gives {3, 1} and 8
        // gives {1, 3}, so the second argument swaps the two quarter turns. 3 gives 2 either way,
        // and every other value, 9 included, gives 0. Each value is added in both byte orders, 18
        // rows in all.
        const int expected[][2]
            = { { 0, 0 }, { 0, 0 }, { 2, 2 }, { 0, 0 }, { 0, 0 }, { 3, 1 }, { 0, 0 }, { 1, 3 }, { 0, 0 } };
        for (int value = 1; value <= 9; ++value) {
            for (bool intel : { true, false }) {
                QTest::addRow("%d %s", value, intel ? "II" : "MM")
                    << value << intel << expected[value - 1][0] << expected[value - 1][1];
            }
        }
    }
    void codes()
    {
        QFETCH(int, value);
        QFETCH(bool, intel);
        QFETCH(int, plain);
        QFETCH(int, flipped);
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        const FolderItem file(
            writeFile(dir, QStringLiteral("o.jpg"), withOrientation(quint16(value), intel)));
        QCOMPARE(GetOrientation(file, false), plain);
        QCOMPARE(GetOrientation(file, true), flipped);
        QVERIFY(ui->messages.isEmpty());
    }

    void labelsCompareWithoutLetterCase()
    {
        // Labels match regardless of letter case; mirrored labels and the normal one give 0.
        QCOMPARE(OrientationCode(QStringLiteral("90 DEG cw"), false), 1);
        QCOMPARE(OrientationCode(QStringLiteral("upsidedown"), true), 2);
        QCOMPARE(OrientationCode(QStringLiteral("90 deg ccw"), false), 3);
        QCOMPARE(OrientationCode(QStringLiteral("90 deg CW Mirrored"), false), 0);
        QCOMPARE(OrientationCode(QStringLiteral("Normal (0 deg)"), false), 0);
    }

    void filesWithoutAnOrientation()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        // An empty FolderItem, a PNG and a JPEG without EXIF all give 0 without a message.
        QCOMPARE(GetOrientation(FolderItem(), false), 0);
        const QString png = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(QImage(6, 4, QImage::Format_RGB32).save(png));
        QCOMPARE(GetOrientation(FolderItem(png), false), 0);
        const QString plainJpeg = writeFile(dir, QStringLiteral("plain.jpg"), jpeg({ app0() }));
        QCOMPARE(GetOrientation(FolderItem(plainJpeg), false), 0);
        QVERIFY(ui->messages.isEmpty());

        // A file that cannot be read: the walk's own message, and 0.
        QCOMPARE(GetOrientation(FolderItem(dir.filePath(QStringLiteral("missing.jpg"))), false), 0);
        // The message text is compared exactly as shown, spelling included.
        QCOMPARE(ui->messages, QStringList { QStringLiteral("Error in ProcessHeader_orienation") });
    }

    void walkEndings()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        // Fills both fields beforehand so each ending shows what it keeps, replaces or clears.
        auto preset = [](IPTCpicture &r) {
            r.EXIFOverview = QStringLiteral("before");
            r.imgEXIF = MetaDictionary();
            r.imgEXIF->insert(QStringLiteral("old"), QStringLiteral("value"));
        };

        // Found after other entries: what was gathered before it is dropped.
        IPTCpicture found;
        preset(found);
        // Finding the entry returns its label at once: the Make and XResolution entries read
        // before it reach neither field.
        QCOMPARE(found.ProcessHeader_orienation(
                     FolderItem(writeFile(dir, QStringLiteral("a.jpg"), withOrientation(6, true)))),
            QStringLiteral("90 deg CCW"));
        QCOMPARE(found.EXIFOverview, QStringLiteral("before"));
        QCOMPARE(found.imgEXIF->keys(), QStringList { QStringLiteral("old") });

        // IFD0 without the entry: the report without a section line; imgEXIF kept.
        Tiff t(false);
        t.writeIfd({ t.ascii(0x010F, "Make") });
        IPTCpicture none;
        preset(none);
        QCOMPARE(none.ProcessHeader_orienation(
                     FolderItem(writeFile(dir, QStringLiteral("b.jpg"), jpeg({ app1Exif(t.bytes) })))),
            QString());
        // Each IFD0 entry read adds one line to the overview; without an orientation entry,
        // nothing else is added and imgEXIF keeps the preset.
        QCOMPARE(none.EXIFOverview, QStringLiteral("Tag Name = Make\t Tag type = ASCII\t TagValue = Make\n"));
        QCOMPARE(none.imgEXIF->keys(), QStringList { QStringLiteral("old") });

        // No EXIF at all: the segment loop ends; its dictionary replaces imgEXIF.
        IPTCpicture noExif;
        preset(noExif);
        // Dataset 2:0x5A (90) is expected to be listed as City; the overview then ends with "no
        // data", and the dictionary under the lowercase key "city" replaces the preset.
        QCOMPARE(noExif.ProcessHeader_orienation(FolderItem(writeFile(dir, QStringLiteral("c.jpg"),
                     jpeg({ app13(resource(0x0404, iptcBlock({ { 2, 0x5A, "Oslo" } }))) })))),
            QString());
        QCOMPARE(noExif.EXIFOverview, QStringLiteral("Tag Name = City\t TagValue = Oslo\nno data"));
        QCOMPARE(noExif.imgEXIF->value(QStringLiteral("city")), QStringLiteral("Oslo"));

        // More than 1000 entries in IFD0.
        Tiff big(true);
        QList<Entry> entries;
        // 1001 entries exceed the 1000 the walk accepts: the overview becomes "error", imgEXIF is
        // cleared, and no message is shown.
        for (int i = 0; i < 1001; ++i)
            entries << big.shorts(0x0112, { 6 });
        big.writeIfd(entries);
        IPTCpicture error;
        QCOMPARE(error.ProcessHeader_orienation(
                     FolderItem(writeFile(dir, QStringLiteral("d.jpg"), jpeg({ app1Exif(big.bytes) })))),
            QString());
        QCOMPARE(error.EXIFOverview, QStringLiteral("error"));
        QVERIFY(!error.imgEXIF);
        QVERIFY(ui->messages.isEmpty());
    }

    // A real non-square JPEG whose upright top edge is red, stored turned the way a
    // camera stores it for each orientation; after the slideshow's turn the red
    // edge must be at the top.
    void turnedPicturesStandUpright_data()
    {
        QTest::addColumn<int>("exifValue");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("markedEdge"); // where the upright top lies in the stored picture
        // The three quarter-and-half turns: value 6 gives code 3 with the top on the left, 8 gives
        // code 1 with it on the right, and 3 gives code 2 with it at the bottom.
        QTest::newRow("6: 90 deg CCW") << 6 << 3 << "left";
        QTest::newRow("8: 90 deg CW") << 8 << 1 << "right";
        QTest::newRow("3: upside down") << 3 << 2 << "bottom";
    }
    void turnedPicturesStandUpright()
    {
        QFETCH(int, exifValue);
        QFETCH(int, code);
        QFETCH(QString, markedEdge);
        if (!testtools::have(QStringLiteral("exiftool")))
            QSKIP("exiftool is not installed");
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        QImage stored(90, 60, QImage::Format_RGB32);
        stored.fill(QColor(40, 90, 200));
        // The red band is 10 px wide; the top check reads only rows 0 to 7, so JPEG blur at the
        // band's border does not count.
        const int band = 10;
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x) {
                const bool marked = (markedEdge == "left" && x < band)
                    || (markedEdge == "right" && x >= stored.width() - band)
                    || (markedEdge == "bottom" && y >= stored.height() - band);
                if (marked)
                    stored.setPixel(x, y, qRgb(230, 20, 20));
            }
        }
        QVERIFY(stored.save(path, "JPEG", 95));
        // In exiftool, the "#" suffix writes the number itself rather than a label.
        const auto tagged = testtools::run(QStringLiteral("exiftool"),
            { "-q", "-overwrite_original", QStringLiteral("-Orientation#=%1").arg(exifValue), path });
        QVERIFY2(tagged.ok(), tagged.err.constData());

        QCOMPARE(GetOrientation(FolderItem(path), false), code);
        const PicturePtr upright = turnAsTheSlideshowDoes(OpenAsPicture(path), code);
        QVERIFY(upright);
        // A half turn keeps 90x60; only quarter turns must give 60x90.
        if (code != 2)
            QCOMPARE(upright->image.size(), QSize(60, 90));
        const QImage &img = upright->image;
        QVERIFY2(redShare(img, 0, band - 2) > 0.9, "the marked edge is not at the top");
        QVERIFY(redShare(img, img.height() - band, img.height()) < 0.05);
    }

    // All eight orientations, mirrored ones included, against ImageMagick's own
    // auto-orient of the same file: a picture of four coloured quarters must come
    // out with every quarter where ImageMagick puts it.
    void everyOrientationStandsUpright_data()
    {
        QTest::addColumn<int>("exifValue");
        QTest::addColumn<QString>("text");
        const char *texts[] = { "Normal (0 deg)", "Mirrored", "Upsidedown", "Upsidedown Mirrored",
            "90 deg CW Mirrored", "90 deg CCW", "90 deg CCW Mirrored", "90 deg CW" };
        for (int value = 1; value <= 8; ++value)
            QTest::addRow("%d", value) << value << QString::fromLatin1(texts[value - 1]);
    }
    void everyOrientationStandsUpright()
    {
        QFETCH(int, exifValue);
        QFETCH(QString, text);
        if (!testtools::have(QStringLiteral("exiftool")) || !testtools::have(QStringLiteral("convert")))
            QSKIP("exiftool or ImageMagick is not installed");
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quarters.jpg"));
        const QString expectedPath = dir.filePath(QStringLiteral("expected.png"));
        QImage stored(60, 40, QImage::Format_RGB32);
        // Quarter index is (y >= 20) * 2 + (x >= 30): red top-left, green top-right, blue
        // bottom-left, yellow bottom-right.
        const QColor quarters[]
            = { QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220), QColor(230, 220, 30) };
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                stored.setPixelColor(x, y, quarters[(y >= 20) * 2 + (x >= 30)]);
        QVERIFY(stored.save(path, "JPEG", 95));
        const auto tagged = testtools::run(QStringLiteral("exiftool"),
            { "-q", "-overwrite_original", QStringLiteral("-Orientation#=%1").arg(exifValue), path });
        QVERIFY2(tagged.ok(), tagged.err.constData());
        // ImageMagick's -auto-orient output is the reference picture, including for mirrored
        // values.
        const auto oriented
            = testtools::run(QStringLiteral("convert"), { path, "-auto-orient", expectedPath });
        QVERIFY2(oriented.ok(), oriented.err.constData());
        const QImage expected(expectedPath);
        QVERIFY(!expected.isNull());

        IPTCpicture reader;
        // The reader's label must equal the table text for this value, mirrored labels included.
        QCOMPARE(reader.ProcessHeader_orienation(FolderItem(path)), text);
        const PicturePtr upright = TurnUpright(OpenAsPicture(path), GetUprightTurn(FolderItem(path)));
        QVERIFY(upright);
        QCOMPARE(upright->image.size(), expected.size());
        const QImage &img = upright->image;
        for (int qy = 0; qy < 2; ++qy) {
            for (int qx = 0; qx < 2; ++qx) {
                // Samples the centre of each quarter: for a 40x60 result, x is 10 and 30 and y is
                // 15 and 45. Colour distance below 60 allows for JPEG loss.
                const int x = img.width() / 4 + qx * img.width() / 2;
                const int y = img.height() / 4 + qy * img.height() / 2;
                const QColor got = img.pixelColor(x, y), want = expected.pixelColor(x, y);
                const int diff = qAbs(got.red() - want.red()) + qAbs(got.green() - want.green())
                    + qAbs(got.blue() - want.blue());
                QVERIFY2(diff < 60, qPrintable(QStringLiteral("quarter %1,%2").arg(qx).arg(qy)));
            }
        }
        QVERIFY(ui->messages.isEmpty());
    }

    // The transform for reduced-size decodes is the same turn, mask included.
    void transformTurnsMaskWithPicture()
    {
        // A 4x2 picture with a red pixel and a set mask byte at (0, 0), to follow both through the
        // turn.
        auto pic = std::make_shared<Picture>(4, 2, Qt::white);
        pic->image.setPixelColor(0, 0, Qt::red);
        pic->Mask().scanLine(0)[0] = 255;
        // "90 deg CW Mirrored" maps to a mirror plus one quarter turn, {true, 1}; together they
        // transpose 4x2 into 2x4 and keep (0, 0) in place.
        const UprightTurn turn = UprightTurnFor(QStringLiteral("90 deg CW Mirrored"));
        QCOMPARE(turn, (UprightTurn { true, 1 }));
        const PicturePtr out = TurnUpright(pic, turn);
        QCOMPARE(out->image.size(), QSize(2, 4));
        QCOMPARE(out->image.pixelColor(0, 0), QColor(Qt::red)); // a transpose keeps the corner
        QCOMPARE(int(out->mask.constScanLine(0)[0]), 255);
        // The mask is turned with the image: (0, 1) comes from the unset (1, 0), so it stays 0.
        QCOMPARE(int(out->mask.constScanLine(1)[0]), 0);
        // UprightTransform gives the same result when applied with QImage::transformed.
        QCOMPARE(pic->image.transformed(UprightTransform(turn)), out->image);
        // A default turn returns the same shared pointer, and a null picture gives null.
        QVERIFY(TurnUpright(pic, UprightTurn {}) == pic);
        QVERIFY(!TurnUpright(nullptr, turn));
    }
};

// QTEST_MAIN creates a QApplication for the picture and UI code these tests use.
QTEST_MAIN(TestPicinfoOrientation)
#include "test_picinfo_orientation.moc"
