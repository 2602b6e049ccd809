// The name dialog and the setup manager over the saved-setups store, in a
// temporary application folder with scripted answers.

#include "app/core/App.h"
#include "designer/SavedSetupSave.h"
#include "designer/SavedSetupWin.h"
#include "platform/ui/ScriptedUiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using ui::PromptAnswer;

namespace {

// Runs act once the dialog's modal loop runs; returns ShowModal's result. A
// dialog that act leaves open (a failed check) is closed so that nothing hangs.
template <class Dialog, class Act> auto runModal(Dialog *d, Act act)
{
    // The zero-delay timer fires only once the event loop inside ShowModal is running, so act sees
    // a shown dialog; tying it to d drops the call if d is destroyed first.
    QTimer::singleShot(0, d, [d, act] {
        // The QPointer turns null if act destroys the dialog, so the visibility check below never
        // touches a deleted object.
        QPointer<Dialog> guard(d);
        act(d);
        // Closing ends the modal loop, so ShowModal returns even when a QVERIFY inside act
        // returned from the lambda early.
        if (guard && guard->isVisible())
            guard->close();
    });
    // The return type follows ShowModal: bool for the name dialog, Outcome for the manager, as the
    // tests below use them.
    return d->ShowModal();
}

} // namespace

class TestSetupDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<ui::ScopedScriptedUi> ui;

    // Expected file paths are built from the same folder the store writes to, so comparisons hold
    // whatever the temporary application folder is.
    QString folder() const { return WaterVarsModule::WatermarkFolderPath(); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }
    // A missing or unreadable file gives an empty string, so a contains() check fails instead of
    // the test crashing.
    QString fileText(const QString &name) const
    {
        QFile f(inFolder(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Unlike a plain write, this leaves WaterVars.W1Text set to text and App().WMfilePath pointing
    // at the file just saved, which later checks rely on.
    void saveSetup(const QString &name, const QString &text)
    {
        WaterVars.W1Text = text;
        // A failing QVERIFY here returns only from this helper, not from the calling test.
        QVERIFY(WaterVars.SavedSetupsSave(name));
    }

private slots:
    // Every test starts from fresh scripted answers, default-constructed WaterVars and FrameVars,
    // and no last setup path, so nothing carries over between tests.
    void init()
    {
        App().KCr = "\r";
        App().kBreak = "/";
        ui = std::make_unique<ui::ScopedScriptedUi>();
        WaterVars = WaterVarsModule();
        FrameVars = FrameVarsModule();
        App().WMfilePath.clear();
    }
    void cleanup()
    {
        // Deleting the singletons makes the next instance() build a new dialog; the dialogs are
        // deleted before the scripted UI is reset.
        delete SavedSetupSave::instance();
        delete SavedSetupWin::instance();
        ui.reset();
    }

    // The prefilled name is the last path's file name without its final extension: "a.b.brqss"
    // gives "a.b", a name without a dot stays as it is, and an empty path gives an empty name.
    void prefillFromTheLastSetup_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing yet") << ""
                                     << "";
        QTest::newRow("plain") << "/app/watermark/Logo.brqss"
                               << "Logo";
        QTest::newRow("inner dots") << "/app/watermark/a.b.brqss"
                                    << "a.b";
        QTest::newRow("no extension") << "/app/watermark/Logo"
                                      << "Logo";
    }
    void prefillFromTheLastSetup()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        App().WMfilePath = path;
        // LoadSaved reads App().WMfilePath; the manager, first created two lines below, must show
        // the same name in its add field.
        SavedSetupSave::instance()->LoadSaved();
        QCOMPARE(SavedSetupSave::instance()->EditField1->text(), name);
        QCOMPARE(SavedSetupWin::instance()->SSAddText->text(), name);
    }

    // A refused name keeps the dialog open with the store's message; the next
    // name is written and closes it.
    void nameDialogRefusesThenSaves()
    {
        WaterVars.W1Text = "design";
        SavedSetupSave *d = SavedSetupSave::instance();
        QCOMPARE(d->windowTitle(), QString("Save Watermark Setup"));
        QVERIFY(d->PushButton1->isDefault());
        bool stayedOpen = false;
        // The first click is refused, so the dialog stays open and records one message; the second
        // click writes "Studio" and closes the dialog, so ShowModal returns true.
        const bool written = runModal(d, [&](SavedSetupSave *d) {
            d->EditField1->setText("../escape");
            d->PushButton1->click();
            stayedOpen = d->isVisible();
            d->EditField1->setText("Studio");
            d->PushButton1->click();
        });
        QVERIFY(stayedOpen);
        QVERIFY(written);
        // Exactly one message was shown, and its text is the store's own error for the refused
        // name.
        QCOMPARE((*ui)->messages, QStringList { WaterVarsModule::SavedSetupNameError("../escape") });
        QVERIFY(fileText("Studio.brqss").contains("<W1Text>design</W1Text>"));
        QCOMPARE(App().WMfilePath, inFolder("Studio.brqss"));
        // The refused name must not have written anything one folder up.
        QVERIFY(!QFile::exists(QDir(QDir(folder()).filePath("..")).filePath("escape.brqss")));
    }

    // Replacing an existing setup is asked first; declining keeps the old file
    // and the dialog.
    void nameDialogAsksBeforeReplacing()
    {
        // The existing file makes "Studio" a replacement; the queued Cancel answers the first
        // prompt and Action answers the second.
        saveSetup("Studio", "old");
        WaterVars.W1Text = "new";
        (*ui)->promptAnswers.enqueue(PromptAnswer::Cancel);
        (*ui)->promptAnswers.enqueue(PromptAnswer::Action);
        bool stayedOpen = false;
        QString afterDecline;
        const bool written = runModal(SavedSetupSave::instance(), [&](SavedSetupSave *d) {
            d->EditField1->setText("Studio");
            d->PushButton1->click();
            stayedOpen = d->isVisible();
            afterDecline = fileText("Studio.brqss");
            d->PushButton1->click();
        });
        QVERIFY(stayedOpen);
        QVERIFY(afterDecline.contains("<W1Text>old</W1Text>"));
        QVERIFY(written);
        QVERIFY(fileText("Studio.brqss").contains("<W1Text>new</W1Text>"));
        // One prompt per click on an existing name, naming it in quotes; the later save under a
        // new name must leave the count at two.
        QCOMPARE((*ui)->prompts.size(), 2);
        QVERIFY((*ui)->prompts.first().message.contains("\"Studio\""));
        // A new name asks nothing.
        runModal(SavedSetupSave::instance(), [](SavedSetupSave *d) {
            d->EditField1->setText("Other");
            d->PushButton1->click();
        });
        QCOMPARE((*ui)->prompts.size(), 2);
    }

    // PushButton2 cancels, so ShowModal returns false and no file appears.
    void nameDialogCancelWritesNothing()
    {
        const bool written = runModal(SavedSetupSave::instance(), [](SavedSetupSave *d) {
            d->EditField1->setText("Studio");
            d->PushButton2->click();
        });
        QVERIFY(!written);
        QVERIFY(!QFile::exists(inFolder("Studio.brqss")));
        // instance() here gives a dialog that is not shown.
        QVERIFY(!SavedSetupSave::instance()->isVisible()); // a fresh one
    }

    void managerLists()
    {
        saveSetup("A", "a");
        saveSetup("B", "b");
        SavedSetupWin *m = SavedSetupWin::instance();
        QCOMPARE(m->windowTitle(), QString("Saved Setups"));
        // Both lists hold the two saved setups with the first entry selected, and the add field is
        // prefilled from the path of the last save, "B".
        QCOMPARE(m->SSLoadPop->count(), 2);
        QCOMPARE(m->SSDeletePop->count(), 2);
        QCOMPARE(m->SSLoadPop->currentIndex(), 0);
        QCOMPARE(m->SSDeletePop->currentIndex(), 0);
        QCOMPARE(m->SSAddText->text(), QString("B")); // the setup saved last
    }

    void managerLoads()
    {
        saveSetup("A", "a");
        saveSetup("B", "b");
        WaterVars.W1Text = "mine";
        // Loading "A" replaces the unsaved "mine" with A's text and makes A's file the last setup
        // path.
        const SavedSetupWin::Outcome done = runModal(SavedSetupWin::instance(), [](SavedSetupWin *m) {
            m->SSLoadPop->setCurrentIndex(m->SSLoadPop->findText("A"));
            m->SSLoadButton->click();
        });
        QVERIFY(done.loaded);
        QCOMPARE(WaterVars.W1Text, QString("a"));
        QCOMPARE(App().WMfilePath, inFolder("A.brqss"));
    }

    // A setup deleted behind the manager's back: the load is reported, the
    // manager stays open, the design and the last setup's path stay.
    void managerFailedLoad()
    {
        saveSetup("A", "a");
        saveSetup("B", "b");
        WaterVars.W1Text = "mine";
        bool stayedOpen = false;
        const SavedSetupWin::Outcome done = runModal(SavedSetupWin::instance(), [&](SavedSetupWin *m) {
            // The file is removed after the manager has built its lists, so "A" is still listed
            // when Load is clicked.
            QVERIFY(QFile::remove(inFolder("A.brqss")));
            m->SSLoadPop->setCurrentIndex(m->SSLoadPop->findText("A"));
            m->SSLoadButton->click();
            stayedOpen = m->isVisible();
            // PushButton1 closes the manager after the failed load has left it open.
            m->PushButton1->click();
        });
        QVERIFY(stayedOpen);
        QVERIFY(!done.loaded);
        QCOMPARE((*ui)->messages, QStringList { "The saved setup \"A\" could not be loaded." });
        QCOMPARE(WaterVars.W1Text, QString("mine"));
        // The last setup path stays at "B", set by the last saveSetup call.
        QCOMPARE(App().WMfilePath, inFolder("B.brqss"));
    }

    // Add copies the controls into the design only once the name passed and a
    // replacement was agreed to, then writes it.
    void managerAdds()
    {
        saveSetup("A", "a");
        WaterVars.W1Text = "design";
        // copies counts calls to the CopyControlsIntoDesign hook, which is replaced inside the
        // modal so it applies to this manager.
        int copies = 0;
        (*ui)->promptAnswers.enqueue(PromptAnswer::Cancel);
        (*ui)->promptAnswers.enqueue(PromptAnswer::Action);
        const SavedSetupWin::Outcome done = runModal(SavedSetupWin::instance(), [&](SavedSetupWin *m) {
            m->CopyControlsIntoDesign = [&] {
                ++copies;
                WaterVars.W1Text = "from the controls";
                return true;
            };
            // The refused name shows a message and asks nothing; the first click on "A" uses the
            // queued Cancel and the click after it uses Action.
            m->SSAddText->setText("a/b"); // refused
            m->SSAddButton->click();
            m->SSAddText->setText("A"); // exists: declined
            m->SSAddButton->click();
            QCOMPARE(copies, 0);
            QVERIFY(m->isVisible());
            m->SSAddButton->click(); // exists: agreed
        });
        // Only the agreed add copied the controls and wrote A's file, and the outcome reports a
        // change without a load.
        QVERIFY(done.changed && !done.loaded);
        QCOMPARE(copies, 1);
        QVERIFY(fileText("A.brqss").contains("<W1Text>from the controls</W1Text>"));
        QCOMPARE((*ui)->messages, QStringList { WaterVarsModule::SavedSetupNameError("a/b") });
    }

    void managerDeletesAfterAsking()
    {
        saveSetup("A", "a");
        saveSetup("B", "b");
        (*ui)->promptAnswers.enqueue(PromptAnswer::Cancel);
        (*ui)->promptAnswers.enqueue(PromptAnswer::Action);
        // listedAfterDecline holds the list size after the declined delete, which must still be
        // two.
        int listedAfterDecline = 0;
        const SavedSetupWin::Outcome done = runModal(SavedSetupWin::instance(), [&](SavedSetupWin *m) {
            m->SSDeletePop->setCurrentIndex(m->SSDeletePop->findText("A"));
            m->SSDeleteButton->click();
            listedAfterDecline = m->SSDeletePop->count();
            m->SSDeletePop->setCurrentIndex(m->SSDeletePop->findText("A"));
            m->SSDeleteButton->click();
            QVERIFY(m->isVisible());
            // After the agreed delete, both lists drop "A" while the manager stays open.
            QCOMPARE(m->SSLoadPop->count(), 1);
            QCOMPARE(m->SSDeletePop->itemText(0), QString("B"));
            m->PushButton1->click();
        });
        QCOMPARE(listedAfterDecline, 2);
        QVERIFY(done.changed && !done.loaded);
        QVERIFY(!QFile::exists(inFolder("A.brqss")));
        QVERIFY(QFile::exists(inFolder("B.brqss")));
        QCOMPARE((*ui)->prompts.size(), 2);
        QVERIFY((*ui)->prompts.first().message.contains("\"A\""));
    }

    // With an empty store, Load and Delete do nothing: no message, no prompt, and an outcome with
    // neither flag set.
    void managerWithoutSetups()
    {
        const SavedSetupWin::Outcome done = runModal(SavedSetupWin::instance(), [](SavedSetupWin *m) {
            QCOMPARE(m->SSLoadPop->count(), 0);
            m->SSLoadButton->click();
            m->SSDeleteButton->click();
            QVERIFY(m->isVisible());
            m->PushButton1->click();
        });
        QVERIFY(!done.loaded && !done.changed);
        QVERIFY((*ui)->messages.isEmpty());
        QVERIFY((*ui)->prompts.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSetupDialogs)
#include "test_setup_dialogs.moc"
