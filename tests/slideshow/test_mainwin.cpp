// The main window as a user meets it: start-up state, options, tabs and side
// pane, the update prompt, the log, hints and resizing.

#include "app/core/App.h"
#include "app/core/FileTypes.h"
#include "info/InfoWindows.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "slideshow/TabPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

// Every test takes the window from MainWin2::instance() in init and deletes it in cleanup, so each
// one sees the start-up state checked in startState.
class TestMainWin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startState();
    void updatePrompt_data();
    void updatePrompt();
    void updatePromptFiresOnceAfterTwoSeconds();
    void movieSizes();
    void backgroundColour();
    void tabsAndSidePane();
    void log();
    void logKeepsNoUndoHistory();
    void hints();
    void resizeFollowsAnchors();
    void drops();

private:
    MainWin2 *w = nullptr;
    std::unique_ptr<ui::ScopedScriptedUi> scripted;
    // Update windows are top-level widgets of their own, so they are searched among all of them;
    // cleanup closes them so one test's prompt cannot count in the next test.
    bool updateWindowShown() const
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<CheckUpdateWin *>(t) && t->isVisible())
                return true;
        return false;
    }
};

void TestMainWin::init()
{
    scripted = std::make_unique<ui::ScopedScriptedUi>();
    // Set before instance() builds the window, whose version label shows the string as it is,
    // trailing blank included.
    App().CurrentVersionTesk = QStringLiteral("1.0.0 ");
    w = MainWin2::instance();
    w->Timer1->stop(); // tests that want the prompt call it themselves
}

void TestMainWin::cleanup()
{
    // existing() does not create a window, so cleanup never builds one just to delete it.
    delete MainWin2::existing();
    // The update window is not closed with the main window, so it is closed here.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<CheckUpdateWin *>(t))
            t->close();
    scripted.reset();
}

void TestMainWin::startState()
{
    QCOMPARE(MainWin2::instance(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Trelvane by Tesk Design[*]")); // [*]: the modified mark
    QCOMPARE(w->LocalEffects.size(), 14);
    // LocalEffects runs parallel to the popup entries: the shown CrossFade stands for the code
    // "dslv".
    QCOMPARE(w->LocalEffects[w->EffectPopup->currentIndex()], QStringLiteral("dslv"));
    QCOMPARE(w->EffectPopup->currentText(), QStringLiteral("CrossFade"));
    QCOMPARE(w->VersionText->text(), QStringLiteral("Version 1.0.0 "));
    QCOMPARE(w->widthfield->text(), QStringLiteral("800"));
    QCOMPARE(w->heightfield->text(), QStringLiteral("600"));
    QVERIFY(w->widthfield->isHidden() && w->heightfield->isHidden() && w->fImageWMsettings->isHidden());
    QVERIFY(w->bar->isHidden() && w->ChasingArrows1->isHidden());
    QCOMPARE(w->ShowDurationText->text(), QStringLiteral("5.0"));
    QCOMPARE(w->FadeDurtationText->text(), QStringLiteral("1.0"));
    QCOMPARE(w->MsgText->text(), QStringLiteral("..."));
    QCOMPARE(w->TabPanel1->Value(), 0);
    // The side pane starts on page 3 even though tab 0 is shown; tabsAndSidePane shows how it
    // follows the tabs afterwards.
    QCOMPARE(w->LogPreviewPagePanel1->Value(), 3);
    QVERIFY(w->LogPreviewBevel[0]->isChecked() && !w->LogPreviewBevel[1]->isChecked());
    QVERIFY(w->SizeRadio[1]->isChecked());
    QVERIFY(!w->cwidthText->isEnabled() && !w->ctext1->isEnabled());
    QCOMPARE(w->BackgroundColorBox->FillColor(), QColor(Qt::black));
    QCOMPARE(w->ImageBox->columnCount(), 4);
    QVERIFY(w->ImageBox->isColumnHidden(3));
    QCOMPARE(w->AudioBox->horizontalHeaderItem(2)->text(), QStringLiteral("Start"));
    QVERIFY(w->acceptDrops());
    QVERIFY(w->CreateButton->isEnabled());
    // resizeFollowsAnchors grows this 788 x 700 area by 100 x 80, to 888 x 780.
    QCOMPARE(w->centralWidget()->size(), QSize(788, 700));
}

// Only a file whose content is "0" followed by a line end (LF, CR or CRLF) stops the prompt. A
// missing or empty file, "0 " with a blank, or "1" all prompt.
void TestMainWin::updatePrompt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("no file") << QByteArray() << false << true;
    QTest::newRow("0") << QByteArray("0\n") << true << false;
    QTest::newRow("0 with CR") << QByteArray("0\r") << true << false;
    QTest::newRow("0 with CRLF") << QByteArray("0\r\n") << true << false;
    QTest::newRow("empty file") << QByteArray() << true << true;
    QTest::newRow("0 and blank") << QByteArray("0 ") << true << true;
    QTest::newRow("1") << QByteArray("1\n") << true << true;
}

void TestMainWin::updatePrompt()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(bool, prompt);
    if (exists) {
        // The file is written in the scripted application folder before the timer action reads it.
        QFile f(QDir((*scripted)->applicationFolder()).filePath("AutoUpdate"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Called directly instead of waiting for the timer. In every row the action leaves the timer
    // stopped and shows no message.
    w->Timer1_Action();
    QCOMPARE(updateWindowShown(), prompt);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY((*scripted)->messages.isEmpty());
}

void TestMainWin::updatePromptFiresOnceAfterTwoSeconds()
{
    QDir((*scripted)->applicationFolder()).mkdir("AutoUpdate"); // a folder cannot be read
    w->Timer1->start();
    QCOMPARE(w->Timer1->interval(), 2000);
    // Waits up to 4000 ms, twice the interval. A folder in place of the file produces the error
    // message instead of the prompt.
    QTRY_COMPARE_WITH_TIMEOUT((*scripted)->messages, QStringList { "error in Timer1" }, 4000);
    QVERIFY(!updateWindowShown());
    // Stopped after its first firing, so the error is not repeated every two seconds.
    QVERIFY(!w->Timer1->isActive());
}

void TestMainWin::movieSizes()
{
    // Rows follow the radio buttons 0 to 2. The order 0, 2, 1 makes every click change the size
    // and ends on the default 800 x 600. The custom fields stay disabled for every preset.
    const QString expected[3][2] = { { "1024", "768" }, { "800", "600" }, { "320", "240" } };
    for (int i : { 0, 2, 1 }) {
        w->SizeRadio[i]->click();
        QCOMPARE(w->widthfield->text(), expected[i][0]);
        QCOMPARE(w->heightfield->text(), expected[i][1]);
        for (QWidget *c :
            std::initializer_list<QWidget *> { w->ctext1, w->ctext2, w->cwidthText, w->cHeightText })
            QVERIFY(!c->isEnabled());
    }
    w->cwidthText->setText("640"); // typed while another size is chosen: copied all the same
    QCOMPARE(w->widthfield->text(), QStringLiteral("640"));
    w->SizeRadio[1]->click();
    // Choosing the custom size enables its fields, and the width 640 comes back from cwidthText
    // after the preset had set 800.
    w->SizeRadio[3]->click();
    for (QWidget *c :
        std::initializer_list<QWidget *> { w->ctext1, w->ctext2, w->cwidthText, w->cHeightText })
        QVERIFY(c->isEnabled());
    QCOMPARE(w->widthfield->text(), QStringLiteral("640"));
    QCOMPARE(w->heightfield->text(), QStringLiteral("600"));
    w->cwidthText->clear();
    // Typing updates the width just as setText does.
    QTest::keyClicks(w->cwidthText, "1280");
    QCOMPARE(w->widthfield->text(), QStringLiteral("1280"));
    // The height is copied without any check, letters included.
    w->cHeightText->setText("abc");
    QCOMPARE(w->heightfield->text(), QStringLiteral("abc"));
}

void TestMainWin::backgroundColour()
{
    (*scripted)->colorAnswers.enqueue(QColor(10, 20, 30));
    // The queued colour answers this click's picker.
    w->BackGroundButtonButton->click();
    QCOMPARE(w->BackgroundColorBox->FillColor(), QColor(10, 20, 30));
    // A chosen colour clears the status line and leaves the busy arrows hidden.
    QCOMPARE(w->MsgText->text(), QString());
    QVERIFY(w->ChasingArrows1->isHidden());
    // Cancelling the picker keeps the colour.
    w->MsgText->setText("kept");
    (*scripted)->colorAnswers.enqueue(std::nullopt);
    w->BackGroundButtonButton->click();
    QCOMPARE(w->BackgroundColorBox->FillColor(), QColor(10, 20, 30));
    // Both openings are counted, the cancelled one included.
    QCOMPARE((*scripted)->dialogTitles.size(), 2);
    // Each opening starts from the colour in use.
    QCOMPARE((*scripted)->colorInitials, (QList<QColor> { Qt::black, QColor(10, 20, 30) }));
}

void TestMainWin::tabsAndSidePane()
{
    auto side = [this] { return w->LogPreviewPagePanel1->Value(); };
    // The side pane follows the tab: tab 1 gives page 0 (the player), tab 2 gives page 1, and the
    // second bevel switches to page 2.
    w->TabPanel1->tabs->setCurrentIndex(1);
    QCOMPARE(side(), 0);
    QVERIFY(w->MoviePlayer1->isVisible());
    w->TabPanel1->tabs->setCurrentIndex(2);
    QCOMPARE(side(), 1);
    QVERIFY(!w->MoviePlayer1->isVisibleTo(w));
    QVERIFY(w->ImageBox->isVisible() && !w->AudioBox->isVisible());
    w->LogPreviewBevel[1]->click();
    QCOMPARE(side(), 2);
    QVERIFY(!w->LogPreviewBevel[0]->isChecked() && w->LogPreviewBevel[1]->isChecked());
    w->LogPreviewBevel[1]->click(); // stays down, nothing changes
    QVERIFY(w->LogPreviewBevel[1]->isChecked());
    QCOMPARE(side(), 2);
    // Options gives page 3, and its Preview bevel gives page 1. On tab 1 the Preview bevel goes
    // back to page 0.
    w->TabPanel1->tabs->setCurrentIndex(3);
    QCOMPARE(side(), 3);
    w->LogPreviewBevel[0]->click(); // Preview on Options shows the picture preview
    QCOMPARE(side(), 1);
    w->TabPanel1->tabs->setCurrentIndex(1);
    w->LogPreviewBevel[1]->click();
    w->LogPreviewBevel[0]->click();
    QCOMPARE(side(), 0);
    w->TabPanel1->tabs->setCurrentIndex(2);
    w->MainBevel[3]->click(); // the advanced button goes to Options
    QCOMPARE(w->TabPanel1->Value(), 3);
    QCOMPARE(side(), 3);
    QVERIFY(!w->MoviePlayer1->isVisibleTo(w));
    QVERIFY(w->SizeRadio[0]->isVisible());
}

void TestMainWin::log()
{
    (*scripted)->clock = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7));
    // The same line twice gives two log lines; nothing is merged.
    w->AddToQue("Started");
    w->AddToQue("Started");
    (*scripted)->clock = QDateTime(QDate(2026, 12, 3), QTime(17, 4, 9));
    w->AddToQue("End images");
    QCOMPARE(w->QueField->toPlainText().split('\n'),
        QStringList({ "3/14  9:5:7  Started", "3/14  9:5:7  Started", "12/3  17:4:9  End images" }));
    QCOMPARE(w->MsgText->text(), QStringLiteral("End images"));
    // Return presses Create; with no pictures that is one log line.
    QTest::keyClick(w, Qt::Key_Return);
    // The new line takes the clock set last.
    QCOMPARE(w->QueField->toPlainText().split('\n').last(), QStringLiteral("12/3  17:4:9  No images loaded"));
}

// The log only grows: the lines it is given leave no undo steps behind, and
// undo takes none of them away.
void TestMainWin::logKeepsNoUndoHistory()
{
    // AddToQue is called a hundred times, and none of those lines leaves an undo step.
    for (int i = 0; i < 100; ++i)
        w->AddToQue(QStringLiteral("Picture %1 added").arg(i));
    QCOMPARE(w->QueField->document()->availableUndoSteps(), 0);
    const QString lines = w->QueField->toPlainText();
    w->QueField->undo();
    QCOMPARE(w->QueField->toPlainText(), lines);
}

void TestMainWin::hints()
{
    // Enter and Leave are sent straight to the widget, so hints can be tested without a mouse.
    auto enter = [](QWidget *c) {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(c, &e);
    };
    auto leave = [](QWidget *c) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(c, &e);
    };
    enter(w->SaveButton);
    QCOMPARE(w->MsgText->text(), QStringLiteral("Save your movie settings"));
    leave(w->SaveButton);
    QCOMPARE(w->MsgText->text(), QString());
    w->MsgText->setText("status");
    // Neither of these widgets sets a hint, so the status text is kept.
    enter(w->ImageBlankButton);
    enter(w->ShowDurationText);
    QCOMPARE(w->MsgText->text(), QStringLiteral("status"));
    const QList<QPair<QWidget *, QString>> some {
        { w->CreateButton, "Create your movie" },
        { w->MainBevel[3], "Configure options" },
        { w->EffectPopup, "Select the effect to use between frames" },
        { w->BackgroundColorBox, "The background color for the sides of images" },
        { w->AudioDuplicateButton, "Duplicate audio" },
        { w->FadeDurtationText, "Enter the amount of time for the fade to take place between frames" },
    };
    for (const auto &[c, text] : some) {
        enter(c);
        QCOMPARE(w->MsgText->text(), text);
        leave(c);
        QCOMPARE(w->MsgText->text(), QString());
    }
    // Only a non-empty hint is required here; its wording is not pinned.
    enter(w->BevelButton1);
    QVERIFY(!w->MsgText->text().isEmpty());
}

void TestMainWin::resizeFollowsAnchors()
{
    // Pending layout events are handled before any position is read.
    QApplication::processEvents();
    // Positions are mapped into central-widget coordinates, so all the rectangles compare in one
    // frame.
    auto at = [this](QWidget *c) { return QRect(c->mapTo(w->centralWidget(), QPoint(0, 0)), c->size()); };
    w->TabPanel1->tabs->setCurrentIndex(2);
    QApplication::processEvents();
    const QRect imageBox = at(w->ImageBox), watermarks = at(w->WatermarkBox), create = at(w->CreateButton),
                msg = at(w->MsgText), logo = at(w->Canvas1), side = at(w->LogPreviewPagePanel1),
                removeButton = at(w->ImgRemoveButton), bar = w->bar->geometry(), tool = at(w->NewButton);
    // Absolute positions, so the layout at start-up is pinned as well as its changes.
    QCOMPARE(imageBox, QRect(20, 89, 359, 502));
    QCOMPARE(create, QRect(677, 655, 100, 20));
    const QSize grow(100, 80);
    w->resize(w->size() + grow);
    // QTRY is used because the new size reaches the central widget only through events.
    QTRY_COMPARE(w->centralWidget()->size(), QSize(888, 780));
    QApplication::processEvents();
    // Each widget keeps its anchors: the image list grows both ways, the watermark box moves right
    // and grows taller, Create and the side pane move right and down, the remove button and the
    // bar only move down, the logo only moves right, and the status text and tool button stay put.
    QCOMPARE(at(w->ImageBox), imageBox.adjusted(0, 0, 100, 80));
    QCOMPARE(at(w->WatermarkBox), watermarks.adjusted(100, 0, 100, 80));
    QCOMPARE(at(w->CreateButton), create.translated(100, 80));
    QCOMPARE(at(w->LogPreviewPagePanel1), side.translated(100, 80));
    QCOMPARE(at(w->ImgRemoveButton), removeButton.translated(0, 80));
    QCOMPARE(w->bar->geometry(), bar.translated(0, 80));
    QCOMPARE(at(w->Canvas1), logo.translated(100, 0));
    QCOMPARE(at(w->MsgText), msg);
    QCOMPARE(at(w->NewButton), tool);
    // Never smaller than 740 x 675.
    w->resize(200, 200);
    QApplication::processEvents();
    QVERIFY(w->centralWidget()->width() >= 740 && w->centralWidget()->height() >= 675);
}

void TestMainWin::drops()
{
    // File types are set up before the drop checks.
    FileTypes::Initialize();
    QTemporaryDir dir;
    for (const char *name : { "a.jpg", "b.TIFF", "notes.txt", "song.mp3" }) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(w->acceptedDropTypes,
        QStringList({ "special/folder", "image/jpeg", "image/gif", "image/png", "image/tiff" }));
    // An empty name stands for the folder itself. The event starts out not accepted, so only the
    // window's own handling can accept it.
    auto accepted = [this, &dir](const QStringList &names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &n : names)
            urls << QUrl::fromLocalFile(n.isEmpty() ? dir.path() : dir.filePath(n));
        data.setUrls(urls);
        QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        e.setAccepted(false);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    QVERIFY(accepted({ "a.jpg" }));
    QVERIFY(accepted({ "b.TIFF" }));
    QVERIFY(accepted({ "" })); // a folder
    // One accepted file among others is enough for the whole drop.
    QVERIFY(accepted({ "notes.txt", "a.jpg" }));
    QVERIFY(!accepted({ "notes.txt" }));
    // mp3 is not among acceptedDropTypes, so a drop of only sound files is refused.
    QVERIFY(!accepted({ "song.mp3" }));
}

QTEST_MAIN(TestMainWin)
#include "test_mainwin.moc"
