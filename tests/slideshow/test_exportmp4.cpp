// The MPEG-4 export of the main window: the output name, the messages and log
// lines of its failures, and real conversions checked with ffprobe (with the
// settings dialog answered and the progress dialog cancelled by script).

#include "app/core/App.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/MainWin2.h"
#include "slideshow/Mp4ExportRun.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestTools.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QtTest>

namespace {

// A short H.264 movie with sound, as the movie making writes them.
bool makeMovie(const QString &path, int seconds)
{
    // The one duration string is used by both lavfi sources, so the picture and the sound last
    // equally long. "-f mov" writes a QuickTime file whatever the ending of the path, and "-y"
    // overwrites a movie left from an earlier run. The function is true only when the ffmpeg run
    // reports success.
    const QString d = QString::number(seconds);
    return testtools::run("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=30:duration=" + d, "-f", "lavfi",
            "-i", "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mov", path })
        .ok();
}

} // namespace

// Each test gets a new scripted UI in init, which is dropped again in cleanup. The main window and
// the two temporary folders last for the whole test case, so the movies made once are reused by
// later tests.
class TestExportMp4 : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScopedScriptedUi> ui;
    // Holds support/videoSettings, copied once from the source tree. Tests that need another
    // settings file point the scripted UI at a different folder and leave this one alone;
    // dialogChoiceIsUsed checks that the export does not write to it.
    QTemporaryDir appFolder;
    // Holds show.MOV, long.mov (made the first time failuresLeaveNoFile runs) and the export
    // results, which cleanup deletes after every test.
    QTemporaryDir work;
    // Set in init from MainWin2::instance(); the test never deletes it.
    MainWin2 *w = nullptr;

    // Drops the stamp from each non-empty log line, so comparisons do not depend on the clock.
    // section("  ", 2) keeps everything from the third field, which is separated by two spaces:
    // "3/14  9:5:7  Started" gives "Started".
    QStringList log() const
    {
        QStringList messages;
        for (const QString &line : w->QueField->toPlainText().split('\n', Qt::SkipEmptyParts))
            messages << line.section(QStringLiteral("  "), 2);
        return messages;
    }
    // The ".*" filter together with QDir::Hidden also lists dot-named files. A hidden file left in
    // the work folder therefore fails the isEmpty checks and is removed by cleanup, just like a
    // finished .mp4.
    QStringList mp4Files() const
    {
        return QDir(work.path()).entryList({ "*.mp4", ".*" }, QDir::Files | QDir::Hidden);
    }

private slots:
    // The export reads support/videoSettings under the app folder. missingSettingsFile shows that
    // without this copy every conversion fails before its dialog.
    void initTestCase()
    {
        QDir(appFolder.path()).mkdir("support");
        QVERIFY(QFile::copy(
            TRELVANE_SOURCE_DIR "/support/videoSettings", appFolder.filePath("support/videoSettings")));
        // The 2-second 96 x 64 movie with an upper-case ending is the input of convert and
        // dialogChoiceIsUsed; the export names its result show.mp4.
        QVERIFY(makeMovie(work.filePath("show.MOV"), 2));
    }
    // A new scripted UI means its messages, dialog answers and dialogsRun start empty. The app
    // folder is set again because tests switch it to other folders. Timer1 is stopped so the
    // update check cannot add a message during an export. The log is cleared so log() sees only
    // this test's lines.
    void init()
    {
        ui = std::make_unique<ui::ScopedScriptedUi>();
        (*ui)->appFolder = appFolder.path();
        w = MainWin2::instance();
        w->Timer1->stop();
        w->QueField->clear();
    }
    // Only the .mp4 and hidden files go; show.MOV and long.mov stay for the tests that follow.
    void cleanup()
    {
        for (const QString &f : mp4Files())
            QFile::remove(work.filePath(f));
        ui.reset();
    }

    // Only a final ".mov", in any letter case, is replaced. Every other name has ".mp4" added:
    // "x.mov.bak" becomes "x.mov.bak.mp4", and ".mov" alone becomes ".mp4".
    void outputName_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("output");
        QTest::newRow("lower case") << "show.mov"
                                    << "show.mp4";
        QTest::newRow("upper case") << "SHOW.MOV"
                                    << "SHOW.mp4";
        QTest::newRow("mixed case") << "a.b.MoV"
                                    << "a.b.mp4";
        QTest::newRow("other ending") << "clip.avi"
                                      << "clip.avi.mp4";
        QTest::newRow("mov not at the end") << "x.mov.bak"
                                            << "x.mov.bak.mp4";
        QTest::newRow("no ending") << "movie"
                                   << "movie.mp4";
        QTest::newRow("only .mov") << ".mov"
                                   << ".mp4";
    }
    void outputName()
    {
        QFETCH(QString, movie);
        QTEST(mp4export::OutputName(movie), "output");
    }

    // An empty movie item stops the export right after its first log line, without a message.
    void nilMovie()
    {
        w->ExportToMP4(FolderItem(), FolderItem(work.path()));
        QCOMPARE(log(), QStringList { "Started mp4 convert" });
        QVERIFY((*ui)->messages.isEmpty());
    }

    // A text file with a .mov ending gets as far as "opened movie". It is then refused with a
    // message that names its path, before any exporter is started.
    void noMovie()
    {
        const QString text = work.filePath("notes.mov");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("these are notes, not a movie") > 0);
        f.close();
        w->ExportToMP4(FolderItem(text), FolderItem(work.path()));
        QCOMPARE((*ui)->messages, QStringList { "That file seems to be no movie.\n(" + text + ")" });
        QCOMPARE(log(), (QStringList { "Started mp4 convert", "open movie", "opened movie" }));
        QFile::remove(text);
    }

    // The app folder has no support/videoSettings, so the export stops after "started exporter"
    // with the general message, and no dialog is run and no file is written.
    void missingSettingsFile()
    {
        QTemporaryDir emptyApp;
        (*ui)->appFolder = emptyApp.path();
        w->ExportToMP4(FolderItem(work.filePath("show.MOV")), FolderItem(work.path()));
        QCOMPARE((*ui)->messages, QStringList { "error in exporttoP4" });
        QCOMPARE(log().last(), QStringLiteral("started exporter"));
        QCOMPARE((*ui)->dialogsRun, 0);
        QVERIFY(mp4Files().isEmpty());
    }

    // The settings dialog shows the file's settings; accepted as it is, the result
    // holds H.264 and mono 44.1 kHz MP3 sound at the movie's size.
    void convert()
    {
        // Filled in by the dialog answer, which runs inside ExportToMP4 while these locals still
        // exist. The -1 would remain if the dialog never ran.
        QString shownCodec;
        int shownQuality = -1;
        (*ui)->dialogAnswers << [&](QDialog *d) {
            // The answer takes the first dialog the export runs to be the settings dialog.
            auto *s = dynamic_cast<mp4export::SettingsDialog *>(d);
            shownCodec = s->settings().codec;
            shownQuality = s->settings().quality;
            // Returning true accepts the dialog without changing anything, so the conversion uses
            // the values read from the settings file.
            return true;
        };
        w->ExportToMP4(FolderItem(work.filePath("show.MOV")), FolderItem(work.path()));
        QCOMPARE((*ui)->messages, QStringList { "Saved movie to file show.mp4." });
        QCOMPARE(log(),
            (QStringList { "Started mp4 convert", "open movie", "opened movie", "started exporter",
                "started convert" }));
        // libx264 and quality 20 come from the settings file copied in initTestCase.
        QCOMPARE(shownCodec, QStringLiteral("libx264"));
        QCOMPARE(shownQuality, 20);
        QCOMPARE(mp4Files(), QStringList { "show.mp4" });
        const auto p = testtools::probeStreams(work.filePath("show.mp4"));
        QVERIFY2(p.value("format_name").contains("mp4"), qPrintable(p.value("format_name")));
        QCOMPARE(p.value("video.codec"), QStringLiteral("h264"));
        // 96 is the width of the test movie made by makeMovie, so the size is kept.
        QCOMPARE(p.value("video.width"), QStringLiteral("96"));
        QCOMPARE(p.value("audio.codec"), QStringLiteral("mp3"));
        QCOMPARE(p.value("audio.sample_rate"), QStringLiteral("44100"));
        QCOMPARE(p.value("audio.channels"), QStringLiteral("1"));
    }

    // What is chosen in the dialog is what the conversion uses; the settings file
    // stays as it was. Without a destination folder the file goes beside the movie.
    void dialogChoiceIsUsed()
    {
        // The settings file is read before the export; comparing it afterwards proves the choice
        // made in the dialog is not written back. The value is an empty array if the file cannot
        // be opened.
        const QByteArray before = [&] {
            QFile f(appFolder.filePath("support/videoSettings"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        (*ui)->dialogAnswers << [](QDialog *d) {
            auto *s = dynamic_cast<mp4export::SettingsDialog *>(d);
            // The codec is chosen by the item data "mpeg4", not by the text shown in the box.
            s->codecBox->setCurrentIndex(s->codecBox->findData(QStringLiteral("mpeg4")));
            s->qualityBox->setValue(8);
            return true;
        };
        // An empty destination item puts the result beside the movie, which is again the work
        // folder, so the same path is probed.
        w->ExportToMP4(FolderItem(work.filePath("show.MOV")), FolderItem());
        QCOMPARE((*ui)->messages, QStringList { "Saved movie to file show.mp4." });
        QCOMPARE(
            testtools::probeStreams(work.filePath("show.mp4")).value("video.codec"), QStringLiteral("mpeg4"));
        QFile f(appFolder.filePath("support/videoSettings"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Cancelling, in the settings dialog or while converting, writes nothing and
    // says so; so does a settings file the exporter cannot use.
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        // This row queues no dialog answer, and the export reports it as cancelled; both ways of
        // cancelling give the same code.
        QTest::newRow("settings dialog cancelled") << "dialog"
                                                   << "Error on converting movie: -128\n(cancelled)";
        QTest::newRow("progress cancelled") << "progress"
                                            << "Error on converting movie: -128\n(cancelled)";
        // The oversize hostile row is left out below because this row already covers a settings
        // file that is too large.
        QTest::newRow("settings file over 1 MB") << "huge"
                                                 << "error in exporttoP4";
        // No regular file: refused as a file that cannot be read, without waiting
        // on a FIFO or reading a device.
        for (const testtools::HostileRow &row : testtools::kHostileRows)
            if (row.kind != testtools::Hostile::Oversize)
                QTest::addRow("settings file: %s", row.name) << QStringLiteral("hostile:") + row.name
                                                              << "error in exporttoP4";
        QTest::newRow("bad settings file")
            << "settings"
            << "Error on converting movie: -50\n(video settings: line 1: unknown codec)";
    }
    // The same long.mov is used by every row: it is made on the first row and kept, because
    // cleanup removes only .mp4 and hidden files.
    void failuresLeaveNoFile()
    {
        QFETCH(QString, how);
        const QString movie = work.filePath("long.mov");
        if (!QFile::exists(movie))
            QVERIFY(makeMovie(movie, 20));
        // A new folder for each row. It becomes the app folder only for the settings, huge and
        // hostile rows; the watchdog is given its path in every row.
        QTemporaryDir otherApp;
        if (how == "settings" || how == "huge") {
            QDir(otherApp.path()).mkdir("support");
            QFile f(otherApp.filePath("support/videoSettings"));
            const QByteArray text
                = how == "huge" ? QByteArray(1100 * 1024, '#') : QByteArray("codec = theora\n");
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
            f.close();
            (*ui)->appFolder = otherApp.path();
        } else if (how.startsWith("hostile:")) {
            QDir(otherApp.path()).mkdir("support");
            // Only the row whose name matches creates its entry, which puts a file that is not a
            // regular file at the settings path.
            for (const testtools::HostileRow &row : testtools::kHostileRows)
                if (how == QStringLiteral("hostile:") + row.name)
                    QVERIFY(testtools::makeHostileEntry(row.kind, otherApp.filePath("support/videoSettings")));
            (*ui)->appFolder = otherApp.path();
        } else if (how == "progress") {
            // Accept the settings, then press Cancel once the progress dialog is up.
            (*ui)->dialogAnswers << [](QDialog *) {
                // A zero timer moves the search to the event loop. When the answer runs, the
                // progress dialog does not exist yet; the timer fires while the conversion keeps
                // events running.
                QTimer::singleShot(0, [] {
                    for (QWidget *t : QApplication::topLevelWidgets())
                        if (auto *p = qobject_cast<QProgressDialog *>(t))
                            p->cancel();
                });
                return true;
            };
        }
        // blocked() tells whether the export opened the settings path and waited on it as a FIFO.
        testtools::FifoWatchdog watchdog(otherApp.filePath("support/videoSettings"));
        w->ExportToMP4(FolderItem(movie), FolderItem(work.path()));
        QVERIFY2(!watchdog.blocked(), "the export waited on a FIFO");
        // Joining with "|" makes a row that shows more than one message fail against the single
        // expected text.
        QTEST((*ui)->messages.join("|"), "message");
        QVERIFY2(mp4Files().isEmpty(), qPrintable(mp4Files().join(',')));
        // These rows fail while the settings are read, before any dialog. The dialog and progress
        // rows expect exactly 1, so the progress dialog does not add to dialogsRun.
        const bool beforeDialog = how == "settings" || how == "huge" || how.startsWith("hostile:");
        QCOMPARE((*ui)->dialogsRun, beforeDialog ? 0 : 1);
    }
};

QTEST_MAIN(TestExportMp4)
#include "test_exportmp4.moc"
