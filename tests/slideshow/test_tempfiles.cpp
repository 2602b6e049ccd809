// Temporary files: the folder comes back when a cleaner removed it, an unusable
// folder is told once and never replaced by another place, and what a killed
// run left (its temporary folder, a partial movie beside the destination) is
// removed at the next start, only by our own names and only when that run's
// process is gone.

#include "platform/ui/Leftovers.h"
#include "platform/ui/QtUiServices.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// The pid of a process that has ended (and been reaped).
qint64 goneProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

QStringList recordIn(const QString &runFolder)
{
    QFile f(QDir(runFolder).filePath("partial-outputs"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestTempFiles : public QObject {
    Q_OBJECT
private slots:
    void folderRemovedWhileRunningComesBack()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir root;
        ui->tempFolder = root.filePath("run");
        for (int i = 0; i < 2; ++i) {
            QDir(ui->tempFolder).removeRecursively(); // a cleaner of /tmp
            const QString path = ui->newTemporaryFilePath("tvframe");
            QCOMPARE(QFileInfo(path).absolutePath(), ui->tempFolder);
            QVERIFY(touch(path));
        }
        QVERIFY(ui->messages.isEmpty());
    }

    // A folder that cannot be made: one message, empty paths, nothing written in
    // the working directory; once usable again, a later failure is told again.
    void unusableFolderIsToldOnce()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir root;
        const QString file = root.filePath("a-file");
        QVERIFY(touch(file));
        const QStringList before = QDir::current().entryList(QDir::Files);
        ui->tempFolder = file + "/run";
        QVERIFY(ui->newTemporaryFilePath("tvframe").isEmpty());
        QVERIFY(ui->newTemporaryFilePath("tvmovie").isEmpty());
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY2(ui->messages[0].contains(file + "/run"), qPrintable(ui->messages[0]));
        QCOMPARE(QDir::current().entryList(QDir::Files), before);

        ui->tempFolder = root.filePath("good");
        QVERIFY(!ui->newTemporaryFilePath().isEmpty());
        ui->tempFolder = QStringLiteral("relative/run");
        QVERIFY(ui->newTemporaryFilePath().isEmpty());
        QCOMPARE(ui->messages.size(), 2);
    }

    void programsFolderNamesItsProcess()
    {
        ui::QtUiServices services;
        const QString folder = services.temporaryFolder();
        QVERIFY(QFileInfo(folder).fileName().startsWith(
            QStringLiteral("trelvane-%1-").arg(QCoreApplication::applicationPid())));
        QVERIFY(QDir(folder).removeRecursively());
        const QString path = services.newTemporaryFilePath();
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // A partial movie is on the record from the moment it is named until it is
    // kept (renamed into place) or deleted.
    void partialOutputsAreRecordedWhileTheyExist()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir dest;
        const QString a = dest.filePath(".a.mov.000000000001.part"),
                      b = dest.filePath(".b.mov.000000000002.part");
        {
            TempFiles temps;
            temps.add(dest.filePath("plain"));
            temps.addPartialOutput(a);
            temps.addPartialOutput(b);
            QVERIFY(touch(a) && touch(b));
            QCOMPARE(recordIn(ui->temporaryFolder()), (QStringList { a, b }));
            temps.keep(a);
            QCOMPARE(recordIn(ui->temporaryFolder()), QStringList { b });
        }
        QVERIFY(QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
        QVERIFY(recordIn(ui->temporaryFolder()).isEmpty());
    }

    void leftoversOfGoneRunsAreRemoved()
    {
        QTemporaryDir systemTemp, dest;
        const qint64 gone = goneProcess();
        const QString deadRun = systemTemp.filePath(QStringLiteral("trelvane-%1-abc123").arg(gone));
        const QString partial = dest.filePath(".movie.mov.0123456789ab.part");
        const QString inner = dest.filePath("..movie.mov.0123456789ab.part.Ab12Cd.part");
        const QString notRecorded = dest.filePath(".movie.mov.fedcba987654.part");
        const QString precious = dest.filePath("precious.mov");
        QVERIFY(QDir().mkpath(deadRun));
        QVERIFY(touch(deadRun + "/tvframe0123") && touch(partial) && touch(inner) && touch(notRecorded)
            && touch(precious));
        {
            // The dead run recorded its outputs (one of them not ours by name).
            ui::ScopedScriptedUi ui;
            ui->tempFolder = deadRun;
            QVERIFY(ui::RecordPartialOutput(partial));
            QVERIFY(ui::RecordPartialOutput(precious));
        }
        // Names that are not a gone run's folder, or not a plain folder.
        const QStringList kept {
            QStringLiteral("trelvane-%1-xyz789").arg(QCoreApplication::applicationPid()), // this run
            QStringLiteral("trelvane-1-qwerty"), // a living process
            QStringLiteral("trelvane-AbCdEf"), // no process in the name
            QStringLiteral("trelvane-%1-abc12").arg(gone), // not our name
            QStringLiteral("other-%1-abc123").arg(gone),
        };
        for (const QString &name : kept)
            QVERIFY(QDir().mkpath(systemTemp.filePath(name + "/inside")));
        QTemporaryDir linked;
        QVERIFY(touch(linked.filePath("keep-me")));
        const QString link = systemTemp.filePath(QStringLiteral("trelvane-%1-lnk123").arg(gone));
        QVERIFY(QFile::link(linked.path(), link));
        QVERIFY(touch(systemTemp.filePath(QStringLiteral("trelvane-%1-file12").arg(gone))));

        QCOMPARE(ui::RemoveLeftovers(systemTemp.path()), 1);
        QVERIFY(!QFileInfo::exists(deadRun));
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(inner));
        QVERIFY(QFileInfo::exists(notRecorded));
        QVERIFY(QFileInfo::exists(precious));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(systemTemp.filePath(name + "/inside")), qPrintable(name));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(linked.filePath("keep-me")));
        QVERIFY(QFileInfo::exists(systemTemp.filePath(QStringLiteral("trelvane-%1-file12").arg(gone))));
    }
};

QTEST_MAIN(TestTempFiles)
#include "test_tempfiles.moc"
