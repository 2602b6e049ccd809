// The open sequence over a temporary application folder, the options file and
// the version string.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "app/core/SettingsFormat.h"
#include "app/shell/OpenSequence.h"
#include "app/shell/Startup.h"
#include "platform/ui/ScriptedUiServices.h"
#include "tests/support/HostileFiles.h"
#include "wmengine/WaterVars.h"

#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QtTest>

namespace {

// The one message the open sequence shows when any step throws; both failure tests expect it
// exactly once.
const QString kStartupError = QStringLiteral("startup error 001  App.open");

// Holds the nine values the options file can set, from both WaterVars and Prefs, so one QCOMPARE
// checks a whole outcome; the defaulted operator== compares member by member.
struct Options {
    bool BRQScale, BRQThumbs, PreviewAfterCreation, OrginalDPI;
    int BRQscaleSize, BRQScaleSide, BRQThumbsSize, BRQThumbsSide, ImgQualPop;
    bool operator==(const Options &) const = default;
};

// Reads the nine values back from the WaterVars and Prefs globals in the field order of Options
// (four flags, then five numbers), so the result lines up with kDefaults and the rows of
// optionsFile_data.
Options currentOptions()
{
    const WaterVarsModule &w = WaterVars;
    return { w.BRQScale, w.BRQThumbs, Prefs.PreviewAfterCreation, Prefs.OrginalDPI, w.BRQscaleSize,
        w.BRQScaleSide, w.BRQThumbsSize, w.BRQThumbsSide, Prefs.ImgQualPop };
}

// The option values right after the default design is set.
const Options kDefaults { false, false, false, false, 600, 0, 300, 0, 4 };

} // namespace

Q_DECLARE_METATYPE(Options)

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::ScopedScriptedUi> ui;
    // A fresh temporary folder for each test is given to the scripted UI as the application
    // folder, so the files write() puts there are the only settings files the open sequence can
    // find.
    std::unique_ptr<QTemporaryDir> appFolder;

    // Creates or truncates one file in the application folder; a name under "watermark/" opens
    // only after that subfolder has been made, and a failed open records a test failure.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(appFolder->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Resets the App, WaterVars and Prefs globals before each test so no value leaks between
    // tests; quitOnLastWindowClosed is switched off so that finding it on after Event_Open shows
    // the open sequence set it.
    void init()
    {
        App() = AppObject();
        WaterVars = WaterVarsModule();
        Prefs = PrefsModule();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        appFolder = std::make_unique<QTemporaryDir>();
        ui = std::make_unique<ui::ScopedScriptedUi>();
        (*ui)->appFolder = appFolder->path();
    }
    void cleanup()
    {
        ui.reset();
        appFolder.reset();
    }

    // With an empty folder the open succeeds without a message and still sets the line constants,
    // the quit behaviour, the version string and the default design.
    void noSettingsFiles()
    {
        QVERIFY(App().Event_Open());
        QVERIFY((*ui)->messages.isEmpty());
        QCOMPARE(App().kBreak, QStringLiteral("/"));
        QCOMPARE(App().KCr, QStringLiteral("\r"));
        QVERIFY(App().XAvailable);
        QCOMPARE(App().quick, 1);
        QVERIFY(App().AutoQuit);
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QCOMPARE(App().CurrentVersionTesk, App().VersionString());
        // The default design, with the modern menu layout's transparency.
        QCOMPARE(WaterVars.W1Transparency, 255);
        QCOMPARE(WaterVars.W2Text, QStringLiteral(" "));
        QCOMPARE(currentOptions(), kDefaults);
    }

    // Elements are separated by "\r"; OrginalDPI read from this file lands in Prefs, not
    // WaterVars.
    void onlyDefaultWatermark()
    {
        write("DefaultWatermark.txt",
            "<W1Text>(c) Studio</W1Text>\r<W1Position>8</W1Position>\r"
            "<OrginalDPI>true</OrginalDPI>\r");
        QVERIFY(App().Event_Open());
        QVERIFY((*ui)->messages.isEmpty());
        QCOMPARE(WaterVars.W1Text, QStringLiteral("(c) Studio"));
        QCOMPARE(WaterVars.W1Position, 8);
        // Values the file does not name keep their defaults.
        QCOMPARE(WaterVars.W1Transparency, 255);
        QCOMPARE(WaterVars.BRQscaleSize, 600);
        QVERIFY(Prefs.OrginalDPI);
    }

    // Both files set OrginalDPI: true in DefaultWatermark.txt, false in brq_options. Ending false
    // shows the options file is applied later, while W1Text, named only in the watermark file,
    // survives.
    void optionsFileWinsOverDefaultWatermark()
    {
        write("DefaultWatermark.txt", "<W1Text>mine</W1Text>\r<OrginalDPI>true</OrginalDPI>\r");
        write("brq_options",
            "<WaterVars.OrginalDPI>false</WaterVars.OrginalDPI>\r"
            "<WaterVars.BRQThumbsSize>120</WaterVars.BRQThumbsSize>\r");
        QVERIFY(App().Event_Open());
        QVERIFY((*ui)->messages.isEmpty());
        QCOMPARE(WaterVars.W1Text, QStringLiteral("mine"));
        QVERIFY(!Prefs.OrginalDPI);
        QCOMPARE(WaterVars.BRQThumbsSize, 120);
    }

    // Each row's text becomes the whole options file, and its expected value covers all nine
    // options, so each row also shows that values it leaves unnamed keep their defaults.
    void optionsFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Options>("expected");
        Options all { true, true, true, true, 800, 1, 150, 2, 2 };
        QTest::newRow("complete file in order")
            << QByteArray("<WaterVars.BRQScale>true</WaterVars.BRQScale>\r"
                          "<WaterVars.BRQscaleSize>800</WaterVars.BRQscaleSize>\r"
                          "<WaterVars.BRQScaleSide>1</WaterVars.BRQScaleSide>\r"
                          "<WaterVars.BRQThumbs>true</WaterVars.BRQThumbs>\r"
                          "<WaterVars.BRQThumbsSize>150</WaterVars.BRQThumbsSize>\r"
                          "<WaterVars.BRQThumbsSide>2</WaterVars.BRQThumbsSide>\r"
                          "<prefs.PreviewAfterCreation >true</prefs.PreviewAfterCreation >\r"
                          "<ImgQualPop>2</ImgQualPop>\r"
                          "<WaterVars.OrginalDPI>true</WaterVars.OrginalDPI>\r")
            << all;
        Options quality = kDefaults;
        quality.ImgQualPop = 1;
        // The name matches in any case, in the start tag and end tag alike.
        QTest::newRow("name in lower case") << QByteArray("<imgqualpop>1</IMGQUALPOP>") << quality;
        // The key that sets PreviewAfterCreation has a blank before its ">" (see the first row);
        // without it the element is ignored.
        QTest::newRow("preview key without its blank")
            << QByteArray("<prefs.PreviewAfterCreation>true</prefs.PreviewAfterCreation>") << kDefaults;
        Options scaled = kDefaults;
        scaled.BRQscaleSize = 12;
        scaled.BRQScaleSide = -3;
        // "12.9" gives 12, not 13, and "-3" stays -3.
        QTest::newRow("numbers: fraction dropped, sign kept")
            << QByteArray("<WaterVars.BRQscaleSize>12.9</WaterVars.BRQscaleSize>"
                          "<WaterVars.BRQScaleSide>-3</WaterVars.BRQScaleSide>")
            << scaled;
        Options zero = kDefaults;
        zero.BRQThumbsSize = 0;
        // Text that is not a number sets 0, not the default of 300.
        QTest::newRow("non-numeric number")
            << QByteArray("<WaterVars.BRQThumbsSize>big</WaterVars.BRQThumbsSize>") << zero;
        Options later = kDefaults;
        later.BRQScale = false;
        // Elements apply in file order, so the second BRQScale decides; "yes" does not read as
        // true, and the unknown Other element changes nothing.
        QTest::newRow("later element wins, unknown ignored") << QByteArray(
            "<WaterVars.BRQScale>true</WaterVars.BRQScale><Other>1</Other>"
            "<WaterVars.BRQScale>yes</WaterVars.BRQScale>") << later;
        Options bom = kDefaults;
        bom.ImgQualPop = 3;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<ImgQualPop>3</ImgQualPop>") << bom;
        QTest::newRow("empty file") << QByteArray() << kDefaults;
    }
    void optionsFile()
    {
        QFETCH(QByteArray, text);
        write("brq_options", text);
        QVERIFY(App().Event_Open());
        QVERIFY((*ui)->messages.isEmpty());
        QTEST(currentOptions(), "expected");
    }

    // A folder with the options file's name: the open still returns true, exactly one message is
    // shown, and no option changes.
    void unreadableOptionsFile()
    {
        // Exists but cannot be read as a file.
        QVERIFY(QDir(appFolder->path()).mkdir("brq_options"));
        QVERIFY(App().Event_Open()); // the reader reports its own failure
        QCOMPARE((*ui)->messages, QStringList { "Error in PrefsLoadAllXML1" });
        QCOMPARE(currentOptions(), kDefaults);
    }

    // An unreadable DefaultWatermark.txt gives one message, but later steps still run: AutoQuit is
    // set and ImgQualPop 2 from the options file is applied.
    void unreadableDefaultWatermarkGoesOn()
    {
        QVERIFY(QDir(appFolder->path()).mkdir("DefaultWatermark.txt"));
        write("brq_options", "<ImgQualPop>2</ImgQualPop>");
        QVERIFY(App().Event_Open());
        QCOMPARE((*ui)->messages, QStringList{"Error in PrefsLoadAllXML1"});
        QVERIFY(App().AutoQuit);
        QCOMPARE(Prefs.ImgQualPop, 2);
    }

    // The designer's tips say to save the design as "DefaultWatermark" to have it
    // at start-up: that saved setup serves when there is no default file, and
    // the default file wins when there is one.
    void savedSetupDefaultWatermark_data()
    {
        QTest::addColumn<bool>("withDefaultFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved setup alone") << false << "from the setup";
        QTest::newRow("default file wins") << true << "from the file";
    }
    // The saved setup sits beside another setup that is never used, and brq_options sets
    // OrginalDPI false against the setup's true.
    void savedSetupDefaultWatermark()
    {
        QFETCH(bool, withDefaultFile);
        QVERIFY(QDir(appFolder->path()).mkdir("watermark"));
        write("watermark/DefaultWatermark.brqss",
            "<W1Text>from the setup</W1Text>\r<W1Position>3</W1Position>\r<OrginalDPI>true</OrginalDPI>\r");
        write("watermark/Other.brqss", "<W1Text>other</W1Text>\r");
        // The default file names only W1Text, so a W1Position of 4 shows that no value of the
        // saved setup remained.
        if (withDefaultFile)
            write("DefaultWatermark.txt", "<W1Text>from the file</W1Text>\r");
        write("brq_options", "<WaterVars.OrginalDPI>false</WaterVars.OrginalDPI>\r");
        QVERIFY(App().Event_Open());
        QVERIFY((*ui)->messages.isEmpty());
        QTEST(WaterVars.W1Text, "expected");
        QCOMPARE(WaterVars.W1Position, withDefaultFile ? 4 : 3); // 4: the default design's
        // Read where the default file is read: the options file still wins.
        QVERIFY(!Prefs.OrginalDPI);
        // Start-up only reads it: no setup counts as loaded.
        QVERIFY(App().WMfilePath.isEmpty());
    }

    // A FIFO, a device, a folder or a file over the limit in place of a file read
    // at start-up is refused as a file that cannot be read (one message, start-up
    // goes on, the design keeps its defaults) instead of blocking or filling the
    // memory.
    void refusedStartupFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<testtools::Hostile>("kind");
        // One row for each of the three files read at start-up paired with each hostile kind in
        // the support table.
        for (const char *name : { "DefaultWatermark.txt", "watermark/DefaultWatermark.brqss", "brq_options" })
            for (const testtools::HostileRow &row : testtools::kHostileRows)
                QTest::addRow("%s, %s", name, row.name) << QString::fromLatin1(name) << row.kind;
    }
    void refusedStartupFiles()
    {
        QFETCH(QString, name);
        QFETCH(testtools::Hostile, kind);
        QVERIFY(QDir(appFolder->path()).mkdir("watermark"));
        const QString path = appFolder->filePath(name);
        // The entry gets content that would set W1Text and BRQThumbsSize if read; the checks below
        // prove neither took effect.
        QVERIFY(testtools::makeHostileEntry(kind, path,
            "<W1Text>too much</W1Text>\r<WaterVars.BRQThumbsSize>120</WaterVars.BRQThumbsSize>\r",
            settings::kMaxSettingsFileBytes));
        testtools::FifoWatchdog watchdog(path);
        QVERIFY(App().Event_Open());
        QVERIFY2(!watchdog.blocked(), "start-up waited on a FIFO");
        QCOMPARE((*ui)->messages, QStringList { "Error in PrefsLoadAllXML1" });
        QVERIFY(App().AutoQuit);
        // An empty W1Text shows that nothing of the refused content was used.
        QCOMPARE(WaterVars.W1Text, QString());
        QCOMPARE(currentOptions(), kDefaults);
    }

    void failingStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("version") << "version";
        QTest::newRow("default design") << "default design";
        QTest::newRow("default watermark file") << "default watermark file";
    }
    // The named step is swapped for one that throws. The sequence returns false and shows
    // kStartupError once, and the options file is not read, yet the quit settings are still
    // applied.
    void failingStep()
    {
        QFETCH(QString, step);
        write("brq_options", "<ImgQualPop>1</ImgQualPop>");
        std::vector<shell::OpenStep> steps = shell::OpenSteps();
        bool replaced = false;
        for (auto &s : steps) {
            if (s.name == step) {
                s.run = [] { throw std::runtime_error("step failed"); };
                replaced = true;
            }
        }
        // Stops here if no step has the row's name.
        QVERIFY(replaced);
        QVERIFY(!shell::RunOpenSequence(steps));
        QCOMPARE((*ui)->messages, QStringList { kStartupError });
        // The options file (the last step) was not read...
        QCOMPARE(Prefs.ImgQualPop, 4);
        // ...but closing the last window still quits.
        QVERIFY(App().AutoQuit);
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    }

    // Steps before the failing one keep their effects, so the line constants and quick are set.
    // The default design never ran, so BRQscaleSize keeps the 0 from init instead of 600.
    void failureKeepsEarlierSteps()
    {
        std::vector<shell::OpenStep> steps = shell::OpenSteps();
        // Throwing an int instead of an exception object still gives exactly one message.
        steps[5].run = [] { throw 1; }; // the default design
        QVERIFY(!shell::RunOpenSequence(steps));
        QCOMPARE((*ui)->messages.count(kStartupError), 1);
        QCOMPARE(App().KCr, QStringLiteral("\r"));
        QCOMPARE(App().quick, 1);
        QCOMPARE(WaterVars.BRQscaleSize, 0);
    }

    // Stage 1 adds " Alpha n" and stage 2 adds " Beta n" after "2.10.0 ", which is why two blanks
    // appear. Stages 0 and 3 add nothing and ignore the non-release number.
    void versionString_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("nonRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("final") << 3 << 7 << "2.10.0 ";
        QTest::newRow("development") << 0 << 7 << "2.10.0 ";
        QTest::newRow("alpha") << 1 << 5 << "2.10.0  Alpha 5";
        QTest::newRow("beta") << 2 << 12 << "2.10.0  Beta 12";
    }
    void versionString()
    {
        App().MajorVersion = 2;
        App().MinorVersion = 10;
        App().BugVersion = 0;
        QFETCH(int, stage);
        QFETCH(int, nonRelease);
        App().StageCode = stage;
        App().NonReleaseVersion = nonRelease;
        QVERIFY(App().Event_Open());
        QTEST(App().CurrentVersionTesk, "expected");
    }

    // Once NewAppInstance has run, and with no open sequence, a QFileOpenEvent sent to the
    // application sets GotDropped; photo.jpg need not exist.
    void documentsHandedOver()
    {
        shell::NewAppInstance();
        QVERIFY(!App().GotDropped);
        QFileOpenEvent event(appFolder->filePath("photo.jpg"));
        QCoreApplication::sendEvent(qApp, &event);
        QVERIFY(App().GotDropped);
        QVERIFY((*ui)->messages.isEmpty());
    }
};

// The full rather than the GUI-less main, since the tests use QGuiApplication's quit setting and
// send events to qApp.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
