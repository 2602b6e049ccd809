// The audio list of the main window: adding files and folders, duplicating
// and removing rows, and the audio page with its player, "Use current",
// Save, Cancel and the unsaved-edit prompt.

#include "ListsFixtures.h"

#include "slideshow/BusyWheel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QToolButton>

using fixtures::FakePlayer;
using fixtures::WindowFixture;
using ui::PromptAnswer;

// Each test gets a fresh window through init, shown on the audio page with a fake player, plus a
// "sounds" folder under the run's temporary folder for the WAV files it writes. Cleanup deletes
// the window again.
class TestAudioList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addFiles();
    void addFolder();
    void folderButton();
    void folderButtonLoadsPage_data();
    void folderButtonLoadsPage();
    void duplicateAndRemove();
    void removeLeavesNoSelection();
    void rowClickAndUseCurrent();
    void rowClickPrompt_data();
    void rowClickPrompt();
    void failedRowClick_data();
    void failedRowClick();
    void multimediaPlayer();
    void playWithoutOutputDevice();

private:
    // Owns the window. Resetting it deletes the window and puts back the audio player factory that
    // was in place before the fixture was built.
    std::unique_ptr<WindowFixture> fx;
    // Borrowed from fx. It is cleared in cleanup so that no test can reach a window that has
    // already been deleted.
    MainWin2 *w = nullptr;
    QDir sounds;

    // Writes a mono 16-bit tone at 8000 Hz and returns its absolute path; the same name overwrites
    // the old file. The default 2 seconds gives 16000 frames, which is 32000 data bytes. A failed
    // write stops the whole run, because the tests that follow would mean nothing.
    QString wav(const QString &name, double seconds = 2.0)
    {
        const QString path = sounds.filePath(name);
        if (!fixtures::writeWav(path, seconds))
            qFatal("fixture not written");
        return path;
    }
    // Row i gets the file s<i>.wav and the duration 10+i, so with n = 2 column 1 reads "10", "11";
    // the tests below count on these numbers. The row index equals i only when the list starts
    // empty.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            w->AddFileAudio(FolderItem(wav(QStringLiteral("s%1.wav").arg(i))));
            w->AudioBox->SetCell(i, 1, QStringLiteral("%1").arg(10 + i));
        }
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < w->AudioBox->ListCount(); ++r)
            out << w->AudioBox->Cell(r, c);
        return out;
    }
    // The cast holds only because the fixture's factory builds a FakePlayer for the window.
    FakePlayer *player() const { return static_cast<FakePlayer *>(w->audioPlayer()); }
    ui::ScriptedUiServices &ui() { return *fx->ui; }
};

// The fixture must come before open(): its constructor installs the fake player factory that the
// window uses when it creates its player. nextPosition is static, so it is reset here to stop one
// test's position leaking into the next.
void TestAudioList::init()
{
    fx = std::make_unique<WindowFixture>();
    sounds.setPath(QDir(fx->tempFolder()).filePath("sounds"));
    QDir().mkpath(sounds.path());
    w = fx->open();
    w->TabPanel1->setValue(1);
    FakePlayer::nextPosition = 0;
}

void TestAudioList::cleanup()
{
    fx.reset();
    w = nullptr;
}

void TestAudioList::addFiles()
{
    addRows(1);
    w->AudioBox->selectRow(0);
    // The scripted file dialog takes this answer when the button opens it, so the answer must be
    // queued before the click.
    ui().openFileAnswers.enqueue(wav("b.wav"));
    w->AudioIndividualButton->click();
    QCOMPARE(column(0), (QStringList { "s0.wav", "b.wav" }));
    QCOMPARE(w->AudioBox->Cell(1, 1), QStringLiteral("*"));
    QCOMPARE(w->AudioBox->Cell(1, 2), QStringLiteral("*"));
    QCOMPARE(w->AudioBox->CellTag(1, 0).value<FolderItem>().AbsolutePath(), sounds.filePath("b.wav"));
    QCOMPARE(w->AudioBox->ListIndex(), 0);
    QCOMPARE(ui().dialogTitles.last(), QStringLiteral("Select an audio file"));

    fx->clearLog();
    fixtures::writeText(sounds.filePath("notes.txt"), "words");
    w->AddFileAudio(FolderItem(sounds.filePath("notes.txt"))); // looked at, refused
    w->AddFileAudio(FolderItem(sounds.filePath("missing.wav"))); // not even looked at
    QCOMPARE(w->AudioBox->ListCount(), 2);
    QCOMPARE(fx->logMessages(), QStringList { "adding audio file" });
    w->AudioIndividualButton->click(); // cancelled
    QCOMPARE(w->AudioBox->ListCount(), 2);
    QVERIFY(w->ChasingArrows1->isHidden());
    QCOMPARE(w->MsgText->text(), QString());
    QVERIFY(ui().messages.isEmpty());
}

// The folder holds a subfolder, hidden entries, a text file and a link back to the folder itself.
// The expected column lists the subfolder's file first and skips the hidden ones. The log records
// only two folders entered, so the loop link is not followed. It also records three files looked
// at, while only two rows result.
void TestAudioList::addFolder()
{
    wav("b.wav");
    wav(".hidden.wav");
    QDir().mkpath(sounds.filePath("a_sub"));
    QDir().mkpath(sounds.filePath(".hidden_sub"));
    fixtures::writeWav(sounds.filePath("a_sub/inner.wav"), 1);
    fixtures::writeWav(sounds.filePath(".hidden_sub/x.wav"), 1);
    fixtures::writeText(sounds.filePath("c.txt"), "x");
    QVERIFY(QFile::link(sounds.path(), sounds.filePath("loop")));
    w->AddFolderAudio(FolderItem(sounds.path()));
    QCOMPARE(column(0), (QStringList { "inner.wav", "b.wav" }));
    QCOMPARE(fx->logMessages(),
        (QStringList { "adding audio folder", "adding audio folder", "adding audio file", "adding audio file",
            "adding audio file" }));
    QVERIFY(ui().messages.isEmpty());
}

// No folder answer is queued, so the dialog comes back empty.
void TestAudioList::folderButton()
{
    addRows(2);
    w->AudioFolderButton->click(); // cancelled: the first row is selected all the same
    QCOMPARE(w->AudioBox->ListCount(), 2);
    QCOMPARE(w->AudioBox->ListIndex(), 0);
    QVERIFY(w->ChasingArrows1->isHidden());
    QCOMPARE(ui().dialogTitles.size(), 1);
    QVERIFY(ui().messages.isEmpty());
}

void TestAudioList::folderButtonLoadsPage_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("pageDuration");
    // Row 1 of two is loaded by a click; the folder button then wants row 0.
    QTest::newRow("folder added") << true << false << 0 << "10";
    QTest::newRow("dialog cancelled") << false << false << 0 << "10";
    // An unsaved edit keeps its row selected.
    QTest::newRow("folder added, edit pending") << true << true << 1 << "7";
}

// Worked through: with no edit pending, the folder button reselects row 0, so the page shows "10"
// and Save writes "10" back into row 0, leaving "10", "11". With an edit pending, row 1 keeps the
// page's "7" and Save writes it there, giving "10", "7".
void TestAudioList::folderButtonLoadsPage()
{
    QFETCH(bool, add);
    QFETCH(bool, pending);
    QFETCH(int, selectedAfter);
    addRows(2);
    WindowFixture::clickRow(w->AudioBox, 1);
    if (pending)
        w->fAudioDuration->setText("7");
    // The added folder lies outside "sounds", so adding it brings in exactly one new row, m.wav.
    const QDir more(QDir(fx->tempFolder()).filePath("more"));
    QDir().mkpath(more.path());
    fixtures::writeWav(more.filePath("m.wav"), 1);
    if (add)
        ui().folderAnswers.enqueue(more.path());
    fx->clearLog();
    w->AudioFolderButton->click();
    QCOMPARE(fx->logMessages(),
        (add ? QStringList { "adding audio folder", "adding audio file" } : QStringList {}));
    QVERIFY(ui().messages.isEmpty());
    QCOMPARE(w->AudioBox->ListCount(), add ? 3 : 2);
    QCOMPARE(w->AudioBox->ListIndex(), selectedAfter);
    QTEST(w->fAudioDuration->text(), "pageDuration");
    QCOMPARE(w->PreviewAudioISDirty, pending);
    // A snapshot of the page, including the file the fake player was given. The click further down
    // must reproduce it exactly.
    const QStringList page { w->fAudioFileName->text(), w->fAudioDuration->text(), w->fAudioStart->text(),
        w->fAudioTotalLendth->text(), player()->file };
    QCOMPARE(page[0], w->AudioBox->Cell(selectedAfter, 0));

    // Save writes the page into the selected row only.
    QStringList durations = column(1);
    durations[selectedAfter] = page[1];
    w->PreviewAudioSaveButton->click();
    QCOMPARE(column(1), durations);
    QCOMPARE(column(1).mid(0, 2), (QStringList { QStringLiteral("10"), pending ? "7" : "11" }));

    // The page is what a click on the row shows.
    WindowFixture::clickRow(w->AudioBox, selectedAfter);
    // No prompt, because Save has just cleared the unsaved-edit flag.
    QVERIFY(ui().prompts.isEmpty());
    QCOMPARE((QStringList { w->fAudioFileName->text(), w->fAudioDuration->text(), w->fAudioStart->text(),
                 w->fAudioTotalLendth->text(), player()->file }),
        page);
}

// With nothing selected, Duplicate and Remove both leave the three rows alone. A duplicate is
// appended at the end, so the copy of row 1 becomes row 3, and the selection stays on the
// original.
void TestAudioList::duplicateAndRemove()
{
    addRows(3);
    w->AudioDuplicateButton->click(); // none selected: nothing
    w->audioRemoveButton->click();
    QCOMPARE(w->AudioBox->ListCount(), 3);
    // A start value that differs from the new-row "*" shows that column 2 is copied as well.
    w->AudioBox->SetCell(1, 2, "4.5");
    w->AudioBox->selectRow(1);
    w->AudioDuplicateButton->click();
    QCOMPARE(w->AudioBox->ListCount(), 4);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(w->AudioBox->Cell(3, c), w->AudioBox->Cell(1, c));
    QCOMPARE(w->AudioBox->CellTag(3, 0).value<FolderItem>(), w->AudioBox->CellTag(1, 0).value<FolderItem>());
    QCOMPARE(w->AudioBox->ListIndex(), 1);
    QVERIFY(w->ChasingArrows1->isHidden());
}

// Removing the selected row leaves nothing selected. The page still holds the removed row's values
// and its unsaved flag, so the following Save has no row to write into and column 1 stays "10",
// "12".
void TestAudioList::removeLeavesNoSelection()
{
    addRows(3);
    WindowFixture::clickRow(w->AudioBox, 1);
    w->fAudioDuration->setText("99");
    w->audioRemoveButton->click();
    QCOMPARE(column(0), (QStringList { "s0.wav", "s2.wav" }));
    QCOMPARE(w->AudioBox->ListIndex(), -1);
    QCOMPARE(w->fAudioFileName->text(), QStringLiteral("s1.wav")); // the page as it was
    QVERIFY(w->PreviewAudioISDirty);
    w->PreviewAudioSaveButton->click(); // no row selected: nothing is written
    QCOMPARE(column(1), (QStringList { "10", "12" }));
    QVERIFY(w->PreviewAudioISDirty);
}

void TestAudioList::rowClickAndUseCurrent()
{
    // "Use current" before any row was loaded does nothing.
    w->PreviewAudioStartButton->click();
    w->PreviewAudioDurationButton->click();
    QVERIFY(w->fAudioStart->text().isEmpty() && !w->PreviewAudioISDirty);

    addRows(2);
    WindowFixture::clickRow(w->AudioBox, 1);
    QCOMPARE(w->AudioBox->ListIndex(), 1);
    QCOMPARE(w->fAudioFileName->text(), QStringLiteral("s1.wav"));
    QCOMPARE(w->fAudioDuration->text(), QStringLiteral("11"));
    QCOMPARE(w->fAudioStart->text(), QStringLiteral("*"));
    // "2" is the length in seconds of the default file that wav() writes.
    QCOMPARE(w->fAudioTotalLendth->text(), QStringLiteral("2"));
    QCOMPARE(player()->file, sounds.filePath("s1.wav"));
    QCOMPARE(w->MoviePlayer1->width(), 190);
    QVERIFY(!w->PreviewAudioISDirty && !w->isWindowModified());

    // With the fake position at 0.5, Start takes 0.5 and Duration takes 1.5, which is the 2-second
    // length less 0.5. The new values stay on the page and mark it and the window as modified.
    FakePlayer::nextPosition = 0.5;
    w->PreviewAudioStartButton->click();
    w->PreviewAudioDurationButton->click();
    QCOMPARE(w->fAudioStart->text(), QStringLiteral("0.5"));
    QCOMPARE(w->fAudioDuration->text(), QStringLiteral("1.5"));
    QVERIFY(w->PreviewAudioISDirty && w->isWindowModified());
    QCOMPARE(w->AudioBox->Cell(1, 2), QStringLiteral("*")); // the row waits for Save
    // Cancel reloads the row's own values, so the start goes back to "*".
    w->PreviewAudioCancelButton->click();
    QCOMPARE(w->fAudioStart->text(), QStringLiteral("*"));
    QVERIFY(!w->PreviewAudioISDirty);

    w->fAudioDuration->setText("abc"); // never refused
    w->fAudioStart->setText("0.5");
    w->PreviewAudioSaveButton->click();
    QCOMPARE(w->AudioBox->Cell(1, 1), QStringLiteral("abc"));
    QCOMPARE(w->AudioBox->Cell(1, 2), QStringLiteral("0.5"));
    QVERIFY(!w->PreviewAudioISDirty && !w->isWindowModified());
    QVERIFY(ui().messages.isEmpty());
}

// Worked through: "Save" writes the pending "7" into row 0 and then loads row 1, whose duration is
// "11". "Dont Save" drops the edit. "Cancel" keeps row 0 selected with "7" still pending. The
// answer -1 is never read, because no prompt comes up.
void TestAudioList::rowClickPrompt_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("row0Duration");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("pageDuration");
    QTest::addColumn<bool>("pendingAfter");
    QTest::newRow("no pending edit") << false << -1 << "10" << 1 << "11" << false;
    QTest::newRow("pending, Save") << true << int(PromptAnswer::Action) << "7" << 1 << "11" << false;
    QTest::newRow("pending, Dont Save") << true << int(PromptAnswer::Alternate) << "10" << 1 << "11" << false;
    QTest::newRow("pending, Cancel") << true << int(PromptAnswer::Cancel) << "10" << 0 << "7" << true;
}

// The prompt is asked during the second click, so its answer has to be queued before that click.
void TestAudioList::rowClickPrompt()
{
    QFETCH(bool, pending);
    QFETCH(int, answer);
    addRows(2);
    WindowFixture::clickRow(w->AudioBox, 0);
    if (pending) {
        w->fAudioDuration->setText("7");
        ui().promptAnswers.enqueue(PromptAnswer(answer));
    }
    WindowFixture::clickRow(w->AudioBox, 1);
    QCOMPARE(ui().prompts.size(), pending ? 1 : 0);
    if (pending) {
        QCOMPARE(ui().prompts[0].message, QStringLiteral("Do you want to save changes to the Audio?"));
        QCOMPARE(ui().prompts[0].actionCaption, QStringLiteral("Save"));
        QCOMPARE(ui().prompts[0].alternateCaption, QStringLiteral("Dont Save"));
    }
    QTEST(w->AudioBox->Cell(0, 1), "row0Duration");
    QTEST(w->AudioBox->ListIndex(), "selected");
    QTEST(w->fAudioDuration->text(), "pageDuration");
    QTEST(w->PreviewAudioISDirty, "pendingAfter");
    QTEST(w->isWindowModified(), "pendingAfter");
}

// Three ways in which row 1's file becomes unusable: removed from disk, overwritten with text, or
// its file tag cleared.
void TestAudioList::failedRowClick_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("file deleted") << "delete";
    QTest::newRow("not sound any more") << "garble";
    QTest::newRow("row without a file") << "untag";
}

// Row 0 is clicked first so that the page and the player already hold another file. The checks
// below then show that none of row 0's values survive the failed load of row 1.
void TestAudioList::failedRowClick()
{
    QFETCH(QString, damage);
    addRows(2);
    // The path is read before the damage, because "untag" clears the very tag it comes from.
    const QString broken = w->AudioBox->CellTag(1, 0).value<FolderItem>().AbsolutePath();
    if (damage == "delete")
        QFile::remove(broken);
    else if (damage == "garble")
        fixtures::writeText(broken, "no sound here");
    else
        w->AudioBox->SetCellTag(1, 0, QVariant());
    WindowFixture::clickRow(w->AudioBox, 0);
    WindowFixture::clickRow(w->AudioBox, 1);
    QCOMPARE(ui().messages, QStringList { "error in AudioBox.Celcllick" });
    QCOMPARE(w->AudioBox->ListIndex(), 1);
    // The page shows the clicked row's own values and no other file's.
    QCOMPARE(w->fAudioFileName->text(), QStringLiteral("s1.wav"));
    QCOMPARE(w->fAudioDuration->text(), QStringLiteral("11"));
    QVERIFY(w->fAudioTotalLendth->text().isEmpty());
    QVERIFY(!player()->hasMovie());
    QVERIFY(!w->PreviewAudioISDirty && !w->isWindowModified());
    w->PreviewAudioStartButton->click();
    QCOMPARE(w->fAudioStart->text(), QStringLiteral("*"));
}

// Setting a null factory makes NewAudioPlayer build the program's own player;
// SetAudioPlayerFactory returns the factory it replaced. The fake one is put back at once, so the
// state left by init holds again for the fixture's destructor.
void TestAudioList::multimediaPlayer()
{
    // The program's own player: a controller in the given widget, a file
    // loaded without opening a sound device until it plays.
    const AudioPlayerFactory fake = SetAudioPlayerFactory(nullptr);
    QWidget holder;
    holder.resize(190, 26);
    std::unique_ptr<AudioPlayer> real = NewAudioPlayer(&holder);
    SetAudioPlayerFactory(fake);
    QVERIFY(!real->hasMovie());
    const QList<QToolButton *> buttons = holder.findChildren<QToolButton *>();
    // The controller puts three tool buttons into the holder. The first stays disabled until a
    // file is set and is disabled again once the file is cleared.
    QCOMPARE(buttons.size(), 3);
    QVERIFY(!buttons[0]->isEnabled());
    real->setFile(wav("p.wav"));
    QVERIFY(real->hasMovie());
    QVERIFY(buttons[0]->isEnabled());
    QCOMPARE(real->position(), 0.0);
    real->setFile(QString());
    QVERIFY(!real->hasMovie());
}

// The device check counts how often it is asked and reports that no device exists.
void TestAudioList::playWithoutOutputDevice()
{
    // A machine without an audio output: Play and the step buttons open no
    // media player (whose sound thread would crash) and say so once.
    QWidget holder;
    int asked = 0;
    std::unique_ptr<AudioPlayer> real = NewMultimediaPlayer(&holder, [&] {
        ++asked;
        return false;
    });
    real->setFile(wav("p.wav"));
    QToolButton *play = holder.findChild<QToolButton *>(QStringLiteral("play"));
    QVERIFY(play && play->isEnabled());
    // Every button is clicked once and then Play again, so the check runs at least twice. The
    // message must still appear only once and no QMediaPlayer must be created, while the file
    // stays loaded.
    for (QToolButton *b : holder.findChildren<QToolButton *>())
        b->click();
    play->click();
    QVERIFY(asked >= 2);
    QCOMPARE(ui().messages, QStringList { "No audio output device was found: the audio cannot be played." });
    QVERIFY(holder.findChildren<QMediaPlayer *>().isEmpty());
    QVERIFY(real->hasMovie());
    QCOMPARE(real->position(), 0.0);
}

// Builds the application object and runs every private slot, each wrapped in init and cleanup.
QTEST_MAIN(TestAudioList)
#include "test_audio_list.moc"
