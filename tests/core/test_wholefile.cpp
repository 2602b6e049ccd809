// A file written through QSaveFile counts as saved only when all of it reached
// the disk; otherwise the old file stays as it was.
#include "platform/ui/WholeFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {


QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
};

void TestWholeFile::writes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("fits") << 100000 << false;
    QTest::newRow("cut short by a full disk") << 100000 << true;
    QTest::newRow("last flush cut short") << 8000 << true;
    QTest::newRow("empty file") << 0 << false;
}

void TestWholeFile::writes()
{
    QFETCH(int, size);
    QFETCH(bool, diskFull);
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.txt");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    const QByteArray bytes(size, 'x');
    bool saved = false;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (diskFull)
            limit = std::make_unique<FileSizeLimit>(4096);
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        saved = WriteWholeAndCommit(file, bytes);
    }
    QCOMPARE(saved, !diskFull);
    QCOMPARE(contents(path), diskFull ? QByteArray("old content\n") : bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.txt" });
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_wholefile.moc"
