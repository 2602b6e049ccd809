// The widget-free parts of the main window: log lines, frame geometry, sound
// placement, effect table and the update flag file.

#include "slideshow/FrameGeometry.h"
#include "slideshow/LogLine.h"
#include "slideshow/MovieOptions.h"
#include "slideshow/SoundPlacement.h"
#include "tests/support/HostileFiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Data-driven Qt test class: each *_data slot builds a table whose columns the slot of the same
// name reads back with QFETCH, so each newRow runs as a separate case under its row name.
class TestSlideshowCore : public QObject {
    Q_OBJECT
private slots:
    void logLine_data();
    void logLine();
    void frameFit_data();
    void frameFit();
    void squareFit_data();
    void squareFit();
    void soundPlacement_data();
    void soundPlacement();
    void effectTable();
    void movieSizes_data();
    void movieSizes();
    void firstLine_data();
    void firstLine();
    void firstLineOfUnreadableEntries();
};

void TestSlideshowCore::logLine_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("line");
    // Expected lines put month/day, then hour:minute:second with no zero padding, two spaces, then
    // the message.
    QTest::newRow("no leading zeros")
        << QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)) << "3/14  9:5:7  Started";
    QTest::newRow("december morning")
        << QDateTime(QDate(2026, 12, 3), QTime(7, 4, 9)) << "12/3  7:4:9  Started";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)) << "1/1  0:0:0  Started";
}

void TestSlideshowCore::logLine()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, line);
    QCOMPARE(FormatLogLine(when, QStringLiteral("Started")), line);
}

void TestSlideshowCore::frameFit_data()
{
    QTest::addColumn<double>("W");
    QTest::addColumn<double>("H");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("landscape fills") << 800.0 << 600.0 << QSize(1600, 1200) << QRect(0, 0, 800, 600);
    // Scale is min(800/1200, 600/1600) = 0.375, giving 450 x 600; the leftover 350 pixels split
    // evenly puts x at 175.
    QTest::newRow("portrait gets side bars")
        << 800.0 << 600.0 << QSize(1200, 1600) << QRect(175, 0, 450, 600);
    QTest::newRow("small picture enlarged") << 800.0 << 600.0 << QSize(400, 300) << QRect(0, 0, 800, 600);
    // Scale min(800/1600, 600/600) = 0.5 gives 800 x 300, centred vertically at (600 - 300) / 2 =
    // 150.
    QTest::newRow("wide picture gets bars above and below")
        << 800.0 << 600.0 << QSize(1600, 600) << QRect(0, 150, 800, 300);
    // Scale min(1024/1000, 768/3) = 1.024 makes the height 3.072, kept as 3; the offset (768 - 3)
    // / 2 = 382.5 is expected as 382.
    QTest::newRow("awkward ratio still fills its side")
        << 1024.0 << 768.0 << QSize(1000, 3) << QRect(0, 382, 1024, 3);
    // Scale 321/640 gives a height of 240.75, expected as 240, so fractions are dropped rather
    // than rounded; the one spare row leaves y at 0.
    QTest::newRow("odd sizes") << 321.0 << 241.0 << QSize(640, 480) << QRect(0, 0, 321, 240);
    // A picture with no size yields a null QRect rather than a zero-sized rectangle at an offset.
    QTest::newRow("no picture") << 800.0 << 600.0 << QSize(0, 0) << QRect();
}

void TestSlideshowCore::frameFit()
{
    QFETCH(double, W);
    QFETCH(double, H);
    QFETCH(QSize, picture);
    QFETCH(QRect, fitted);
    QCOMPARE(FitIntoFrame(W, H, picture.width(), picture.height()), fitted);
}

void TestSlideshowCore::squareFit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("n");
    QTest::addColumn<QRect>("centred");
    // 100 x 50 scaled to width 150 is 150 x 75; the offset (150 - 75) / 2 = 37.5 is expected as
    // 37.
    QTest::newRow("100x50 in 150") << QSize(100, 50) << 150 << QRect(0, 37, 150, 75);
    QTest::newRow("300x100 in 150") << QSize(300, 100) << 150 << QRect(0, 50, 150, 50);
    // Scale 150/800 makes the width 112.5, kept as 112, and x = (150 - 112) / 2 = 19.
    QTest::newRow("portrait in 150") << QSize(600, 800) << 150 << QRect(19, 0, 112, 150);
    QTest::newRow("movie width") << QSize(1200, 1600) << 800 << QRect(100, 0, 600, 800);
}

void TestSlideshowCore::squareFit()
{
    QFETCH(QSize, picture);
    QFETCH(int, n);
    QFETCH(QRect, centred);
    // The plain fit is checked against the size alone; only the centred variant must also produce
    // the offset.
    QCOMPARE(FitIntoSquare(picture.width(), picture.height(), n), centred.size());
    QCOMPARE(FitIntoSquareCentred(picture.width(), picture.height(), n), centred);
}

// Rows are "track seconds|duration cell|start cell"; segments "at:start+length".
void TestSlideshowCore::soundPlacement_data()
{
    QTest::addColumn<int>("movie");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<int>("rowsUsed");
    QTest::newRow("second row clipped at the movie's end")
        << 60 << QStringList { "30|*|*", "50|*|*", "20|*|*" } << QStringList { "0:0+30", "30:0+30" } << 2;
    QTest::newRow("duration and start") << 60 << QStringList { "40|10|5" } << QStringList { "0:5+10" } << 1;
    QTest::newRow("start is not deducted from the whole length")
        << 60 << QStringList { "20|*|5" } << QStringList { "0:5+20" } << 1;
    QTest::newRow("zero or negative duration means the whole track")
        << 60 << QStringList { "12|0|*", "8|-3|0" } << QStringList { "0:0+12", "12:0+8" } << 2;
    QTest::newRow("rows shorter than the movie leave silence")
        << 17 << QStringList { "4.5|*|*", "3|*|*" } << QStringList { "0:0+4.5", "4:0+3" } << 2;
    QTest::newRow("negative start is the file's beginning")
        << 17 << QStringList { "30|*|-4" } << QStringList { "0:0+17" } << 1;
    QTest::newRow("fraction: next row at the whole second")
        << 60 << QStringList { "30|2.5|*", "30|1|*" } << QStringList { "0:0+2.5", "2:0+1" } << 2;
    QTest::newRow("movie under a second takes no sound")
        << 0 << QStringList { "30|*|*" } << QStringList { "0:0+0" } << 1;
}

void TestSlideshowCore::soundPlacement()
{
    QFETCH(int, movie);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, segments);
    QFETCH(int, rowsUsed);
    // The placer keeps the running position between calls, so rows must be placed in order; the
    // loop counts the row that finishes the movie and stops there.
    SoundPlacer placer(movie);
    QStringList placed;
    int used = 0;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        const SoundSegment s = placer.place(f[0].toDouble(), f[1], f[2]);
        placed << QStringLiteral("%1:%2+%3").arg(s.at).arg(s.sourceStart).arg(s.duration);
        ++used;
        if (placer.finished())
            break;
    }
    QCOMPARE(placed, segments);
    QCOMPARE(used, rowsUsed);
}

void TestSlideshowCore::effectTable()
{
    using namespace movieoptions;
    const QStringList codes = effectCodes();
    // Fourteen codes; index kDefaultEffect must point at "dslv", which is index 1 in the joined
    // list.
    QCOMPARE(codes.size(), 14);
    QCOMPARE(codes[kDefaultEffect], QStringLiteral("dslv"));
    QCOMPARE(codes.join(','),
        QStringLiteral("blnd,dslv,chan,ckey,mplo,xplo,matt,push,slid,smpt,smp2,smp3,smp4,zoom"));
    QCOMPARE(effectItems()[10], QStringLiteral("Iris"));
    QCOMPARE(lookupEffectIndex("zoom"), 13);
    // Only these cases pin lookup: "zoom" and the dissolve text resolve, while "CrossFade" and
    // even the item label "Iris" fall back to index 0.
    QCOMPARE(lookupEffectIndex("crossfade (DISSOLVE)"), 1);
    QCOMPARE(lookupEffectIndex("CrossFade"), 0);
    QCOMPARE(lookupEffectIndex("Iris"), 0);
    QCOMPARE(lookupEffectDescription(10), QStringLiteral("IrisT"));
    // Indices outside 0..13, above or below, both yield "Wipe".
    QCOMPARE(lookupEffectDescription(14), QStringLiteral("Wipe"));
    QCOMPARE(lookupEffectDescription(-1), QStringLiteral("Wipe"));
    // Accepted sides run from 1 to 8192 inclusive.
    QVERIFY(movieSideInRange(1) && movieSideInRange(8192));
    QVERIFY(!movieSideInRange(0) && !movieSideInRange(8193) && !movieSideInRange(-800));
}

void TestSlideshowCore::movieSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString sides = QStringLiteral("width and height must each be 1 to 8192 pixels.");
    const auto blocks = [](const char *count) {
        return QStringLiteral("a movie may have at most 139,264 blocks of 16 x 16 pixels (such as 8192 x 4352 "
                              "or 4352 x 8192); this size has %1.")
            .arg(QLatin1String(count));
    };
    QTest::newRow("1 x 1") << 1 << 1 << QString();
    QTest::newRow("1920 x 1080") << 1920 << 1080 << QString();
    // 8192/16 = 512 columns by 4352/16 = 272 rows gives exactly 139,264 blocks, the limit.
    QTest::newRow("8192 x 4352, the most blocks") << 8192 << 4352 << QString();
    QTest::newRow("4352 x 8192") << 4352 << 8192 << QString();
    // Partial blocks count whole: ceil(8177/16) = 512 and ceil(4337/16) = 272, the same 139,264.
    QTest::newRow("8177 x 4337, the same blocks") << 8177 << 4337 << QString();
    // 4353 needs 273 block rows, and 512 x 273 = 139,776 exceeds the limit.
    QTest::newRow("8192 x 4353") << 8192 << 4353 << blocks("139,776");
    QTest::newRow("8192 x 8192") << 8192 << 8192 << blocks("262,144");
    // A side out of range gets the sides message, not a block count.
    QTest::newRow("8193 x 600") << 8193 << 600 << sides;
    QTest::newRow("600 x 8193") << 600 << 8193 << sides;
    QTest::newRow("0 x 0") << 0 << 0 << sides;
    QTest::newRow("-800 x 600") << -800 << 600 << sides;
}

void TestSlideshowCore::movieSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, refusal);
    // The accept check and the refusal text must agree: empty text exactly when accepted,
    // otherwise the refusal follows a prefix naming the size.
    QCOMPARE(movieoptions::movieSizeAccepted(width, height), refusal.isEmpty());
    const QString expected = refusal.isEmpty()
        ? QString()
        : QStringLiteral("The movie size %1 x %2 cannot be made: ").arg(width).arg(height) + refusal;
    QCOMPARE(movieoptions::movieSizeRefusal(width, height), expected);
}

void TestSlideshowCore::firstLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("prompt");
    // The first line ends at LF, CR or CRLF, and anything after it is ignored.
    QTest::newRow("0 with LF") << QByteArray("0\n") << "0" << false;
    QTest::newRow("0 with CR") << QByteArray("0\r") << "0" << false;
    QTest::newRow("0 with CRLF") << QByteArray("0\r\nmore") << "0" << false;
    QTest::newRow("0 without line end") << QByteArray("0") << "0" << false;
    QTest::newRow("empty file") << QByteArray() << "" << true;
    // Only a first line of exactly "0" turns the prompt off; blanks, "00", "1" and an empty file
    // all prompt.
    QTest::newRow("0 and a blank") << QByteArray("0 \n") << "0 " << true;
    QTest::newRow("blank and 0") << QByteArray(" 0\n") << " 0" << true;
    QTest::newRow("00") << QByteArray("00") << "00" << true;
    QTest::newRow("1") << QByteArray("1\r") << "1" << true;
    // A leading line end makes the first line empty even though "0" follows on the next line.
    QTest::newRow("second line 0") << QByteArray("\n0\n") << "" << true;
}

void TestSlideshowCore::firstLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QFETCH(bool, prompt);
    QTemporaryDir dir;
    QFile f(dir.filePath("AutoUpdate"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // An empty optional means unreadable; these files are all readable, so a value must come back.
    const std::optional<QString> read = movieoptions::readFirstLine(f.fileName());
    QVERIFY(read);
    QCOMPARE(*read, line);
    QCOMPARE(movieoptions::updatePromptWanted(*read), prompt);
}

void TestSlideshowCore::firstLineOfUnreadableEntries()
{
    QTemporaryDir dir;
    QVERIFY(!movieoptions::readFirstLine(dir.filePath("none")));
    // A missing entry and a directory both read as unreadable.
    QVERIFY(!movieoptions::readFirstLine(dir.path()));
    // A FIFO would hold the window for good; a device counts as unreadable too.
    for (const testtools::Hostile kind : { testtools::Hostile::Fifo, testtools::Hostile::Device }) {
        // The kind's number goes into the name, so each entry gets its own path.
        const QString path = dir.filePath(QStringLiteral("AutoUpdate%1").arg(int(kind)));
        QVERIFY(testtools::makeHostileEntry(kind, path));
        testtools::FifoWatchdog watchdog(path);
        QVERIFY(!movieoptions::readFirstLine(path));
        // blocked() being true fails the case with the given message instead of leaving the test
        // hung on the FIFO.
        QVERIFY2(!watchdog.blocked(), "the reader waited on a FIFO");
    }
}

// Runs the tests under a QCoreApplication, with no GUI application needed.
QTEST_GUILESS_MAIN(TestSlideshowCore)
#include "test_slideshow_core.moc"
