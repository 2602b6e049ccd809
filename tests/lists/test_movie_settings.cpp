// The movie-settings file: its exact bytes, reading it back, the odd files a
// user may hand it, and writing it safely.

#include "slideshow/MovieSettingsFile.h"
#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using moviesettings::Row;

Q_DECLARE_METATYPE(QList<Row>)
Q_DECLARE_METATYPE(Row)

class TestMovieSettings : public QObject {
    Q_OBJECT
private slots:
    void exactBytes();
    void emptyLists();
    void roundTrip();
    void loading_data();
    void loading();
    void fields();
    void lineFeedsInsideCells();
    void writeReplacesThroughRename_data();
    void writeReplacesThroughRename();
    void writeFailsWithoutHarm();
    void readMissing();
    void readRefused_data();
    void readRefused();
    void rowsTheFileCannotHold_data();
    void rowsTheFileCannotHold();
};

namespace {
// Holds carriage returns and non-ASCII characters, so the byte test below checks that a cell keeps
// both and that the file text is UTF-8.
const QString kSetup = QStringLiteral("<W1Text>\xC2\xA9 Ana</W1Text>\r<W1Size>24</W1Size>\r");
}

// Each row is written as its path, then each cell, each followed by the separator "..'..", and
// then a line feed; an empty cell leaves two separators side by side, as in "Sunset..'....'..".
void TestMovieSettings::exactBytes()
{
    const QList<Row> pictures {
        { "/photos/a b.jpg", { "a b.jpg", "Sunset", "", kSetup } },
        { "/photos/gone.png", { "gone.png", "", "Two", "" } },
    };
    const QList<Row> audio { { "/music/song.mp3", { "song.mp3", "30", "12.5" } } };
    // The line of 17 asterisks parts the picture rows from the audio rows and is written even when
    // a list is empty.
    const QByteArray expected = QByteArray("/photos/a b.jpg..'..a b.jpg..'..Sunset..'....'..")
        + kSetup.toUtf8()
        + "..'..\n"
          "/photos/gone.png..'..gone.png..'....'..Two..'....'..\n"
          "*****************\n"
          "/music/song.mp3..'..song.mp3..'..30..'..12.5..'..\n";
    // Compared as UTF-8 bytes, so a change of encoding fails here and not only the text.
    QCOMPARE(moviesettings::BuildText(pictures, audio).toUtf8(), expected);
}

void TestMovieSettings::emptyLists()
{
    QCOMPARE(moviesettings::BuildText({}, {}), QStringLiteral("*****************\n"));
    // 4 and 3 are the cell counts of a picture row and an audio row; shorter lines are padded with
    // empty cells up to these counts.
    const moviesettings::Content c = moviesettings::ParseText("*****************\n", 4, 3);
    QVERIFY(c.pictures.isEmpty() && c.audio.isEmpty());
}

void TestMovieSettings::roundTrip()
{
    // Two rows with the same path stay two rows, and a row with an empty path still comes back in
    // its place.
    const QList<Row> pictures {
        { "/p/1.jpg", { "1.jpg", "d1", "d2", kSetup } }, { "/p/1.jpg", { "1.jpg", "", "", "" } },
        { "", { "lost.jpg", "x", "", "" } }, // a row with no file keeps its texts
    };
    // A cell of one asterisk is not taken for the section line.
    const QList<Row> audio { { "/a/x.wav", { "x.wav", "*", "*" } },
        { "/a/y.wav", { "y.wav", "abc", "-3" } } };
    const moviesettings::Content c
        = moviesettings::ParseText(moviesettings::BuildText(pictures, audio), 4, 3);
    QCOMPARE(c.pictures, pictures);
    QCOMPARE(c.audio, audio);
}

void TestMovieSettings::loading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Row>>("pictures");
    QTest::addColumn<QList<Row>>("audio");
    const QList<Row> none;
    // Blank and whitespace-only lines are skipped, and "/b.jpg" with no cells gets four empty
    // ones.
    QTest::newRow("blank lines between pictures")
        << "/a.jpg..'..a.jpg..'..1..'..2..'..s..'..\n\n   \n/b.jpg..'..b.jpg..'..\n*****************\n"
        << QList<Row> { { "/a.jpg", { "a.jpg", "1", "2", "s" } }, { "/b.jpg", { "b.jpg", "", "", "" } } }
        << none;
    QTest::newRow("path and separator only")
        << "/only.jpg..'..\n*****************\n/s.wav..'..\n"
        << QList<Row> { { "/only.jpg", { "", "", "", "" } } } << QList<Row> { { "/s.wav", { "", "", "" } } };
    QTest::newRow("no asterisk line: all pictures")
        << "/a.jpg..'..a..'..\n/b.wav..'..b..'..\n"
        << QList<Row> { { "/a.jpg", { "a", "", "", "" } }, { "/b.wav", { "b", "", "", "" } } } << none;
    // Fields are taken in order, so the extra "z" lands in the setup column and "setup", a fifth
    // field, is dropped.
    QTest::newRow("separator inside a description shifts the columns")
        << "/a.jpg..'..a.jpg..'..x..'..y..'..z..'..setup..'..\n*****************\n"
        << QList<Row> { { "/a.jpg", { "a.jpg", "x", "y", "z" } } } << none;
    // Reading stops at the second asterisk line, so "/t.wav" never becomes a row.
    QTest::newRow("text after a second asterisk line is ignored")
        << "*****************\n/s.wav..'..s..'..1..'..2..'..\n*****************\n/t.wav..'..t..'..\n"
        << none << QList<Row> { { "/s.wav", { "s", "1", "2" } } };
    // The last row is read even without its closing line feed.
    QTest::newRow("last line without line end") << "*****************\n/s.wav..'..s..'..1..'..2..'.." << none
                                                << QList<Row> { { "/s.wav", { "s", "1", "2" } } };
    QTest::newRow("empty file") << "" << none << none;
    // Only a whole line of asterisks parts the sections: a picture line that
    // merely ends in asterisks stays a picture row.
    QTest::newRow("picture line ending in asterisks")
        << "/a.jpg..'..a..'..\n/b.jpg..'..b..'..*****************\n/c.jpg..'..c..'..\n"
        << QList<Row> { { "/a.jpg", { "a", "", "", "" } }, { "/b.jpg", { "b", "*****************", "", "" } },
               { "/c.jpg", { "c", "", "", "" } } }
        << none;
}

void TestMovieSettings::loading()
{
    QFETCH(QString, text);
    const moviesettings::Content c = moviesettings::ParseText(text, 4, 3);
    QTEST(c.pictures, "pictures");
    QTEST(c.audio, "audio");
}

void TestMovieSettings::fields()
{
    // Fields count from 1, and a field past the end gives a null string rather than an empty one.
    QCOMPARE(moviesettings::NthField("a..'..b", "..'..", 2), QStringLiteral("b"));
    QCOMPARE(moviesettings::NthField("a..'..b", "..'..", 3), QString());
    // With no separator in the text, the whole text is field 1.
    QCOMPARE(moviesettings::NthField("abc", "..'..", 1), QStringLiteral("abc"));
    // Found from the left without overlap.
    QCOMPARE(moviesettings::SplitFields("x..'....'..y", "..'.."), (QStringList { "x", "", "y" }));
}

void TestMovieSettings::lineFeedsInsideCells()
{
    // A setup whose comment holds two lines stays one row.
    const QString setup = QStringLiteral("<nonvisual_comment>line 1\nline 2\r\nline 3</nonvisual_comment>\r");
    const QString text = moviesettings::BuildText({ { "/p/a.jpg", { "a.jpg", "", "", setup } } }, {});
    // One line feed ends the row and one ends the asterisk line, so the setup's own line feeds
    // were not written as line ends.
    QCOMPARE(text.count('\n'), 2);
    const moviesettings::Content c = moviesettings::ParseText(text, 4, 3);
    QCOMPARE(c.pictures.size(), 1);
    // Both "\n" and "\r\n" inside the cell come back as a single "\r".
    QCOMPARE(c.pictures[0].cells[3],
        QStringLiteral("<nonvisual_comment>line 1\rline 2\rline 3</nonvisual_comment>\r"));
}

void TestMovieSettings::writeReplacesThroughRename_data()
{
    // Any name the file system takes (255 bytes at most) can be written and replaced.
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("MyMovie_settings.txt");
    // 251 letters and ".txt" make 255 bytes, the longest name the test allows.
    QTest::newRow("255 ASCII bytes") << QString(251, QLatin1Char('s')) + QStringLiteral(".txt");
    // Each of these characters takes 3 bytes in UTF-8, so 85 of them make the same 255 bytes.
    QTest::newRow("85 CJK characters") << QString(85, QChar(0x8a2d));
}

void TestMovieSettings::writeReplacesThroughRename()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The first write creates the file; the second must replace it and keep the owner-only
    // permissions set next.
    QVERIFY(moviesettings::WriteFile(path, "old\n"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(moviesettings::WriteFile(path, QStringLiteral("\u00e9t\u00e9\n")));
    QCOMPARE(moviesettings::ReadFile(path).value(), QStringLiteral("\u00e9t\u00e9\n"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read back as raw bytes to show the text was written as UTF-8.
    QCOMPARE(f.readAll(), QByteArray("\xC3\xA9t\xC3\xA9\n"));
    // Hidden files are listed too, so a temporary file left beside the target would fail this
    // check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
    // The replaced file keeps the permissions its user gave it.
    QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner); // owner, group, others
}

void TestMovieSettings::writeFailsWithoutHarm()
{
    QTemporaryDir dir;
    // A path whose parent folder does not exist cannot be written.
    QVERIFY(!moviesettings::WriteFile(dir.filePath("no/such/folder.txt"), "x"));
    if (geteuid() == 0)
        QSKIP("permissions do not bind root");
    const QString path = dir.filePath("s.txt");
    QVERIFY(moviesettings::WriteFile(path, "kept\n"));
    // Without write permission on the folder, no new entry can be created there, so the write must
    // fail and leave the old file as it was.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY(!moviesettings::WriteFile(path, "new\n"));
    // Write permission is given back so the test can read the file and the temporary folder can be
    // removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(moviesettings::ReadFile(path).value(), QStringLiteral("kept\n"));
}

void TestMovieSettings::readMissing()
{
    QTemporaryDir dir;
    QVERIFY(!moviesettings::ReadFile(dir.filePath("none.txt")));
    // A folder is not a readable file either.
    QVERIFY(!moviesettings::ReadFile(dir.path()));
}

void TestMovieSettings::readRefused_data()
{
    testtools::addHostileRows();
}

// A FIFO, a device, a folder or a file over the limit is a file that cannot be
// read, without waiting on the FIFO or filling the memory.
void TestMovieSettings::readRefused()
{
    QFETCH(testtools::Hostile, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("MyMovie_settings.txt");
    // A row with a single cell still gives a well-formed file for the hostile entries.
    const QString text = moviesettings::BuildText({ Row { "/p/a.jpg", { "one" } } }, {});
    // The size limit is passed in so an entry can be made over it.
    QVERIFY(testtools::makeHostileEntry(kind, path, text.toUtf8(), moviesettings::kMaxFileBytes));
    // The watchdog watches the path while ReadFile runs and reports afterwards whether the read
    // blocked.
    testtools::FifoWatchdog watchdog(path);
    const std::optional<QString> read = moviesettings::ReadFile(path);
    QVERIFY2(!watchdog.blocked(), "the reader waited on a FIFO");
    QVERIFY(!read);
}

QTEST_GUILESS_MAIN(TestMovieSettings)
#include "test_movie_settings.moc"

// Rows whose texts would come back split or shifted; the others (asterisks,
// separator characters that do not form it, line feeds in cells) round-trip.
void TestMovieSettings::rowsTheFileCannotHold_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<bool>("fits");
    QTest::newRow("plain") << Row { "/p/a.jpg", { "a.jpg", "x", "", "" } } << true;
    QTest::newRow("asterisk line as a cell")
        << Row { "/p/a.jpg", { "a.jpg", "*****************", "", "" } } << true;
    QTest::newRow("asterisks in the name") << Row { "/p/*****************", { "x", "", "", "" } } << true;
    // Pieces of the separator placed next to a real separator can join with it and form a
    // separator in the written line.
    QTest::newRow("separator pieces") << Row { "/p/..'.b.jpg", { "'..", ".'..x", "..'", "" } } << false;
    // A space or another character between the dots and the quote keeps them from forming the
    // separator.
    QTest::newRow("dots and quote apart") << Row { "/p/it's..jpg", { "a.. '..", "'..", ".", "" } } << true;
    // Fits because a cell's line feed is written as "\r" and comes back that way.
    QTest::newRow("line feed in a cell") << Row { "/p/a.jpg", { "a", "one\ntwo", "", "" } } << true;
    QTest::newRow("separator in the name") << Row { "/p/a..'..b.jpg", { "a", "", "", "" } } << false;
    QTest::newRow("separator in a cell") << Row { "/p/a.jpg", { "a", "x..'..y", "", "" } } << false;
    // Written out, "x..'" followed by the separator gives "x..'..'..", and the separator is found
    // right after "x", so the cell comes back as "x" and the later cells shift.
    QTest::newRow("cell ending in the separator's start")
        << Row { "/p/a.jpg", { "a", "x..'", "", "" } } << false;
    // The name does not go through the cell conversion, so its line feeds split the row, and the
    // asterisk line starts the audio section.
    QTest::newRow("line feed in the name")
        << Row { "/p/a\n*****************\nb.jpg", { "b", "", "", "" } } << false;
}

void TestMovieSettings::rowsTheFileCannotHold()
{
    QFETCH(Row, row);
    QFETCH(bool, fits);
    // RowFitsFile must agree with what a real write and read give back.
    QCOMPARE(moviesettings::RowFitsFile(row), fits);
    const moviesettings::Content c = moviesettings::ParseText(moviesettings::BuildText({ row }, {}), 4, 3);
    Row expected = row;
    // Only the cells go through CellForLine, as the writer converts their line ends; the path is
    // compared as it was.
    for (QString &cell : expected.cells)
        cell = moviesettings::CellForLine(cell);
    // For a row that does not fit, either the picture rows differ or some of its text has spilled
    // into the audio section.
    if (fits)
        QCOMPARE(c.pictures, QList<Row> { expected });
    else
        QVERIFY(c.pictures != QList<Row> { expected } || !c.audio.isEmpty());
}
