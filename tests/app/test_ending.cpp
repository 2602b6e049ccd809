// How the program ends. Each case runs the program's own start routine, windows
// and movie run in a child process (this executable, started again with the
// case), so that the way the process ends is seen from outside: its exit code,
// whether a signal ended it, and what it left beside the destination and in
// the temporary folder.
//
// - Quit (Ctrl+Q in the designer) while a movie is made, with the designer,
//   Help and About open: the run stops, the movie already at the destination
//   stays as it was, and the program ends.
// - The display going away while a movie is made: Qt then calls exit(1) from
//   inside the event loop, and the child does the same at the same place (or
//   while a message is shown, for a movie made whose destination cannot take
//   it). The process ends with that code, no thread of the run is still at
//   work when the process's objects are destroyed, and no partial movie is left.
// - The last window hidden (Help's own Close) ends the program as closing the
//   last window does.

#include "app/shell/MenuHandlers.h"
#include "app/shell/Startup.h"
#include "designer/watermark.h"
#include "info/InfoWindows.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The child's window thread is given this name; the threads the program starts
// inherit it (Qt's and GLib's own threads carry names of their own).
constexpr char kChildName[] = "ending-child";

const QByteArray kOldMovie = "the movie made before";

// Threads of the child's program, other than the window's thread.
int programThreadsRunning()
{
    int count = 0;
    const QString self = QString::number(gettid());
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (task != self && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == kChildName)
            ++count;
    }
    return count;
}

// Made just before Create is pressed, so destroyed before the static objects
// the program made earlier (its services, the run's folder): a thread of the
// run still running then would run on under objects being destroyed.
struct ThreadsAtTeardown {
    ~ThreadsAtTeardown()
    {
        if (const int n = programThreadsRunning()) {
            std::fprintf(stderr, "%d threads of the run still running as the objects are destroyed\n", n);
            std::fflush(stderr);
            _exit(3);
        }
    }
};

bool logHas(MainWin2 *w, const QString &line)
{
    return testtools::LogMessages(*w->QueField).contains(line);
}

bool partialMovieIn(const QString &folder)
{
    return !QDir(folder).entryList({ "*.part" }, QDir::Files | QDir::Hidden).isEmpty();
}

// The program's services for the child, with a message box that can be told
// what the user (or the display) does while it is shown.
struct ChildUi : ui::ScriptedUiServices {
    std::function<void(const QString &)> whileShown;
    void showMessage(const QString &text) override
    {
        ui::ScriptedUiServices::showMessage(text);
        if (whileShown)
            whileShown(text);
    }
};

// The child: the program as it starts, then one case. Arguments: case, step or
// windows, work folder.
int runChild(int argc, char **argv)
{
    prctl(PR_SET_NAME, kChildName);
    GuardedApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString at = QString::fromLocal8Bit(argv[3]);
    const QDir work(QString::fromLocal8Bit(argv[4]));
    // A static object, as the program's own services are: exit() destroys it.
    static ChildUi services;
    services.appFolder = work.filePath("app");
    services.systemTempFolder = work.filePath("tmp");
    ui::installUi(&services);
    shell::Startup();
    MainWin2 *main = MainWin2::existing();

    if (kind == "hide") {
        shell::HelpBuiltinHelp_Action();
        if (at != "help")
            shell::AppleAbout_Action();
        QTimer::singleShot(0, [&] {
            main->close();
            if (at == "about closed, then help hidden")
                About::instance()->close();
            HelpWin::instance()->PushButton1->click();
            if (at == "help hidden, then about closed")
                About::instance()->close();
        });
        return app.exec();
    }

    const QStringList pictures = QDir(work.filePath("pictures")).entryList(QDir::Files, QDir::Name);
    for (const QString &name : pictures)
        main->AddFileImage(FolderItem(work.filePath("pictures/" + name)));
    main->AddFileAudio(FolderItem(work.filePath("tone.wav")));
    main->MainBevel1_Action(); // the designer
    main->BevelButton1_Action(); // Help
    shell::AppleAbout_Action();
    const QString out = work.filePath("out");
    // A name over 255 bytes: the movie is made, and then cannot be moved there.
    services.saveFileAnswers.enqueue(
        QDir(out).filePath(at == "message" ? QString(300, QLatin1Char('m')) + ".mov" : "movie.mov"));

    auto reached = [&] {
        if (at == "frames")
            return logHas(main, "Start to add images") && main->bar->value() >= 2;
        if (at == "assembly")
            return logHas(main, "End images");
        if (at == "sound")
            return logHas(main, "Start to add audio");
        if (at == "flatten")
            return logHas(main, "Started flatten") && partialMovieIn(out);
        return false;
    };
    auto act = [&] {
        if (kind == "exit")
            ::exit(1);
        watermark *designer = watermark::instance();
        designer->activateWindow();
        QTest::keyClick(designer, Qt::Key_Q, Qt::ControlModifier);
    };
    bool acted = false;
    if (at == "message")
        services.whileShown = [&](const QString &text) {
            if (text.startsWith("Could not write the movie to ") && partialMovieIn(out)) {
                acted = true;
                act();
            }
        };
    auto watch = [&] {
        if (acted || !reached())
            return;
        acted = true;
        // From inside the event loop, where a key and the display's loss come.
        QTimer::singleShot(0, act);
    };
    QObject::connect(main->QueField, &QPlainTextEdit::textChanged, watch);
    QObject::connect(main->bar, &QProgressBar::valueChanged, watch);
    QTimer::singleShot(0, [&] {
        static ThreadsAtTeardown teardown;
        main->CreateButton->click();
    });
    const int code = app.exec();
    shell::Shutdown();
    if (!acted) {
        std::fprintf(stderr, "the run ended before the step was reached\n");
        return 4;
    }
    return code;
}

} // namespace

class TestEnding : public QObject {
    Q_OBJECT

    QTemporaryDir fixtures;

    // A work folder for one child: the application folder with the plug-in
    // beside it and no update prompt, an empty temporary folder, and a
    // destination folder holding an earlier movie.
    std::unique_ptr<QTemporaryDir> workFolder()
    {
        auto work = std::make_unique<QTemporaryDir>();
        const QDir dir(work->path());
        QFile update(dir.filePath("app/AutoUpdate"));
        QFile old(dir.filePath("out/movie.mov"));
        const bool made = dir.mkpath("app") && dir.mkpath("tmp") && dir.mkpath("out")
            && QFile::link(
                QStringLiteral(TRELVANE_BIN_DIR "/libeffectmovie.so"), dir.filePath("app/libeffectmovie.so"))
            && update.open(QIODevice::WriteOnly) && update.write("0\n") == 2 && old.open(QIODevice::WriteOnly)
            && old.write(kOldMovie) == kOldMovie.size()
            && QFile::link(fixtures.filePath("pictures"), dir.filePath("pictures"))
            && QFile::link(fixtures.filePath("tone.wav"), dir.filePath("tone.wav"));
        return made ? std::move(work) : nullptr;
    }

    struct Ended {
        bool finished = false; // by itself, within the time allowed
        bool bySignal = false;
        int code = -1;
        QString said;
    };

    Ended runChild(const QString &kind, const QString &at, const QString &work)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), { "--child", kind, at, work });
        Ended ended;
        // Ample for a few seconds of work; a program that lives on is ended here.
        ended.finished = child.waitForFinished(60000);
        if (!ended.finished) {
            child.kill();
            child.waitForFinished();
        }
        ended.bySignal = ended.finished && child.exitStatus() == QProcess::CrashExit;
        ended.code = child.exitCode();
        // Its last word (Qt's own notices come before).
        ended.said = QString::fromLocal8Bit(child.readAllStandardError()).trimmed().section('\n', -1);
        return ended;
    }

private slots:
    void initTestCase()
    {
        // Pictures large enough that the frames keep the workers busy a while,
        // and a sound for the sound track.
        QVERIFY(QDir(fixtures.path()).mkpath("pictures"));
        for (int i = 0; i < 10; ++i)
            QVERIFY(testtools::makeImage(fixtures.filePath(QStringLiteral("pictures/p%1.jpg").arg(i)), 1600,
                1200, QStringLiteral("gradient:rgb(%1,40,40)-rgb(40,40,%2)").arg(20 * i).arg(200 - 15 * i)));
        QVERIFY(testtools::run("sox",
            { "-n", "-r", "48000", "-c", "2", fixtures.filePath("tone.wav"), "synth", "60", "sine", "440" })
                    .ok());
    }

    void endDuringRun_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("step");
        for (const char *kind : { "quit", "exit" })
            for (const char *step : { "frames", "assembly", "sound", "flatten" })
                QTest::addRow("%s during the %s", kind, step) << kind << step;
        QTest::addRow("exit during the message of an unwritable destination") << "exit"
                                                                              << "message";
    }

    void endDuringRun()
    {
        QFETCH(QString, kind);
        QFETCH(QString, step);
        const auto work = workFolder();
        QVERIFY(work);
        const Ended ended = runChild(kind, step, work->path());
        QVERIFY2(ended.finished, "the program is still running");
        QVERIFY2(!ended.bySignal, qPrintable(ended.said));
        QVERIFY2(ended.code == (kind == "exit" ? 1 : 0),
            qPrintable(QString::number(ended.code) + " " + ended.said));
        // The earlier movie as it was, and nothing else beside it; no run
        // folder left in the temporary folder.
        const QDir dir(work->path());
        QCOMPARE(
            QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList { "movie.mov" });
        QFile old(dir.filePath("out/movie.mov"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), kOldMovie);
        QCOMPARE(QDir(dir.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    void lastWindowHidden_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::newRow("help hidden") << "help";
        QTest::newRow("about closed, then help hidden") << "about closed, then help hidden";
        QTest::newRow("help hidden, then about closed") << "help hidden, then about closed";
    }

    void lastWindowHidden()
    {
        // The main window closed, the last window goes: the program ends.
        QFETCH(QString, windows);
        const auto work = workFolder();
        QVERIFY(work);
        const Ended ended = runChild("hide", windows, work->path());
        QVERIFY2(ended.finished, "the program is still running with no window");
        QVERIFY2(!ended.bySignal && ended.code == 0, qPrintable(ended.said));
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestEnding test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ending.moc"
