// The metadata walk over JPEG files: hand-built byte layouts for the walk's
// paths, and files written by exiftool checked against exiftool's own reading.

#include "JpegBuilder.h"
#include "picinfo/reader/IPTCpicture.h"
#include "tests/support/TestTools.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace jpegbuild;

namespace {

// Tests for IPTCpicture, which walks a JPEG's segments and reads its EXIF directories and IPTC
// datasets. Each test builds bytes with the jpegbuild helpers or writes a real file, runs
// ProcessHeaderData or ProcessHeader on a fresh reader, and checks two results. The first is
// EXIFOverview, a newline-separated report of tag lines closed by a section line after each
// directory. The second is imgEXIF, a dictionary from tag name to formatted value. The report's
// last line shows how the walk ended: a run of digits when it completes, "no data" when the
// segment loop runs out, or the whole report "error".
const QString kStars = QStringLiteral("*******************************");

// Builds the line the report writes after each directory, e.g. section("IFD0") gives the stars,
// "End of IFD0", then the stars again.
QString section(const char *name)
{
    return kStars + QStringLiteral("End of ") + QLatin1String(name) + kStars;
}

// One EXIF report line in the reader's exact layout, with a tab after the name field and after the
// type field, so expected lines can be compared whole.
QString exifLine(const char *name, const char *type, const QString &value)
{
    return QStringLiteral("Tag Name = %1\t Tag type = %2\t TagValue = %3")
        .arg(QLatin1String(name), QLatin1String(type), value);
}

QString iptcLine(const QString &name, const QString &value)
{
    return QStringLiteral("Tag Name = %1\t TagValue = %2").arg(name, value);
}

// A new reader for each byte array, so nothing from an earlier walk can leak into the result.
IPTCpicture read(const QByteArray &bytes)
{
    IPTCpicture r;
    r.ProcessHeaderData(bytes);
    return r;
}

// The report's lines; the last element is what follows the last end-of-line.
QStringList lines(const IPTCpicture &r)
{
    // Splitting "a\nb" gives ["a", "b"], so a report of n lines followed by a trailer yields n + 1
    // elements.
    return r.EXIFOverview.split(QLatin1Char('\n'));
}

// True only when the part after the last newline is non-empty and all digits, which these tests
// treat as the sign that the walk completed rather than stopping at "no data" or "error".
bool endsWithTicks(const IPTCpicture &r)
{
    const QString last = lines(r).last();
    return !last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); });
}

// Wraps the datasets in resource 0x0404, the resource ID that holds IPTC data inside an APP13
// segment.
QByteArray iptcResource(const QList<Dataset> &datasets)
{
    return resource(0x0404, iptcBlock(datasets));
}

} // namespace

class TestPicinfoReader : public QObject {
    Q_OBJECT
private slots:
    // Four rows crossing byte order (II little-endian, MM big-endian) with and without an APP0
    // segment in front of the EXIF APP1.
    void typicalFile_data()
    {
        QTest::addColumn<bool>("intel");
        QTest::addColumn<bool>("withApp0");
        QTest::newRow("II with APP0") << true << true;
        QTest::newRow("MM with APP0") << false << true;
        QTest::newRow("II without APP0") << true << false;
        QTest::newRow("MM without APP0") << false << false;
    }
    void typicalFile()
    {
        QFETCH(bool, intel);
        QFETCH(bool, withApp0);
        QList<QByteArray> segments;
        if (withApp0)
            segments << app0();
        segments << app1Exif(typicalExif(intel));
        const IPTCpicture r = read(jpeg(segments));

        // JfifSize is "16" only when APP0 is present, and JFIFData is "0" only when it is absent.
        QCOMPARE(r.JFIFData, withApp0 ? QString() : QStringLiteral("0"));
        QCOMPARE(r.JfifSize, withApp0 ? QStringLiteral("16") : QString());
        // Directories in walk order: IFD0, the sub-IFD reached through ExifOffset, IFD1, then the
        // interoperability IFD reached from the sub-IFD. A trailing "#" marks offset values whose
        // numbers depend on where the builder put each directory.
        const QStringList expected = {
            exifLine("Make", "ASCII", "Canon"),
            exifLine("Model", "ASCII", "EOS"),
            exifLine("Orientation", "USHORT", "90 deg CCW"),
            exifLine("xResolution", "URATIONAL", "300"),
            exifLine("ExifOffset", "ULONG", "#"),
            section("IFD0"),
            exifLine("ExposureTime", "URATIONAL", "1/250 sec"),
            exifLine("FNumber", "URATIONAL", "f 5.6"),
            exifLine("ISOSpeedRatings", "USHORT", "200"),
            exifLine("ExifVersion", "UNDEFINED", "version 2.3"),
            exifLine("ExifInteroperabilityOffset", "ULONG", "#"),
            section("SubIFD"),
            exifLine("xResolution", "URATIONAL", "72"),
            exifLine("Compression", "USHORT", "JPEG Compression"),
            section("IFD1"),
            exifLine("InteroperabilityIndex", "ASCII", "R98"),
            exifLine("InteroperabilityVersion", "UNDEFINED", "version 1"),
            section("interOperabilityIFD"),
        };
        const QStringList got = lines(r);
        // The extra element is the trailer after the last newline, which endsWithTicks checks
        // below.
        QCOMPARE(got.size(), expected.size() + 1);
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].endsWith(QLatin1Char('#'))) {
                QVERIFY2(got[i].startsWith(expected[i].chopped(1)), qPrintable(got[i]));
                // expected[i].size() - 1 is where the number starts once "#" is dropped. Any
                // pointer to a later directory must lie past the 8-byte TIFF header.
                QVERIFY(got[i].mid(expected[i].size() - 1).toInt() > 8);
            } else {
                QCOMPARE(got[i], expected[i]);
            }
        }
        QVERIFY2(endsWithTicks(r), qPrintable(r.EXIFOverview)); // no APP13: the walk completes

        QVERIFY(r.imgEXIF);
        const MetaDictionary &d = *r.imgEXIF;
        // Lookups with "MODEL" and "orientation" still hit, so key matching ignores case. The
        // keys() check below shows that keys keep their first spelling and insertion order.
        QCOMPARE(d.value(QStringLiteral("MODEL")), QStringLiteral("EOS"));
        QCOMPARE(d.value(QStringLiteral("orientation")), QStringLiteral("90 deg CCW"));
        // xResolution appears in IFD0 as 300 and in IFD1 as 72. The report lists both, but the
        // dictionary keeps only the later value.
        QCOMPARE(d.value(QStringLiteral("xResolution")), QStringLiteral("72")); // IFD1 replaces IFD0
        QCOMPARE(d.value(QStringLiteral("InteroperabilityIndex")), QStringLiteral("R98"));
        QCOMPARE(
            d.keys().mid(0, 5), QStringList({ "Make", "Model", "Orientation", "xResolution", "ExifOffset" }));
    }

    // A directory of 1000 entries is read, while 1001 makes the whole EXIF walk fail with the bare
    // report "error" and no dictionary.
    void entryLimit()
    {
        for (int n : { 1000, 1001 }) {
            Tiff t(true);
            QList<Entry> entries;
            // Tags from 0x4000 upward are not in the tag table, so every entry lands under
            // "unknown tag" and the last value, 999, is what remains.
            for (int i = 0; i < n; ++i)
                entries << t.shorts(quint16(0x4000 + i), { quint16(i) });
            t.writeIfd(entries);
            IPTCpicture r;
            r.ProcessHeaderData(jpeg({ app0(), app1Exif(t.bytes) }));
            if (n == 1000) {
                // 1000 entry lines plus one section line plus the digit trailer make 1002.
                QCOMPARE(lines(r).size(), 1000 + 2);
                QCOMPARE(r.imgEXIF->value(QStringLiteral("unknown tag")), QStringLiteral("999"));
            } else {
                QCOMPARE(r.EXIFOverview, QStringLiteral("error"));
                QVERIFY(!r.imgEXIF);
            }
        }
    }

    void withoutExifOffsetOnlyIfd0IsRead()
    {
        Tiff t(false);
        qsizetype next = 0;
        // The last argument receives the position of IFD0's next-IFD field, and patch32 fills it
        // once the second directory's offset is known.
        t.writeIfd({ t.ascii(0x010F, "Nikon"), t.shorts(0x1234, { 1 }), t.shorts(0x1235, { 2 }) }, 0, nullptr,
            &next);
        t.patch32(next, t.writeIfd({ t.ascii(0x0110, "IFD1 model") }));
        const IPTCpicture r = read(jpeg({ app0(), app1Exif(t.bytes) }));
        QStringList got = lines(r);
        // Three entry lines, the IFD0 section and the trailer make 5. The IFD1 reached only
        // through the next pointer adds nothing.
        QCOMPARE(got.size(), 5);
        QCOMPARE(got[3], section("IFD0"));
        QVERIFY(endsWithTicks(r));
        QVERIFY(!r.imgEXIF->contains(QStringLiteral("Model")));
        // Tags missing from the table share one key; the last wins.
        QCOMPARE(r.imgEXIF->value(QStringLiteral("unknown tag")), QStringLiteral("2"));
    }

    void iptcDatasets()
    {
        // Repeated keywords, a dataset missing from the table, the envelope's
        // character set (record 1, dataset 90) and an odd-sized block.
        const QByteArray block
            = iptcBlock({ { 1, 90, "\x1B%G" }, { 2, 0x19, "one" }, { 2, 0x19, "two" }, { 2, 0x1E, "xy" },
                { 2, 0x78, QString::fromUtf8("Caf\u00e9 au lait").toUtf8() }, { 2, 0x5A, "Rome " } });
        // An odd block size forces the resource to be padded to an even length. The reader must
        // not take that pad byte for data.
        QVERIFY(block.size() % 2 == 1);
        // Resource padding and trailing bytes in the segment are no datasets.
        const QByteArray bytes = jpeg({ app0(), app13(resource(0x0404, block) + QByteArray(6, '\x1C')) });
        const IPTCpicture r = read(bytes);
        const QStringList got = lines(r);
        // Dataset 1:90 and 2:0x1E are not in the table, so their lines carry an empty name. The
        // caption decodes as UTF-8 and "Rome " loses its trailing space.
        QCOMPARE(got.mid(0, 6),
            QStringList({ iptcLine(QString(), "\x1B%G"), iptcLine("Keywords", "one"),
                iptcLine("Keywords", "two"), iptcLine(QString(), "xy"),
                iptcLine("Caption", QString::fromUtf8("Caf\u00e9 au lait")), iptcLine("City", "Rome") }));
        QCOMPARE(got.last(), QStringLiteral("no data")); // no EXIF: the segment loop reaches the picture data
        QCOMPARE(got.size(), 7);
        // "no data" must stand on its own line, after a newline, and not be appended to the last
        // IPTC line.
        QCOMPARE(r.EXIFOverview.right(8), QStringLiteral("\nno data"));
        // Repeated datasets keep every value in file order.
        QCOMPARE(r.imgEXIF->value(QStringLiteral("keywords")), QStringLiteral("one, two"));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("City")), QStringLiteral("Rome"));
        // Both unnamed datasets share the empty key. The last one, "xy", replaces the
        // character-set value.
        QCOMPARE(r.imgEXIF->value(QString()), QStringLiteral("xy"));
    }

    void repeatedDatasetsJoinInFileOrder()
    {
        // Keywords, bylines and supplemental categories are interleaved, so each key must gather
        // its own values in file order, joined with ", ".
        const IPTCpicture r = read(jpeg({ app0(),
            app13(iptcResource({ { 2, 0x19, "alpha" }, { 2, 0x50, "Ann" }, { 2, 0x19, "beta" },
                { 2, 0x14, "travel" }, { 2, 0x19, "gamma ray" }, { 2, 0x50, "Bo" }, { 2, 0x14, "sea" },
                { 2, 0x78, "one caption" } })) }));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Keywords")), QStringLiteral("alpha, beta, gamma ray"));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Byline")), QStringLiteral("Ann, Bo"));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("SupplementalCategories")), QStringLiteral("travel, sea"));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Caption")), QStringLiteral("one caption"));
        // Joining applies only to the dictionary. The report still writes each dataset as its own
        // line.
        QCOMPARE(lines(r).count(QStringLiteral("Tag Name = Keywords\t TagValue = beta")),
            1); // report: one line each
    }

    // One bad offset in the EXIF block costs only the entry or the sub-directory
    // it belongs to: IFD0's other entries, the orientation, the other
    // directories and the IPTC datasets read before are all kept.
    void badOffsetsLoseOnlyTheirPart_data()
    {
        QTest::addColumn<QString>("damage");
        // The row comment and the rows below follow the order of the links: IFD0 leads to the
        // sub-IFD and to IFD1, and the sub-IFD leads to the interoperability IFD.
        QTest::addColumn<QStringList>("lost"); // keys that must be missing
        // The interoperability IFD is found only through the sub-IFD.
        QTest::newRow("entry data outside the segment") << "entry" << QStringList { "Artist" };
        QTest::newRow("EXIF sub-IFD outside")
            << "subifd" << QStringList { "ExposureTime", "InteroperabilityIndex" };
        QTest::newRow("IFD1 pointer outside") << "ifd1" << QStringList { "Compression" };
        QTest::newRow("interoperability IFD outside") << "interop" << QStringList { "InteroperabilityIndex" };
        QTest::newRow("sub-IFD pointing at IFD0")
            << "loop" << QStringList { "ExposureTime", "InteroperabilityIndex" };
    }
    void badOffsetsLoseOnlyTheirPart()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, lost);
        // Well past any APP1 segment, whose 16-bit length caps it at 65535 bytes.
        const quint32 outside = 0x00FFFF00;
        Tiff t(true);
        QMap<quint16, qsizetype> ifd0Fields, subFields;
        qsizetype next = 0;
        // Artist is longer than 4 bytes, so its value is stored at an offset that the "entry" row
        // can damage. ExifOffset starts as 0 and is patched once the sub-IFD is placed.
        const quint32 ifd0 = t.writeIfd({ t.ascii(0x010F, "Canon"), t.ascii(0x013B, "Someone Long"),
                                            t.shorts(0x0112, { 6 }), t.raw(0x8769, LONG, 1, 0) },
            0, &ifd0Fields, &next);
        const quint32 sub
            = t.writeIfd({ t.rational(0x829A, 1, 250), t.raw(0xA005, LONG, 1, 0) }, 0, &subFields);
        const quint32 ifd1 = t.writeIfd({ t.shorts(0x0103, { 6 }) });
        const quint32 interop = t.writeIfd({ t.ascii(0x0001, "R98") });
        // All directories are written first and the links patched afterwards, so each row breaks
        // exactly one pointer while every other pointer is real.
        if (damage == "entry")
            t.patch32(ifd0Fields[0x013B], outside);
        t.patch32(ifd0Fields[0x8769], damage == "subifd" ? outside : damage == "loop" ? ifd0 : sub);
        t.patch32(next, damage == "ifd1" ? outside : ifd1);
        t.patch32(subFields[0xA005], damage == "interop" ? outside : interop);
        // APP13 comes before APP1, so the keyword is read before any damaged EXIF data is reached
        // and must still be in the dictionary.
        const QByteArray bytes
            = jpeg({ app0(), app13(iptcResource({ { 2, 0x19, "kw" } })), app1Exif(t.bytes) });

        const IPTCpicture r = read(bytes);
        QVERIFY2(endsWithTicks(r), qPrintable(r.EXIFOverview));
        QVERIFY(r.imgEXIF);
        const MetaDictionary &d = *r.imgEXIF;
        const QStringList kept { "Keywords", "Make", "Artist", "Orientation", "ExposureTime", "Compression",
            "InteroperabilityIndex" };
        for (const QString &key : kept)
            QVERIFY2(d.contains(key) != lost.contains(key), qPrintable(key));
        QCOMPARE(d.value(QStringLiteral("Orientation")), QStringLiteral("90 deg CCW"));
        IPTCpicture o;
        // OrientationWalkData runs on a separate reader and returns only the orientation text. It
        // must survive the same damage and agree with the full walk.
        QCOMPARE(o.OrientationWalkData(bytes), QStringLiteral("90 deg CCW"));
    }

    void iptcLatin1()
    {
        // There is no character-set dataset here and byte 0xE9 alone is not valid UTF-8. The
        // expected "José" shows the value is read as Latin-1.
        const IPTCpicture r = read(jpeg({ app13(iptcResource({ { 2, 0x50, "Jos\xe9" } })) }));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Byline")), QString::fromUtf8("Jos\u00e9"));
    }

    void iptcAfterOtherResources()
    {
        // A named 0x03ED resource and a 0x040C resource of odd size come before the IPTC one. The
        // reader must step over each by its name and padded size to reach 0x0404.
        const QByteArray resources = resource(0x03ED, QByteArray(16, '\x01'), "name")
            + resource(0x040C, QByteArray(7, '\xFF')) + iptcResource({ { 2, 0x74, "(c) Me" } });
        const IPTCpicture r = read(jpeg({ app0(), app13(resources) }));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("CopyrightNotice")), QStringLiteral("(c) Me"));
    }

    void app13BeforeAndAfterExif_data()
    {
        // A gap of -1 adds no extra segment. A gap of 0 or more adds an APP2 of that many bytes,
        // and the odd gap of 3 checks that segments need not be aligned to even positions.
        QTest::addColumn<int>("gap"); // payload bytes of a segment between APP1 and APP13
        QTest::addColumn<bool>("before");
        QTest::newRow("before APP1") << 0 << true;
        QTest::newRow("right after APP1") << -1 << false;
        QTest::newRow("after an even gap") << 4 << false;
        QTest::newRow("after an odd gap") << 3 << false;
    }
    void app13BeforeAndAfterExif()
    {
        QFETCH(int, gap);
        QFETCH(bool, before);
        const QByteArray iptc = app13(iptcResource({ { 2, 0x05, "Title" } }));
        QList<QByteArray> segments { app0() };
        if (before)
            segments << iptc;
        segments << app1Exif(typicalExif(true));
        if (gap >= 0)
            segments << segment(0xE2, QByteArray(gap, 'g'));
        if (!before)
            segments << iptc;
        const IPTCpicture r = read(jpeg(segments));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("ObjectName")), QStringLiteral("Title"));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Make")), QStringLiteral("Canon"));
        // When APP13 comes first its lines lead the report and the walk completes. When it comes
        // later its lines follow the EXIF sections and the report ends with "no data".
        if (before) {
            QCOMPARE(lines(r).first(), iptcLine("ObjectName", "Title"));
            QVERIFY(endsWithTicks(r));
        } else {
            // Found after the EXIF block: the walk ends through the segment loop.
            QVERIFY(r.EXIFOverview.endsWith(iptcLine("ObjectName", "Title") + "\nno data"));
        }
    }

    void xmpBeforeExif()
    {
        // The explicit length keeps the bytes after the embedded NUL. This APP1 holds XMP rather
        // than "Exif", so the reader must skip it and keep looking for the EXIF APP1.
        const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42));
        const IPTCpicture r = read(jpeg({ app0(), xmp, app1Exif(typicalExif(false)) }));
        QCOMPARE(r.imgEXIF->value(QStringLiteral("Make")), QStringLiteral("Canon"));
        QVERIFY(endsWithTicks(r));
    }

    void otherFiles()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("p.png"));
        // A PNG yields the report "no data" and an empty but present dictionary.
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(png));

        IPTCpicture r;
        r.ProcessHeader(FolderItem(png));
        QCOMPARE(r.EXIFOverview, QStringLiteral("no data"));
        QVERIFY(r.imgEXIF && r.imgEXIF->isEmpty());

        IPTCpicture nil;
        // Seeding the report shows that a null FolderItem clears the old report rather than
        // leaving it in place.
        nil.EXIFOverview = QStringLiteral("before");
        nil.ProcessHeader(FolderItem());
        QCOMPARE(nil.EXIFOverview, QString());
        QVERIFY(!nil.imgEXIF);

        IPTCpicture missing;
        // A missing file is not reported in EXIFOverview. It throws MetadataFileError and leaves
        // no dictionary.
        QVERIFY_THROWS_EXCEPTION(
            MetadataFileError, missing.ProcessHeader(FolderItem(dir.filePath("none.jpg"))));
        QVERIFY(!missing.imgEXIF);
    }

    // Files written by exiftool in both byte orders; our values against exiftool -n.
    void againstExiftool_data()
    {
        QTest::addColumn<QString>("byteOrder");
        QTest::newRow("little-endian") << "II";
        QTest::newRow("big-endian") << "MM";
    }
    void againstExiftool()
    {
        QFETCH(QString, byteOrder);
        // Skips rather than fails, so the suite runs on machines without exiftool.
        if (!testtools::have(QStringLiteral("exiftool")))
            QSKIP("exiftool is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path, "JPEG"));
        // "#=8" writes orientation code 8 as a number, and ThumbnailImage embeds the file as its
        // own thumbnail, which creates IFD1. CodedCharacterSet=UTF8 makes the caption read as
        // UTF-8.
        const auto written = testtools::run(QStringLiteral("exiftool"),
            { "-q", "-overwrite_original", "-ExifByteOrder=" + byteOrder, "-Make=Pentax",
                "-Model=K-1 Mark II", "-Orientation#=8", "-DateTimeOriginal=2023:11:12 13:14:15",
                "-ExposureTime=1/320", "-FNumber=7.1", "-ISO=1600", "-FocalLength=18.5", "-Keywords=alpha",
                "-Keywords=beta", "-Caption-Abstract=Caf\u00e9 view", "-IPTC:CodedCharacterSet=UTF8",
                "-ThumbnailImage<=" + path, path });
        QVERIFY2(written.ok(), written.err.constData());

        // With -n exiftool prints raw numbers, not its own formatted text. With -j it prints a
        // JSON array holding one object per file.
        const auto numeric = testtools::run(QStringLiteral("exiftool"),
            { "-n", "-j", "-ExifByteOrder", "-Make", "-Model", "-Orientation", "-DateTimeOriginal",
                "-ExposureTime", "-FNumber", "-ISO", "-FocalLength", "-Keywords", "-Caption-Abstract",
                path });
        QVERIFY(numeric.ok());
        const QJsonObject tool = QJsonDocument::fromJson(numeric.out).array().first().toObject();
        // Checks that exiftool really wrote the requested byte order, so that the two rows test
        // different layouts.
        QCOMPARE(tool["ExifByteOrder"].toString(), byteOrder);

        IPTCpicture r;
        r.ProcessHeader(FolderItem(path));
        QVERIFY2(r.imgEXIF, qPrintable(r.EXIFOverview));
        const MetaDictionary &d = *r.imgEXIF;
        QCOMPARE(d.value("Make"), tool["Make"].toString());
        QCOMPARE(d.value("Model"), tool["Model"].toString());
        QCOMPARE(d.value("DateTimeOriginal"), tool["DateTimeOriginal"].toString());
        // Maps the reader's orientation text back to EXIF codes 1 to 8, e.g. code 8 is "90 deg
        // CW". Unknown text gives -1, which matches no real code.
        const QHash<QString, int> orientationCodes = { { "Normal (0 deg)", 1 }, { "Mirrored", 2 },
            { "Upsidedown", 3 }, { "Upsidedown Mirrored", 4 }, { "90 deg CW Mirrored", 5 },
            { "90 deg CCW", 6 }, { "90 deg CCW Mirrored", 7 }, { "90 deg CW", 8 } };
        QCOMPARE(orientationCodes.value(d.value("Orientation"), -1), tool["Orientation"].toInt());
        // "n/d sec", "f x", "x mm", plain ISO.
        const QString exposure = d.value("ExposureTime");
        QVERIFY2(exposure.endsWith(" sec"), qPrintable(exposure));
        // "1/320 sec" loses " sec" and splits into 1 and 320. 1/320 = 0.003125 is then compared
        // with exiftool's number, and QCOMPARE compares doubles fuzzily.
        const QStringList fraction = exposure.chopped(4).split('/');
        QCOMPARE(fraction.size(), 2);
        QCOMPARE(fraction[0].toDouble() / fraction[1].toDouble(), tool["ExposureTime"].toDouble());
        QVERIFY(d.value("FNumber").startsWith("f "));
        QCOMPARE(d.value("FNumber").mid(2).toDouble(), tool["FNumber"].toDouble());
        QVERIFY(d.value("FocalLength").endsWith(" mm"));
        QCOMPARE(d.value("FocalLength").chopped(3).toDouble(), tool["FocalLength"].toDouble());
        QCOMPARE(d.value("ISOSpeedRatings").toInt(), tool["ISO"].toInt());
        QStringList keywords; // every keyword, in file order
        for (const QJsonValue &k : tool["Keywords"].toArray())
            keywords << k.toString();
        QCOMPARE(d.value("Keywords"), keywords.join(", "));
        QCOMPARE(d.value("Caption"), tool["Caption-Abstract"].toString());
        QCOMPARE(d.value("Caption"), QString::fromUtf8("Caf\u00e9 view"));
        // The thumbnail's IFD1 and the report's sections were read.
        QVERIFY(r.EXIFOverview.contains(section("IFD1")));
        QVERIFY(r.EXIFOverview.contains(iptcLine("Keywords", "alpha")));
    }
};

QTEST_GUILESS_MAIN(TestPicinfoReader)
#include "test_picinfo_reader.moc"
