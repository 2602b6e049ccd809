// The saved-setups store in a temporary application folder.

#include "app/core/App.h"
#include "platform/ui/ScriptedUiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/SavedSetupsNotifier.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// Creates or truncates the file and writes the bytes; QFile flushes and closes when it goes out of
// scope. A failed open marks the test failed but returns only from this helper, so the calling
// test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds the smallest setup body, a single W1Text element ended by a carriage return, which
// matches the App().KCr that init sets. For example "logo" gives "<W1Text>logo</W1Text>\r" as
// UTF-8.
QByteArray setupWithText(const QString &text)
{
    return ("<W1Text>" + text + "</W1Text>\r").toUtf8();
}

} // namespace

// Each test runs against a fresh temporary application folder and a scripted UI whose messages
// list records what the store reports. The global WaterVars and FrameVars designs are reset before
// every test so that no design leaks between tests.
class TestSavedSetups : public QObject {
    Q_OBJECT
    std::unique_ptr<ui::ScopedScriptedUi> ui;
    // Recreated before every test and reset after it, which deletes the folder and everything the
    // test wrote into it.
    std::unique_ptr<QTemporaryDir> app;

    // Path of the saved-setups store, inside the per-test temporary application folder. Nothing
    // here creates it: a test makes it with mkpath, or lets SavedSetupsLoad make it, as
    // firstListingCreatesTheFolder shows.
    QString folder() const { return QDir(app->path()).filePath("watermark"); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }

    // The three lists run in parallel, so an index found in SavedSetupList is also used to read
    // the text and the file name. Any call that adds or removes an entry must keep all three lists
    // the same length.
    void checkPaired()
    {
        QCOMPARE(WaterVars.SavedSetupListText.size(), WaterVars.SavedSetupList.size());
        QCOMPARE(WaterVars.SavedSetupFileNames.size(), WaterVars.SavedSetupList.size());
    }

private slots:
    // The UI is created after the temporary folder because its appFolder must point at that
    // folder's path. The store then lives in "watermark" under a folder unique to this test.
    void init()
    {
        App().KCr = "\r";
        app = std::make_unique<QTemporaryDir>();
        ui = std::make_unique<ui::ScopedScriptedUi>();
        (*ui)->appFolder = app->path();
        WaterVars = WaterVarsModule();
        FrameVars = FrameVarsModule();
        App().WMfilePath.clear();
    }
    // The UI is released before the folder it points at, in the reverse of the order init used.
    void cleanup()
    {
        ui.reset();
        app.reset();
    }

    // Stale entries must be dropped even when the folder turns out to be empty. The first listing
    // creates the missing folder without showing any message.
    void firstListingCreatesTheFolder()
    {
        WaterVars.SavedSetupList = QStringList{"stale"};
        WaterVars.SavedSetupListText = QStringList{"stale"};
        WaterVars.SavedSetupsLoad();
        QVERIFY(QFileInfo(folder()).isDir());
        QVERIFY(WaterVars.SavedSetupList.isEmpty());
        QVERIFY(WaterVars.SavedSetupListText.isEmpty());
        QVERIFY((*ui)->messages.isEmpty());
    }

    // Listing keeps regular files whose names end in the extension, in any letter case, and
    // removes the whole trailing run of extensions. A folder named like a setup is skipped, and so
    // is a file with another extension. The bare name "brqss" has no dot, so it is listed as it
    // stands.
    void listingFilter()
    {
        QVERIFY(QDir().mkpath(inFolder("Folder.brqss")));
        writeFile(inFolder("Holiday.old.brqss"), setupWithText("holiday"));
        writeFile(inFolder("Logo.BRQSS"), setupWithText("logo"));
        writeFile(inFolder("notes.txt"), "x");
        writeFile(inFolder("brqss"), setupWithText("bare"));
        writeFile(inFolder("x.brqss.brqss"), setupWithText("double"));
        writeFile(inFolder(".brqss"), setupWithText("old empty name"));
        WaterVars.SavedSetupsLoad();
        checkPaired();
        QStringList names = WaterVars.SavedSetupList;
        names.sort();
        // Traced, ".brqss" lists as "", "Holiday.old.brqss" as "Holiday.old", "Logo.BRQSS" as
        // "Logo", "brqss" as "brqss" and "x.brqss.brqss" as "x". The sort puts upper case before
        // lower case.
        QCOMPARE(names, (QStringList{"", "Holiday.old", "Logo", "brqss", "x"}));
        // The text stored at the same index as a name is the file's raw contents, so this checks
        // that the parallel lists line up.
        const int logo = WaterVars.SavedSetupList.indexOf("Logo");
        QCOMPARE(WaterVars.SavedSetupListText.at(logo), QString(setupWithText("logo")));
        // Listing twice gives the same lists.
        const QStringList first = WaterVars.SavedSetupList, firstTexts = WaterVars.SavedSetupListText;
        WaterVars.SavedSetupsLoad();
        QCOMPARE(WaterVars.SavedSetupList, first);
        QCOMPARE(WaterVars.SavedSetupListText, firstTexts);
    }

    // Each row is a file whose listed name differs from its file name in some way. Loading and
    // deleting by the listed name must still reach that exact file.
    void everyListedEntryLoadsAndDeletes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper-case extension") << "Logo.BRQSS" << "Logo";
        QTest::newRow("double extension") << "x.brqss.brqss" << "x";
        QTest::newRow("old empty name") << ".brqss" << "";
        QTest::newRow("plain") << "Holiday.brqss" << "Holiday";
    }
    // A second file is present so that deleting must remove one entry, not clear the whole list.
    void everyListedEntryLoadsAndDeletes()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QVERIFY(QDir().mkpath(folder()));
        writeFile(inFolder(file), setupWithText("from " + file));
        writeFile(inFolder("Other.brqss"), setupWithText("other"));
        WaterVars.SavedSetupsLoad();
        QVERIFY(WaterVars.SavedSetupList.contains(name));
        WaterVars.SavedSetupsLoadIndividual(name);
        QCOMPARE(WaterVars.W1Text, "from " + file);
        // The recorded path is the real file on disk, with the extension as it is spelled there:
        // "Logo.BRQSS", not a rebuilt "Logo.brqss".
        QCOMPARE(App().WMfilePath, inFolder(file));
        WaterVars.SavedSetupsDeleteIndividual(name);
        QVERIFY(!QFile::exists(inFolder(file)));
        QCOMPARE(WaterVars.SavedSetupList, QStringList{"Other"});
        checkPaired();
        // Every step succeeds, so the UI receives no message.
        QVERIFY((*ui)->messages.isEmpty());
    }

    // The listing runs first, which creates the folder and leaves the three lists empty.
    void saveWritesTheDesignAndReplaces()
    {
        WaterVars.SavedSetupsLoad();
        WaterVars.W1Text = "first";
        QVERIFY(WaterVars.SavedSetupsSave("Holiday"));
        QCOMPARE(App().WMfilePath, inFolder("Holiday.brqss"));
        QCOMPARE(WaterVars.SavedSetupList, QStringList{"Holiday"});
        checkPaired();
        WaterVars.W1Text = "second";
        // Saving under an existing name replaces its entry, so the list still holds one name, and
        // the stored text now follows the new design.
        QVERIFY(WaterVars.SavedSetupsSave("Holiday"));
        QCOMPARE(WaterVars.SavedSetupList, QStringList{"Holiday"});
        QVERIFY(WaterVars.SavedSetupListText.at(0).contains("<W1Text>second</W1Text>"));
        WaterVars.W1Text = "changed";
        WaterVars.SavedSetupsLoadIndividual("Holiday");
        QCOMPARE(WaterVars.W1Text, QString("second"));

        // A name with the extension writes that file.
        QVERIFY(WaterVars.SavedSetupsSave("Trip.brqss"));
        // A name that already carries the extension is not given a second one.
        QVERIFY(QFile::exists(inFolder("Trip.brqss")));
        QVERIFY(!QFile::exists(inFolder("Trip.brqss.brqss")));
        checkPaired();
        // Nothing but the setup files is left behind.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        WaterVars.SavedSetupsLoad();
        QStringList names = WaterVars.SavedSetupList;
        names.sort();
        QCOMPARE(names, (QStringList{"Holiday", "Trip"}));
    }

    // Names up to the file system's 255 bytes, extension included, save and
    // save again over themselves.
    void longNamesSaveAndReplace_data()
    {
        QTest::addColumn<QString>("name");
        // 249 bytes plus the 6 bytes of ".brqss" makes 255.
        QTest::newRow("249 ASCII bytes") << QString(249, QLatin1Char('n'));
        // U+6C34 takes 3 bytes in UTF-8, so 83 characters make 249 bytes, and 255 with the
        // extension.
        QTest::newRow("83 CJK characters, 249 bytes") << QString(83, QChar(0x6C34));
    }
    void longNamesSaveAndReplace()
    {
        QFETCH(QString, name);
        // This guards the row data itself: the file name must land exactly on 255 bytes.
        QCOMPARE(WaterVarsModule::SavedSetupFileName(name).toUtf8().size(), 255);
        WaterVars.SavedSetupsLoad();
        // The second save writes over a file that already has the longest allowed name.
        for (const char *text : {"first", "second"}) {
            WaterVars.W1Text = text;
            QVERIFY2(WaterVars.SavedSetupsSave(name), text);
        }
        QVERIFY((*ui)->messages.isEmpty());
        WaterVars.W1Text = "changed";
        WaterVars.SavedSetupsLoadIndividual(name);
        QCOMPARE(WaterVars.W1Text, QString("second"));
        // Only the one setup file is left in the folder after the replacing save.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{WaterVarsModule::SavedSetupFileName(name)});
    }

    // The rows cover names that are empty, that hold a path separator, that are or start with a
    // dot, that climb out of the folder, or that hold control characters.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("leading dot") << ".hidden";
        QTest::newRow("bare extension") << ".brqss";
        QTest::newRow("escape up") << "../escape";
        QTest::newRow("newline") << "two\nlines";
        QTest::newRow("nul") << QString("a") + QChar(0) + "b";
        QTest::newRow("tab") << "a\tb";
    }
    // A refused name shows exactly the message SavedSetupNameError gives for it. The path of the
    // last setup stays as it was, and nothing is written inside the folder or beside it.
    void refusedNames()
    {
        QFETCH(QString, name);
        WaterVars.SavedSetupsLoad();
        App().WMfilePath = "/before";
        QVERIFY(!WaterVars.SavedSetupsSave(name));
        QCOMPARE((*ui)->messages.size(), 1);
        QCOMPARE((*ui)->messages.first(), WaterVarsModule::SavedSetupNameError(name));
        // The message is checked to be non-empty, so that the comparison above cannot pass by two
        // empty strings matching.
        QVERIFY(!(*ui)->messages.first().isEmpty());
        QCOMPARE(App().WMfilePath, QString("/before"));
        QVERIFY(WaterVars.SavedSetupList.isEmpty());
        QVERIFY(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // The application folder holds only "watermark", so "../escape" created nothing one level
        // up.
        QVERIFY(QDir(app->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"watermark"});
    }

    // An empty error string means the name is accepted. Spaces, non-ASCII letters and dots inside
    // a name, doubled ones included, are all allowed.
    void acceptedNames()
    {
        for (const QString &name : {"Holiday 2026", "Ünïcødé", "a.b", "x..y"})
            QVERIFY2(WaterVarsModule::SavedSetupNameError(name).isEmpty(), qPrintable(name));
    }

    // A folder sitting at the target file path makes the write fail. The caller gets false and a
    // fixed message, and neither the last path nor the list changes.
    void failedWriteChangesNothing()
    {
        WaterVars.SavedSetupsLoad();
        QVERIFY(QDir().mkpath(inFolder("Busy.brqss"))); // a folder where the file should go
        App().WMfilePath = "/before";
        QVERIFY(!WaterVars.SavedSetupsSave("Busy"));
        QCOMPARE((*ui)->messages, QStringList{"error in WaterVars.savedsetupsSave"});
        QCOMPARE(App().WMfilePath, QString("/before"));
        QVERIFY(WaterVars.SavedSetupList.isEmpty());
    }

    // A plain file already sits at the folder's path, so the folder cannot be made. Listing stops
    // with a fixed message and keeps the lists it had.
    void folderThatCannotBeMade()
    {
        writeFile(folder(), "a plain file named watermark");
        WaterVars.SavedSetupList = QStringList{"kept"};
        WaterVars.SavedSetupListText = QStringList{"kept"};
        WaterVars.SavedSetupsLoad();
        QCOMPARE((*ui)->messages,
                 QStringList{"unable to open watermark folder, make sure writeable,  aborting"});
        QCOMPARE(WaterVars.SavedSetupList, QStringList{"kept"});
    }

    // Loading or deleting a name that is not there is silent and changes nothing.
    void missingNamesChangeNothing()
    {
        WaterVars.SavedSetupsLoad();
        WaterVars.W1Text = "mine";
        App().WMfilePath = "/before";
        WaterVars.SavedSetupsLoadIndividual("Nope");
        WaterVars.SavedSetupsDeleteIndividual("Nope");
        QCOMPARE(WaterVars.W1Text, QString("mine"));
        QCOMPARE(App().WMfilePath, QString("/before"));
        QVERIFY((*ui)->messages.isEmpty());
    }

    // Removing write permission from the folder stops files inside it from being unlinked, while
    // the file itself can still be read. Root ignores those permissions, so the test is skipped
    // for root.
    void failedDeleteIsReported()
    {
        if (geteuid() == 0)
            QSKIP("root can delete from a read-only folder");
        QVERIFY(QDir().mkpath(folder()));
        writeFile(inFolder("Locked.brqss"), setupWithText("locked"));
        WaterVars.SavedSetupsLoad();
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
        WaterVars.SavedSetupsDeleteIndividual("Locked");
        // Permissions are restored before any check, so a failing comparison cannot return early
        // and leave a folder that QTemporaryDir is unable to delete.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE((*ui)->messages.size(), 1);
        // The failure is reported once, naming the setup, and the entry stays listed because the
        // file is still there.
        QVERIFY((*ui)->messages.first().contains("Locked"));
        QCOMPARE(WaterVars.SavedSetupList, QStringList{"Locked"});
    }

    // The answers the designer's dialogs rely on: which file a name writes,
    // whether it exists, and a signal for every change of the folder.
    void namesFilesAndChangeSignal()
    {
        // The extension is added unless the name already ends in it, in any letter case. In "a.b"
        // the suffix ".b" is not the extension, so the name becomes "a.b.brqss".
        QCOMPARE(WaterVarsModule::SavedSetupFileName("Trip"), QString("Trip.brqss"));
        QCOMPARE(WaterVarsModule::SavedSetupFileName("Trip.BRQSS"), QString("Trip.BRQSS"));
        QCOMPARE(WaterVarsModule::SavedSetupFileName("a.b"), QString("a.b.brqss"));
        // The spy listens to the process-wide notifier instance, so it also sees changes that
        // other objects make.
        QSignalSpy changed(&SavedSetupsNotifier::instance(), &SavedSetupsNotifier::changed);
        WaterVars.SavedSetupsLoad();
        QVERIFY(!WaterVarsModule::SavedSetupExists("Trip"));
        QVERIFY(WaterVars.SavedSetupsSave("Trip"));
        QVERIFY(WaterVarsModule::SavedSetupExists("Trip"));
        QVERIFY(WaterVarsModule::SavedSetupExists("Trip.brqss"));
        QVERIFY(!WaterVars.SavedSetupsSave("a/b")); // refused: no signal
        QVERIFY(!WaterVars.SavedSetupsDeleteIndividual("Nope"));
        QVERIFY(WaterVars.SavedSetupsDeleteIndividual("Trip"));
        QVERIFY(!WaterVarsModule::SavedSetupExists("Trip"));
        // Only the successful save and the successful delete signal. The refused save and the
        // delete of a missing name send nothing, and each signal carries the name as the caller
        // gave it.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QString("Trip"));
        QCOMPARE(changed.at(1).at(0).toString(), QString("Trip"));
    }

    // A setup that cannot be read changes neither the design nor the path of
    // the setup last saved or loaded, and says so to its caller.
    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder named like a setup") << "folder";
        QTest::newRow("link to a folder") << "link";
    }
    // The rows cover a missing file, a folder named like a setup, and a symbolic link to the
    // application folder named like a setup. Each one is a name that cannot be read as a setup
    // file.
    void failedLoadChangesNothing()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(folder()));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(inFolder("Broken.brqss")));
        if (kind == "link")
            QVERIFY(QFile::link(app->path(), inFolder("Broken.brqss")));
        writeFile(inFolder("Good.brqss"), setupWithText("good"));
        WaterVars.SavedSetupsLoad();
        WaterVars.W1Text = "mine";
        App().WMfilePath = "/before";
        // A failed load says so through its return value alone; no message is shown, as the last
        // check confirms.
        QVERIFY(!WaterVars.SavedSetupsLoadIndividual("Broken"));
        QCOMPARE(WaterVars.W1Text, QString("mine"));
        QCOMPARE(App().WMfilePath, QString("/before"));
        // A good setup loaded right after the failure still works and records its own path.
        QVERIFY(WaterVars.SavedSetupsLoadIndividual("Good"));
        QCOMPARE(WaterVars.W1Text, QString("good"));
        QCOMPARE(App().WMfilePath, inFolder("Good.brqss"));
        QVERIFY((*ui)->messages.isEmpty());
    }

    // The file is left with write permission only, so opening it for reading fails for a user
    // other than root.
    void unreadableSetupChangesNothing()
    {
        if (geteuid() == 0)
            QSKIP("root reads a file without read permission");
        QVERIFY(QDir().mkpath(folder()));
        writeFile(inFolder("Locked.brqss"), setupWithText("locked"));
        QFile::setPermissions(inFolder("Locked.brqss"), QFile::WriteOwner);
        WaterVars.W1Text = "mine";
        App().WMfilePath = "/before";
        // The load is called without listing the folder first, and it must still fail without
        // touching the design or the last path.
        QVERIFY(!WaterVars.SavedSetupsLoadIndividual("Locked"));
        QCOMPARE(WaterVars.W1Text, QString("mine"));
        QCOMPARE(App().WMfilePath, QString("/before"));
    }
};

// Builds a main that runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestSavedSetups)
#include "test_savedsetups.moc"
