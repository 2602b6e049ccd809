// Broken and hostile files for the metadata reader. Built alone with
// AddressSanitizer and UBSan by scripts/test.sh: every row must end in one of the
// reader's reports, without a crash, a hang or a huge allocation.

#include "JpegBuilder.h"
#include "picinfo/reader/IPTCpicture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace jpegbuild;

namespace {

// Feeds IPTCpicture broken input and checks that every run ends with one of the reader's three
// reports. The cases are a table of hand-built damaged layouts, each with its expected ending,
// every truncation of one good file, and 3000 randomly damaged copies of it. Ending sorts a
// report: exactly "error" means the EXIF block was refused and there is no dictionary, a trailing
// "no data" means the segment walk ran out, and anything else counts as a completed walk. Each
// case also runs OrientationWalkData on a second reader, which must return a bounded result. An
// optional test writes seed files to a folder named in an environment variable.
enum Ending { NoData, Error, Complete };

// "…\nno data" gives NoData, "error" gives Error, and anything else, including a malformed report,
// gives Complete. wellFormedEnding is what rejects the malformed ones.
Ending endingOf(const QString &report)
{
    if (report == QLatin1String("error"))
        return Error;
    if (report.endsWith(QLatin1String("no data")))
        return NoData;
    return Complete;
}

// A report that ends as neither "error" nor "no data" must end in a non-empty run of digits.
// section(-1) returns the whole string when there is no newline.
bool wellFormedEnding(const QString &report)
{
    if (report == QLatin1String("error") || report.endsWith(QLatin1String("no data")))
        return true;
    const QString last = report.section(QLatin1Char('\n'), -1);
    return !last.isEmpty() && std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); });
}

// An EXIF block with one IFD0 entry whose raw fields are given.
QByteArray oneEntry(bool intel, quint16 tag, quint16 type, quint32 count, quint32 field)
{
    Tiff t(intel);
    t.writeIfd({ t.ascii(0x010F, "Make"), t.raw(tag, type, count, field) });
    return jpeg({ app0(), app1Exif(t.bytes) });
}

// IFD0 -> sub-IFD -> interoperability IFD, with the offsets chosen by the caller
// (0 = where the builder put the IFD).
QByteArray linked(quint32 exifOffset, quint32 ifd1Offset, quint32 interopOffset)
{
    Tiff t(true);
    QMap<quint16, qsizetype> ifd0Fields, subFields;
    qsizetype next = 0;
    const quint32 ifd0 = t.writeIfd({ t.raw(0x8769, LONG, 1, 0) }, 0, &ifd0Fields, &next);
    const quint32 sub = t.writeIfd({ t.raw(0xA005, LONG, 1, 0) }, 0, &subFields);
    const quint32 interop = t.writeIfd({ t.ascii(0x0001, "R98") });
    auto pick = [&](quint32 chosen, quint32 natural) {
        return chosen == 1 ? ifd0 : chosen == 2 ? sub : chosen ? chosen : natural;
    };
    t.patch32(ifd0Fields[0x8769], pick(exifOffset, sub));
    t.patch32(next, ifd1Offset == 0 ? 0 : pick(ifd1Offset, 0));
    t.patch32(subFields[0xA005], pick(interopOffset, interop));
    return jpeg({ app1Exif(t.bytes) });
}

QByteArray soi()
{
    // The two-byte start-of-image marker that opens every JPEG.
    return QByteArray("\xFF\xD8", 2);
}

} // namespace

class TestPicinfoRobust : public QObject {
    Q_OBJECT
private slots:
    void table_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ending");
        // The segment walk.
        QTest::newRow("empty file") << QByteArray() << int(NoData);
        QTest::newRow("one byte") << QByteArray("\xFF", 1) << int(NoData);
        QTest::newRow("SOI only") << soi() << int(NoData);
        QTest::newRow("SOI and half a marker") << soi() + '\xFF' << int(NoData);
        QTest::newRow("segment length cut") << soi() + QByteArray("\xFF\xE0\x00", 3) << int(NoData);
        // A length of 0xFFFF claims far more bytes than the eight that follow.
        QTest::newRow("segment past the end") << soi()
                + QByteArray("\xFF\xE1\xFF\xFF"
                             "Exif\0\0II",
                    12) << int(NoData);
        // A segment's length counts its own two length bytes, so 0 and 1 cannot advance the walk.
        // Two such segments in a row check that the walk ends rather than loops.
        QTest::newRow("segment length 0")
            << soi() + QByteArray("\xFF\xE2\x00\x00\xFF\xE2\x00\x00", 8) << int(NoData);
        QTest::newRow("segment length 1") << soi() + QByteArray("\xFF\xE0\x00\x01", 4) << int(NoData);
        QTest::newRow("APP1 length below 8") << jpeg({ segment(0xE1, "Exi") }) << int(NoData);
        QTest::newRow("no marker after APP0") << soi() + app0() + QByteArray("ab\x00\x10", 4) << int(NoData);
        // 20000 empty APP3 segments check that a long run of segments ends the walk without a
        // hang.
        QTest::newRow("many tiny segments")
            << jpeg(QList<QByteArray>(20000, segment(0xE3, QByteArray()))) << int(NoData);
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << int(NoData);
        // A bare TIFF with no JPEG markers is not searched for EXIF data.
        QTest::newRow("TIFF") << typicalExif(true) << int(NoData);
        // The EXIF block.
        QTest::newRow("TIFF header cut")
            << jpeg({ segment(0xE1, QByteArray("Exif\0\0II*\0", 10)) }) << int(Error);
        Tiff far(false);
        // Bytes 4 to 7 of a TIFF header hold the offset of IFD0.
        far.patch32(4, 0xFFFFFFF0);
        QTest::newRow("IFD0 offset past the end") << jpeg({ app1Exif(far.bytes) }) << int(Error);
        QTest::newRow("IFD count 0xFFFF")
            << jpeg({ app1Exif(QByteArray("MM\0\x2a\0\0\0\x08\xFF\xFF", 10)) }) << int(Error);
        // 0x01F4 is 500 entries of 12 bytes each, which needs 6000 bytes when only 40 follow.
        QTest::newRow("IFD table cut")
            << jpeg({ app1Exif(QByteArray("MM\0\x2a\0\0\0\x08\x01\xF4", 10) + QByteArray(40, 0)) })
            << int(Error);
        // An entry or a sub-directory that cannot be read is left out; the rest counts.
        QTest::newRow("count 0xFFFFFFFF") << oneEntry(true, 0x0110, ASCII, 0xFFFFFFFF, 8) << int(Complete);
        // 4-byte LONGs times 0x40000000 is 2^32, which wraps to 0 in 32-bit arithmetic. The 8-byte
        // rationals times 0x20000000 below give the same total.
        QTest::newRow("count times size past 32 bits")
            << oneEntry(false, 0x0110, LONG, 0x40000000, 8) << int(Complete);
        QTest::newRow("rational count 0x20000000")
            << oneEntry(true, 0x829A, RATIONAL, 0x20000000, 8) << int(Complete);
        QTest::newRow("value offset past the end")
            << oneEntry(true, 0x0110, ASCII, 20, 5000) << int(Complete);
        // 0xFFFFFFF8 plus 16 wraps to 8 in 32 bits, which would land back inside the block.
        QTest::newRow("value offset wraps")
            << oneEntry(false, 0x0110, ASCII, 16, 0xFFFFFFF8) << int(Complete);
        // Type 99 is not a TIFF type, so there is no item size to check the count against.
        QTest::newRow("unknown type, huge count")
            << oneEntry(true, 0x0112, 99, 0xFFFFFFFF, 6) << int(Complete);
        QTest::newRow("rational without items") << oneEntry(true, 0x829D, RATIONAL, 0, 0) << int(Complete);
        QTest::newRow("sub-IFD is IFD0") << linked(1, 0, 0) << int(Complete);
        QTest::newRow("IFD1 is IFD0") << linked(0, 1, 0) << int(Complete);
        QTest::newRow("interop is the sub-IFD") << linked(0, 0, 2) << int(Complete);
        QTest::newRow("sub-IFD past the end") << linked(0x7FFFFFFF, 0, 0) << int(Complete);
        QTest::newRow("IFD1 past the end") << linked(0, 0xFFFFFFFF, 0) << int(Complete);
        QTest::newRow("linked IFDs read once each") << linked(0, 0, 0) << int(Complete);
        // The IPTC block.
        QTest::newRow("APP13 without resources") << jpeg({ segment(0xED, "Photo") }) << int(NoData);
        QTest::newRow("resource size 0xFFFFFFFF")
            << jpeg({ app13(QByteArray("8BIM\x04\x04\0\0\xFF\xFF\xFF\xFF\x1C\x02\x05\0\x01x", 18)) })
            << int(NoData);
        // The byte after the resource ID starts the resource name, and 0xFF runs the name far past
        // the segment's end.
        QTest::newRow("resource name past the segment")
            << jpeg({ app13(QByteArray("8BIM\x04\x04\xFF", 7)) }) << int(NoData);
        // The dataset claims 0xFFFF bytes of value but only three follow.
        QTest::newRow("dataset longer than its block") << jpeg({ app13(resource(0x0404,
            QByteArray("\x1C\x02\x05\xFF\xFF"
                       "abc",
                8))) }) << int(NoData);
        QTest::newRow("dataset header cut")
            << jpeg({ app13(resource(0x0404, QByteArray("\x1C\x02", 2))) }) << int(NoData);
    }
    void table()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ending);
        IPTCpicture r;
        r.ProcessHeaderData(bytes);
        QCOMPARE(int(endingOf(r.EXIFOverview)), ending);
        QVERIFY(wellFormedEnding(r.EXIFOverview));
        // The dictionary must exist exactly when the report is not "error".
        QCOMPARE(bool(r.imgEXIF), ending != Error);

        IPTCpicture o;
        const QString orientation = o.OrientationWalkData(bytes);
        // Whatever it returns must stay under 40 characters, so damaged input cannot make it
        // return a long string.
        QVERIFY(orientation.isEmpty() || orientation.size() < 40);
    }

    void linkedIfdsEachOnce()
    {
        IPTCpicture r;
        r.ProcessHeaderData(linked(0, 0, 0));
        // IFD1 is absent because the next pointer is 0, so exactly the three linked directories
        // each close once.
        QCOMPARE(r.EXIFOverview.count(QStringLiteral("End of")), 3);
        QCOMPARE(r.imgEXIF->value(QStringLiteral("InteroperabilityIndex")), QStringLiteral("R98"));
    }

    void truncatedAtEveryLength()
    {
        const QByteArray whole = jpeg({ app0(), app1Exif(typicalExif(false)),
            app13(resource(0x0404, iptcBlock({ { 2, 0x19, "kw" }, { 2, 0x78, "caption" } }))) });
        // Every prefix of the good file, from empty up to one byte short of whole, cuts a segment,
        // a directory or a dataset at each possible point.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            IPTCpicture r;
            r.ProcessHeaderData(whole.left(n));
            QVERIFY2(wellFormedEnding(r.EXIFOverview), qPrintable(QString::number(n)));
            IPTCpicture o;
            o.OrientationWalkData(whole.left(n));
        }
    }

    // With TRELVANE_PICINFO_SEEDS set to a folder, writes a seed corpus for the
    // fuzz target there: well-formed files in both byte orders and a few layouts.
    void writeFuzzSeeds()
    {
        const QString folder = qEnvironmentVariable("TRELVANE_PICINFO_SEEDS");
        // Without the variable the test skips, so a normal run writes no files.
        if (folder.isEmpty())
            QSKIP("no seed folder asked for");
        QList<QByteArray> seeds;
        for (bool intel : { true, false })
            seeds << jpeg({ app0(), app1Exif(typicalExif(intel)),
                app13(resource(0x03ED, QByteArray(4, 1))
                    + resource(0x0404, iptcBlock({ { 2, 0x19, "kw" } }))) });
        // The last seed puts APP13 and an XMP APP1 before the EXIF APP1, giving the fuzzer the
        // skip-and-continue paths.
        seeds << linked(0, 0, 0)
              << jpeg({ app13(resource(0x0404, iptcBlock({ { 2, 0x78, "c" } }))),
                     segment(0xE1, "http://ns.adobe.com/xap/1.0/"), app1Exif(typicalExif(false)) });
        for (int i = 0; i < seeds.size(); ++i) {
            QFile out(QDir(folder).filePath(QStringLiteral("seed%1.jpg").arg(i)));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(seeds[i]);
        }
    }

    void randomDamage()
    {
        const QByteArray whole = jpeg({ app0(), app1Exif(typicalExif(true)),
            app13(resource(0x0404, iptcBlock({ { 2, 0x19, "kw" }, { 2, 0x78, "caption" } }))) });
        // A fixed seed makes every round repeat exactly, so a failure can be reproduced.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = whole;
            const int changes = 1 + random.bounded(8);
            for (int c = 0; c < changes; ++c) {
                const int at = random.bounded(int(bytes.size()));
                // One byte in four becomes 0xFF, the first byte of every JPEG marker, so the
                // damage often creates false markers.
                bytes[at] = char(random.bounded(4) == 0 ? 0xFF : random.bounded(256));
            }
            IPTCpicture r;
            r.ProcessHeaderData(bytes);
            QVERIFY(wellFormedEnding(r.EXIFOverview));
            IPTCpicture o;
            o.OrientationWalkData(bytes);
        }
    }
};

QTEST_GUILESS_MAIN(TestPicinfoRobust)
#include "test_picinfo_robust.moc"
