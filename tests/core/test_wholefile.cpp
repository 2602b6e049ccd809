// A file written through QSaveFile counts as saved only when all of it reached
// the disk; otherwise the old file stays as it was. A file is read only when it
// is a regular file within the reader's limit.
#include "platform/ui/SiblingFiles.h"
#include "platform/ui/WholeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostileFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {


QByteArray contents(const QString &path)
{
    QFile f(path);
    // A failed open returns a marker text rather than empty bytes, so a comparison with an empty
    // file cannot pass by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void leadingNamePart_data();
    void leadingNamePart();
    void reads_data();
    void reads();
};

void TestWholeFile::writes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("name");
    const QString kept = QStringLiteral("kept.txt");
    // 255 bytes, the most a name may have: written under a short name beside it.
    const QString longName = QString(251, QLatin1Char('k')) + QStringLiteral(".txt");
    QTest::newRow("fits") << 100000 << false << kept;
    QTest::newRow("cut short by a full disk") << 100000 << true << kept;
    // 8000 bytes is still over the 4096-byte limit, so this write must fail as well.
    QTest::newRow("last flush cut short") << 8000 << true << kept;
    QTest::newRow("empty file") << 0 << false << kept;
    QTest::newRow("255-byte name fits") << 100000 << false << longName;
    QTest::newRow("255-byte name cut short by a full disk") << 100000 << true << longName;
}

// The file holds old content before the write. Under the size limit, WriteWholeFile must return
// false and leave that content in place. In every case the folder must end up holding only the
// target name.
void TestWholeFile::writes()
{
    QFETCH(int, size);
    QFETCH(bool, diskFull);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    const QByteArray bytes(size, 'x');
    bool saved = false;
    {
        // The limit lives only in this block, so reading back and removing the folder run without
        // it.
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFull)
            limit = std::make_unique<FileSizeLimit>(4096);
        saved = WriteWholeFile(path, bytes);
    }
    QCOMPARE(saved, !diskFull);
    QCOMPARE(contents(path), diskFull ? QByteArray("old content\n") : bytes);
    // Hidden files are listed too, so a leftover temporary file beside the target would make the
    // lists differ.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
}

void TestWholeFile::leadingNamePart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("part");
    QTest::newRow("short name whole") << "movie.mov" << 64 << "movie.mov";
    QTest::newRow("exactly the limit") << QString(64, 'a') << 64 << QString(64, 'a');
    QTest::newRow("ASCII cut at the limit") << QString(255, 'a') << 64 << QString(64, 'a');
    // Three bytes each: 21 characters (63 bytes), not a part of the 22nd.
    QTest::newRow("CJK cut between characters")
        << QString(85, QChar(0x6620)) << 64 << QString(21, QChar(0x6620));
    // Four bytes each (two UTF-16 units): whole characters only.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 16 characters take 64 bytes, within 66; a 17th would need 68.
    QTest::newRow("four-byte characters") << smile.repeated(40) << 66 << smile.repeated(16);
    // "a" takes 1 byte and each "é" takes 2: 1 + 49 × 2 = 99 bytes, and a 50th "é" would need 101.
    QTest::newRow("two-byte characters after ASCII") << QStringLiteral("a") + QString(100, QChar(0xE9)) << 100
                                                     << QStringLiteral("a") + QString(49, QChar(0xE9));
}

void TestWholeFile::leadingNamePart()
{
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(QString, part);
    QCOMPARE(ui::LeadingNamePart(name, maxBytes), part);
    // Besides the exact text, the part's encoded name must fit the byte budget.
    QVERIFY(QFile::encodeName(part).size() <= maxBytes);
}

Q_DECLARE_METATYPE(FileReadProblem)

void TestWholeFile::reads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<FileReadProblem>("problem");
    // This must match the limit set in reads().
    constexpr int limit = 1000;
    QTest::newRow("regular") << "file" << 10 << FileReadProblem::None;
    QTest::newRow("empty") << "file" << 0 << FileReadProblem::None;
    QTest::newRow("exactly at the limit") << "file" << limit << FileReadProblem::None;
    QTest::newRow("far over the limit") << "file" << 200000 << FileReadProblem::TooLarge;
    QTest::newRow("symbolic link to a file") << "link" << 10 << FileReadProblem::None;
    QTest::newRow("missing") << "missing" << 0 << FileReadProblem::Unreadable;
    QTest::newRow("no permission") << "unreadable" << 10 << FileReadProblem::Unreadable;
    // Each hostile row's name doubles as the kind string reads() looks for. An oversize entry is
    // refused as too large and every other kind as not a regular file.
    for (const testtools::HostileRow &row : testtools::kHostileRows)
        QTest::newRow(row.name) << row.name << 0
                                << (row.kind == testtools::Hostile::Oversize ? FileReadProblem::TooLarge
                                                                             : FileReadProblem::NotRegularFile);
}

void TestWholeFile::reads()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    QFETCH(FileReadProblem, problem);
    constexpr qint64 limit = 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath("input");
    const QByteArray bytes(size, 'x');
    if (kind == "file" || kind == "unreadable") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == size);
        if (kind == "unreadable")
            f.setPermissions(QFileDevice::WriteOwner);
    } else if (kind == "link") {
        QFile f(dir.filePath("target"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == size);
        QVERIFY(QFile::link(f.fileName(), path));
    }
    // Skips when the file can still be opened despite its permissions.
    if (kind == "unreadable" && QFile(path).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    for (const testtools::HostileRow &row : testtools::kHostileRows)
        if (kind == row.name)
            QVERIFY(testtools::makeHostileEntry(row.kind, path, "content", limit));

    testtools::FifoWatchdog watchdog(path);
    const WholeFileRead read = ReadWholeRegularFile(path, limit);
    QVERIFY2(!watchdog.blocked(), "the reader waited on a FIFO");
    QCOMPARE(read.problem, problem);
    // Bytes come back only when the read succeeded; any problem leaves them empty.
    QCOMPARE(read.bytes, read.ok() ? bytes : QByteArray());

    QFile opened;
    // OpenRegularFile must report NotRegularFile for exactly the rows where the whole-file reader
    // did.
    QCOMPARE(OpenRegularFile(opened, path) == FileReadProblem::NotRegularFile,
        problem == FileReadProblem::NotRegularFile);
    // A link to a file and a file over the limit still count as regular; only a missing path and
    // the non-regular kinds do not.
    QCOMPARE(IsRegularFile(path), kind != "missing" && problem != FileReadProblem::NotRegularFile);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_wholefile.moc"
