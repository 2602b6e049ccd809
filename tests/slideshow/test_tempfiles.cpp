// Temporary files: the run's folder is made anew under a new name when a
// cleaner removed it, and whatever took its name (a link above all) is never
// entered nor cleaned; an unusable folder is told once and never replaced by
// another place; and what a killed run left (its temporary folder, a partial
// movie beside the destination) is removed at the next start, only by our own
// names, only in real folders of this user, and only when that run's process
// is gone.

#include "platform/ui/Leftovers.h"
#include "platform/ui/QtUiServices.h"
#include "platform/ui/RunFolder.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/TempFiles.h"
#include "tests/support/TestTools.h"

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

// A folder of the user's with a file and a file in a subfolder.
void fillPrecious(const QString &root)
{
    QVERIFY(QDir(root).mkpath("sub"));
    QVERIFY(touch(root + "/precious.txt") && touch(root + "/sub/precious.txt"));
}

// The program's services, installed for a scope.
class Installed {
public:
    explicit Installed(ui::UiServices *services)
        : previous(ui::installUi(services))
    {
    }
    ~Installed() { ui::installUi(previous); }

private:
    ui::UiServices *previous;
};

// The system's temporary folder, as the program finds it, for a scope.
class SystemTemp {
public:
    explicit SystemTemp(const QString &path)
        : old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~SystemTemp() { qputenv("TMPDIR", old); }

private:
    QByteArray old;
};

} // namespace

class TestTempFiles : public QObject {
    Q_OBJECT
private slots:
    // Once a cleaner of the system's temporary folder removed the run's folder,
    // anything may take its name. The program never goes in: its files go into
    // a new folder under a new name, the clean-up of the run and at exit delete
    // only what it made, and whatever took the name stays as it is.
    void takenFolderIsNeverEntered_data()
    {
        QTest::addColumn<QString>("taker");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("link to a folder of the user") << "link to folder";
        QTest::newRow("link to a file of the user") << "link to file";
        QTest::newRow("a folder the program did not make") << "folder";
        QTest::newRow("a file") << "file";
    }

    void takenFolderIsNeverEntered()
    {
        QFETCH(QString, taker);
        QTemporaryDir systemTemp, user;
        fillPrecious(user.path());
        SystemTemp env(systemTemp.path());
        QString made, again, first, second;
        {
            ui::QtUiServices services;
            Installed installed(&services);
            TempFiles temps;
            // The folder as a cleaner sees it, by name (the program reaches it
            // through the open folder).
            made = QFileInfo(services.temporaryFolder()).canonicalFilePath();
            QVERIFY(QFileInfo(made).fileName().startsWith(
                QStringLiteral("trelvane-%1-").arg(QCoreApplication::applicationPid())));
            QCOMPARE(QFileInfo(made).absolutePath(), systemTemp.path());
            first = services.newTemporaryFilePath("tvframe");
            QVERIFY(touch(first));
            temps.add(first);

            QVERIFY(QDir(made).removeRecursively()); // a cleaner
            if (taker == "link to folder") {
                QVERIFY(QFile::link(user.path(), made));
                // Behind the link, a file of the very name the run recorded.
                QVERIFY(touch(user.filePath(QFileInfo(first).fileName())));
            } else if (taker == "link to file") {
                QVERIFY(QFile::link(user.filePath("precious.txt"), made));
            } else if (taker == "folder") {
                QVERIFY(QDir().mkpath(made + "/sub"));
                QVERIFY(touch(made + "/" + QFileInfo(first).fileName()) && touch(made + "/sub/x"));
            } else if (taker == "file") {
                QVERIFY(touch(made));
            }
            const QStringList userBefore = testtools::fileTree(user.path());
            const QStringList takerBefore = taker == "folder" ? testtools::fileTree(made) : QStringList();

            second = services.newTemporaryFilePath("tvframe");
            QVERIFY(!second.isEmpty());
            again = QFileInfo(QFileInfo(second).absolutePath()).canonicalFilePath();
            QVERIFY2(again != made, qPrintable(again));
            QCOMPARE(QFileInfo(again).absolutePath(), systemTemp.path());
            QVERIFY(QFileInfo(again).fileName().startsWith(
                QStringLiteral("trelvane-%1-").arg(QCoreApplication::applicationPid())));
            QCOMPARE(QFileInfo(services.temporaryFolder()).canonicalFilePath(), again);
            const QFileInfo folder(again);
            QVERIFY(folder.isDir() && !folder.isSymLink());
            QCOMPARE(int(folder.permissions() & 0x7777),
                int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                    | QFile::WriteUser | QFile::ExeUser));
            QVERIFY(touch(second));
            temps.add(second);
            temps.clear(); // the end of a run
            QVERIFY(!QFileInfo::exists(second));
            QCOMPARE(testtools::fileTree(user.path()), userBefore);
            if (taker == "folder")
                QCOMPARE(testtools::fileTree(made), takerBefore);
            QVERIFY(touch(services.newTemporaryFilePath("tvmovie"))); // left for the exit
        }
        // At exit: the program's own folder is gone, nothing else.
        QVERIFY(!QFileInfo::exists(again));
        QVERIFY(QFileInfo::exists(user.filePath("precious.txt")));
        QVERIFY(QFileInfo::exists(user.filePath("sub/precious.txt")));
        if (taker == "link to folder") {
            QVERIFY(QFileInfo(made).isSymLink());
            QVERIFY(QFileInfo::exists(user.filePath(QFileInfo(first).fileName())));
        }
        if (taker == "link to file")
            QVERIFY(QFileInfo(made).isSymLink());
        if (taker == "folder")
            QVERIFY(QFileInfo::exists(made + "/sub/x")
                && QFileInfo::exists(made + "/" + QFileInfo(first).fileName()));
        if (taker == "file")
            QVERIFY(QFileInfo(made).isFile());
    }

    // Reached through the open folder, the run's folder serves wherever it was
    // moved, and a link put under its name is never followed; once removed it
    // takes no new file, and a new folder is made. Where the process's open
    // files are not listed (no /proc), the folder is reached by its name, and a
    // name that no longer leads to it gives a new folder.
    void heldFolderServesWhereverItWent_data()
    {
        QTest::addColumn<bool>("listed"); // the open files are listed
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sameFolder"); // new files still go into the folder made first
        QTest::newRow("listed, moved aside") << true << "moved" << true;
        QTest::newRow("listed, moved aside and a link in its place") << true << "linked" << true;
        QTest::newRow("listed, removed") << true << "removed" << false;
        QTest::newRow("not listed, moved aside") << false << "moved" << false;
        QTest::newRow("not listed, moved aside and a link in its place") << false << "linked" << false;
        QTest::newRow("not listed, removed") << false << "removed" << false;
    }

    void heldFolderServesWhereverItWent()
    {
        QFETCH(bool, listed);
        QFETCH(QString, change);
        QFETCH(bool, sameFolder);
        QTemporaryDir systemTemp, user, gone;
        fillPrecious(user.path());
        QString made, aside;
        {
            ui::RunFolder folder([&] { return systemTemp.path(); },
                listed ? QStringLiteral("/proc/self/fd") : gone.filePath("no-such-list"));
            const QString first = folder.newFilePath("tvframe");
            QVERIFY(folder.write(first, "first"));
            made = QFileInfo(QFileInfo(first).absolutePath()).canonicalFilePath();
            QVERIFY(QFileInfo(made).fileName().startsWith("trelvane-"));
            QCOMPARE(QFileInfo(first).absolutePath() == made, !listed);
            aside = made + "-aside";
            if (change == "removed")
                QVERIFY(QDir(made).removeRecursively());
            else
                QVERIFY(QDir().rename(made, aside));
            if (change == "linked")
                QVERIFY(QFile::link(user.path(), made));
            const QStringList userBefore = testtools::fileTree(user.path());

            const QString second = folder.newFilePath("tvframe");
            QVERIFY(folder.write(second, "second"));
            QCOMPARE(folder.exists(second), true);
            QCOMPARE(folder.exists(first), change != "removed" && listed);
            const QString secondFolder = QFileInfo(QFileInfo(second).absolutePath()).canonicalFilePath();
            QCOMPARE(secondFolder == aside, sameFolder);
            if (!sameFolder)
                QVERIFY(secondFolder != made && QFileInfo(secondFolder).fileName().startsWith("trelvane-"));
            QCOMPARE(QFileInfo(folder.shownPath(second)).fileName(), QFileInfo(second).fileName());
            QCOMPARE(QFileInfo(folder.shownPath(second)).absolutePath(), secondFolder);
            QCOMPARE(testtools::fileTree(user.path()), userBefore);
            QVERIFY(folder.remove(first) && folder.remove(second));
            if (change != "removed" && listed)
                QCOMPARE(testtools::fileTree(aside), QStringList());
        }
        if (change != "removed")
            QVERIFY(QDir(aside).exists() || !sameFolder);
        QCOMPARE(testtools::fileTree(user.path()),
            QStringList({ "precious.txt:x", "sub/", "sub/precious.txt:x" }));
    }

    // Files written through the service go into the run's own folder or
    // nowhere: a path whose folder has been replaced is not written.
    void writesStayInTheOwnFolder()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir user;
        fillPrecious(user.path());
        const QString frame = ui->newTemporaryFilePath("tvframe");
        QVERIFY(ui->writeTemporaryFile(frame, "whole"));
        QCOMPARE(testtools::fileTree(ui->temporaryFolder()),
            QStringList { QFileInfo(frame).fileName() + ":whole" });
        const QString next = ui->newTemporaryFilePath("tvframe");
        const QString folder = QFileInfo(QFileInfo(next).absolutePath()).canonicalFilePath();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(user.path(), folder));
        const QStringList before = testtools::fileTree(user.path());
        QVERIFY(!ui->writeTemporaryFile(next, "frame"));
        QVERIFY(ui->removeTemporaryFile(next));
        QCOMPARE(testtools::fileTree(user.path()), before);
        QVERIFY(!ui->writeTemporaryFile(user.filePath("precious.txt"), "over"));
        QVERIFY(!ui->removeTemporaryFile(user.filePath("precious.txt")));
        QCOMPARE(testtools::fileTree(user.path()), before);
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
        ui->systemTempFolder = file + "/run";
        QVERIFY(ui->newTemporaryFilePath("tvframe").isEmpty());
        QVERIFY(ui->newTemporaryFilePath("tvmovie").isEmpty());
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY2(ui->messages[0].contains(file + "/run"), qPrintable(ui->messages[0]));
        QCOMPARE(QDir::current().entryList(QDir::Files), before);

        ui->systemTempFolder = root.path();
        QVERIFY(!ui->newTemporaryFilePath().isEmpty());
        ui->systemTempFolder = QStringLiteral("relative/run");
        QVERIFY(ui->newTemporaryFilePath().isEmpty());
        QCOMPARE(ui->messages.size(), 2);
    }

    // The folder TMPDIR names is where the run's folder is made, and the one a
    // message names when it cannot be used there: also when it does not exist
    // or is no folder at all. The message comes once.
    void tmpdirNamesTheFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a folder that does not exist") << "missing";
        QTest::newRow("a file") << "file";
    }

    void tmpdirNamesTheFolder()
    {
        QFETCH(QString, kind);
        // The scripted services, with the program's own answer to where the
        // system's temporary folder is.
        class SystemTempOfTheProgram : public ui::ScriptedUiServices {
        public:
            QString systemTemporaryFolder() override { return ui::UiServices::systemTemporaryFolder(); }
        };
        QTemporaryDir root;
        const QString named = kind == "folder" ? QFileInfo(root.path()).canonicalFilePath()
            : kind == "missing"                ? root.filePath("missing/dir")
                                               : root.filePath("a-file");
        if (kind == "file")
            QVERIFY(touch(named));
        SystemTemp env(named);
        SystemTempOfTheProgram services;
        Installed installed(&services);
        QCOMPARE(services.systemTemporaryFolder(), named);
        const QString first = services.newTemporaryFilePath("tvframe");
        const QString second = services.newTemporaryFilePath("tvmovie");
        if (kind == "folder") {
            QVERIFY(!first.isEmpty() && !second.isEmpty());
            QCOMPARE(
                QFileInfo(QFileInfo(first).absolutePath()).canonicalFilePath().section('/', 0, -2), named);
            QVERIFY(services.messages.isEmpty());
        } else {
            QVERIFY(first.isEmpty() && second.isEmpty());
            QCOMPARE(services.messages,
                QStringList {
                    QStringLiteral("The temporary folder \"%1\" cannot be created or written to, so "
                                   "no temporary files can be made there. Check the folder and its "
                                   "disk.")
                        .arg(named) });
        }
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
        QVERIFY(touch(deadRun + "/tvframe0123456789abcdef")
            && touch(deadRun + "/tvmovie0123456789abcdef.Ab12Cd") && touch(partial) && touch(inner)
            && touch(notRecorded) && touch(precious));
        {
            // The dead run recorded its outputs (one of them not ours by name).
            QFile record(deadRun + "/partial-outputs");
            QVERIFY(record.open(QIODevice::WriteOnly));
            QVERIFY(record.write((partial + "\n" + precious + "\n").toUtf8()) > 0);
        }
        // A dead run's folder that holds more than the program made there: only
        // its own files go, the rest and the folder stay; a link of our name is
        // not followed.
        const QString mixed = systemTemp.filePath(QStringLiteral("trelvane-%1-mix456").arg(gone));
        QTemporaryDir user;
        fillPrecious(user.path());
        QVERIFY(QDir().mkpath(mixed + "/sub"));
        QVERIFY(touch(mixed + "/tvframe00000000000000ff") && touch(mixed + "/notes.txt")
            && touch(mixed + "/sub/tvframe0123456789abcdef"));
        QVERIFY(QFile::link(user.filePath("precious.txt"), mixed + "/tvframefedcba9876543210"));
        // Names that are not a gone run's folder, or not a plain folder.
        const QStringList kept {
            QStringLiteral("trelvane-%1-xyz789").arg(QCoreApplication::applicationPid()), // this run
            QStringLiteral("trelvane-1-qwerty"), // a living process
            QStringLiteral("trelvane-AbCdEf"), // no process in the name
            QStringLiteral("trelvane-%1-abc12").arg(gone), // not our name
            QStringLiteral("other-%1-abc123").arg(gone),
        };
        for (const QString &name : kept)
            QVERIFY(QDir().mkpath(systemTemp.filePath(name))
                && touch(systemTemp.filePath(name + "/tvframe0123456789abcdef")));
        QTemporaryDir linked;
        fillPrecious(linked.path());
        QVERIFY(touch(linked.filePath("tvframe0123456789abcdef")));
        const QString link = systemTemp.filePath(QStringLiteral("trelvane-%1-lnk123").arg(gone));
        QVERIFY(QFile::link(linked.path(), link));
        QVERIFY(touch(systemTemp.filePath(QStringLiteral("trelvane-%1-file12").arg(gone))));
        const QStringList linkedBefore = testtools::fileTree(linked.path()),
                          userBefore = testtools::fileTree(user.path());

        QCOMPARE(ui::RemoveLeftovers(systemTemp.path()), 1);
        QVERIFY(!QFileInfo::exists(deadRun));
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(inner));
        QVERIFY(QFileInfo::exists(notRecorded));
        QVERIFY(QFileInfo::exists(precious));
        QCOMPARE(testtools::fileTree(mixed),
            QStringList(
                { "notes.txt:x", "sub/", "sub/tvframe0123456789abcdef:x", "tvframefedcba9876543210:x" }));
        QVERIFY(QFileInfo(mixed + "/tvframefedcba9876543210").isSymLink());
        for (const QString &name : kept)
            QVERIFY2(
                QFileInfo::exists(systemTemp.filePath(name + "/tvframe0123456789abcdef")), qPrintable(name));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(testtools::fileTree(linked.path()), linkedBefore);
        QCOMPARE(testtools::fileTree(user.path()), userBefore);
        QVERIFY(QFileInfo::exists(systemTemp.filePath(QStringLiteral("trelvane-%1-file12").arg(gone))));
    }
};

QTEST_MAIN(TestTempFiles)
#include "test_tempfiles.moc"
