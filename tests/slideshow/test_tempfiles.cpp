// Temporary files: the run's folder is made anew under a new name when a
// cleaner removed it, and whatever took its name (a link above all) is never
// entered nor cleaned; an unusable folder is told once and never replaced by
// another place; and what a killed run left (its temporary folder, a partial
// movie beside the destination) is removed at the next start, only by our own
// names, only in real folders of this user, and only when that run's process
// is gone.

#include "platform/ui/Leftovers.h"
#include "platform/ui/QtUiServices.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/TempFiles.h"

#include <QDir>
#include <QDirIterator>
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

// A file tree as names and contents, to see that nothing in it changed.
QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out << QDir(root).relativeFilePath(path)
                + (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly)
                        ? ":" + QString::fromUtf8(f.readAll())
                        : "/");
    }
    out.sort();
    return out;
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
            made = services.temporaryFolder();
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
            const QStringList userBefore = tree(user.path());
            const QStringList takerBefore = taker == "folder" ? tree(made) : QStringList();

            second = services.newTemporaryFilePath("tvframe");
            QVERIFY(!second.isEmpty());
            again = QFileInfo(second).absolutePath();
            QVERIFY2(again != made, qPrintable(again));
            QCOMPARE(QFileInfo(again).absolutePath(), systemTemp.path());
            QVERIFY(QFileInfo(again).fileName().startsWith(
                QStringLiteral("trelvane-%1-").arg(QCoreApplication::applicationPid())));
            QCOMPARE(services.temporaryFolder(), again);
            const QFileInfo folder(again);
            QVERIFY(folder.isDir() && !folder.isSymLink());
            QCOMPARE(int(folder.permissions() & 0x7777),
                int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                    | QFile::WriteUser | QFile::ExeUser));
            QVERIFY(touch(second));
            temps.add(second);
            temps.clear(); // the end of a run
            QVERIFY(!QFileInfo::exists(second));
            QCOMPARE(tree(user.path()), userBefore);
            if (taker == "folder")
                QCOMPARE(tree(made), takerBefore);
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

    // Files written through the service go into the run's own folder or
    // nowhere: a path whose folder has been replaced is not written.
    void writesStayInTheOwnFolder()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir user;
        fillPrecious(user.path());
        const QString frame = ui->newTemporaryFilePath("tvframe");
        QVERIFY(ui->writeTemporaryFile(frame, "whole"));
        QCOMPARE(tree(ui->temporaryFolder()), QStringList { QFileInfo(frame).fileName() + ":whole" });
        const QString next = ui->newTemporaryFilePath("tvframe");
        const QString folder = QFileInfo(next).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(user.path(), folder));
        const QStringList before = tree(user.path());
        QVERIFY(!ui->writeTemporaryFile(next, "frame"));
        QVERIFY(ui->removeTemporaryFile(next));
        QCOMPARE(tree(user.path()), before);
        QVERIFY(!ui->writeTemporaryFile(user.filePath("precious.txt"), "over"));
        QVERIFY(!ui->removeTemporaryFile(user.filePath("precious.txt")));
        QCOMPARE(tree(user.path()), before);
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
        const QStringList linkedBefore = tree(linked.path()), userBefore = tree(user.path());

        QCOMPARE(ui::RemoveLeftovers(systemTemp.path()), 1);
        QVERIFY(!QFileInfo::exists(deadRun));
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFileInfo::exists(inner));
        QVERIFY(QFileInfo::exists(notRecorded));
        QVERIFY(QFileInfo::exists(precious));
        QCOMPARE(tree(mixed),
            QStringList(
                { "notes.txt:x", "sub/", "sub/tvframe0123456789abcdef:x", "tvframefedcba9876543210:x" }));
        QVERIFY(QFileInfo(mixed + "/tvframefedcba9876543210").isSymLink());
        for (const QString &name : kept)
            QVERIFY2(
                QFileInfo::exists(systemTemp.filePath(name + "/tvframe0123456789abcdef")), qPrintable(name));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(tree(linked.path()), linkedBefore);
        QCOMPARE(tree(user.path()), userBefore);
        QVERIFY(QFileInfo::exists(systemTemp.filePath(QStringLiteral("trelvane-%1-file12").arg(gone))));
    }
};

QTEST_MAIN(TestTempFiles)
#include "test_tempfiles.moc"
