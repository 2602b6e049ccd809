// The picture list of the main window as a user works it: adding files,
// folders, drops and colour slides, duplicating and removing, editing a row
// on the preview page with the unsaved-edit prompt, the watermark list, the
// preview, and saving and loading the movie-settings file.

#include "ListsFixtures.h"
#include "tests/support/TestTools.h"

#include "slideshow/BusyWheel.h"
#include "slideshow/MovieSettingsFile.h"
#include "slideshow/ListRows.h"
#include "slideshow/RowEditing.h"
#include "slideshow/WatermarkList.h"

#include "platform/ui/QtUiServices.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QMimeData>
#include <QPushButton>

using fixtures::WindowFixture;
using ui::PromptAnswer;

class TestPictureList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void folderWalk();
    void newRowTakesSelectedSetup();
    void duplicateAndRemove_data();
    void duplicateAndRemove();
    void buttonsSelectRows();
    void severalFilesInQtsDialog();
    void selectionMovesWithPage_data();
    void selectionMovesWithPage();
    void colourSlides();
    void colourSlideUnwritable();
    void drops();
    void rowClickPrompt_data();
    void rowClickPrompt();
    void pendingClickOnSelectedRow();
    void failedRowClickClearsPage_data();
    void failedRowClickClearsPage();
    void pageSaveAndCancel();
    void watermarkRowsAndPainting();
    void watermarkClickIsPendingEdit();
    void noPhantomEdits();
    void watermarkKeysActAsClicks();
    void preview();
    void previewUpright();
    void settingsFileRoundTrip();
    void settingsFileDialogs();
    void settingsFileRefusesRowsItCannotHold();
    void settingsFileLongCells_data();
    void settingsFileLongCells();
    void fileNewClearsPreviews();

private:
    std::unique_ptr<WindowFixture> fx;
    MainWin2 *w = nullptr;
    QString pics; // a folder of pictures for the test

    QString picture(const QString &name, const QColor &c = Qt::red, int width = 64, int height = 48)
    {
        const QString path = QDir(pics).filePath(name);
        if (!fixtures::writeImage(path, width, height, c))
            qFatal("fixture not written");
        return path;
    }
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            w->AddFileImage(FolderItem(picture(QStringLiteral("p%1.png").arg(i))));
            w->ImageBox->SetCell(i, 1, QStringLiteral("d%1").arg(i));
        }
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < w->ImageBox->ListCount(); ++r)
            out << w->ImageBox->Cell(r, c);
        return out;
    }
    ui::ScriptedUiServices &ui() { return *fx->ui; }
};

void TestPictureList::init()
{
    fx = std::make_unique<WindowFixture>();
    pics = QDir(fx->tempFolder()).filePath("pictures");
    QDir().mkpath(pics);
}

void TestPictureList::cleanup()
{
    fx.reset();
    w = nullptr;
}

void TestPictureList::folderWalk()
{
    w = fx->open();
    const QDir root(QDir(fx->tempFolder()).filePath("shoot"));
    QDir().mkpath(root.filePath("b_sub"));
    QDir().mkpath(root.filePath(".hidden_sub"));
    fixtures::writeImage(root.filePath("a.jpg"), 40, 30, Qt::red);
    fixtures::writeImage(root.filePath("c.png"), 40, 30, Qt::green);
    fixtures::writeImage(root.filePath(".hidden.jpg"), 40, 30, Qt::blue);
    QVERIFY(testtools::makeImage(root.filePath("b_sub/inner.gif"), 40, 30, "xc:blue"));
    fixtures::writeImage(root.filePath(".hidden_sub/x.png"), 40, 30, Qt::blue);
    fixtures::writeText(root.filePath("notes.txt"), "not a picture");
    QVERIFY(QFile::link(root.path(), root.filePath("loop"))); // a folder that contains itself
    QVERIFY(QFile::link(root.filePath("a.jpg"), root.filePath("z_link.jpg")));

    w->AddFolderImage(FolderItem(root.path()));
    QCOMPARE(column(0), (QStringList { "a.jpg", "inner.gif", "c.png", "z_link.jpg" }));
    QCOMPARE(fx->logMessages(),
        (QStringList { "adding image folder", "adding image file", "adding image folder", "adding image file",
            "adding image file", "adding image file", "adding image file" }));
    QCOMPARE(w->ImageBox->CellTag(1, 0).value<FolderItem>().AbsolutePath(), root.filePath("b_sub/inner.gif"));
    QVERIFY(ui().messages.isEmpty());
    QCOMPARE(w->ImageBox->ListIndex(), -1); // a walk leaves the selection alone
}

void TestPictureList::newRowTakesSelectedSetup()
{
    fixtures::saveSetup("first", "One");
    fixtures::saveSetup("second", "Two");
    fixtures::saveSetup("third", "Three");
    w = fx->open();
    QCOMPARE(w->WatermarkBox->ListCount(), 3);
    QCOMPARE(w->WatermarkBox->ListIndex(), 0);
    const QString text0 = WaterVars.SavedSetupListText[0];
    const QString text2 = WaterVars.SavedSetupListText[2];
    QVERIFY(text0 != text2);

    const QString file = picture("a.png");
    w->AddFileImage(FolderItem(file));
    w->AddFileImage(FolderItem(file)); // the same file twice: two rows
    QCOMPARE(column(3), (QStringList { text0, text0 }));
    w->WatermarkBox->selectRow(2);
    QCOMPARE(w->ImageBox->Cell(0, 3), text0); // rows keep their copy
    w->AddFileImage(FolderItem(file));
    QCOMPARE(w->ImageBox->Cell(2, 3), text2);

    // No watermark row selected: a whole row with an empty setup, no message.
    w->WatermarkBox->clearSelection();
    w->AddFileImage(FolderItem(file));
    QCOMPARE(w->ImageBox->ListCount(), 4);
    QCOMPARE(w->ImageBox->Cell(3, 0), QStringLiteral("a.png"));
    QCOMPARE(w->ImageBox->Cell(3, 3), QString());
    QCOMPARE(w->ImageBox->CellTag(3, 0).value<FolderItem>().AbsolutePath(), file);
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::duplicateAndRemove_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("duplicate second of five")
        << "duplicate" << 5 << 1 << QStringList { "p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p1.png" }
        << 5;
    QTest::newRow("duplicate, none selected")
        << "duplicate" << 2 << -1 << QStringList { "p0.png", "p1.png" } << -1;
    QTest::newRow("remove middle selects last")
        << "remove" << 3 << 1 << QStringList { "p0.png", "p2.png" } << 1;
    QTest::newRow("remove only row") << "remove" << 1 << 0 << QStringList {} << -1;
    QTest::newRow("remove, none selected") << "remove" << 2 << -1 << QStringList { "p0.png", "p1.png" } << -1;
}

void TestPictureList::duplicateAndRemove()
{
    QFETCH(QString, button);
    QFETCH(int, rows);
    QFETCH(int, selected);
    w = fx->open();
    addRows(rows);
    if (selected >= 0)
        w->ImageBox->selectRow(selected);
    w->setWindowModified(true);
    w->MsgText->setText("status");
    (button == "duplicate" ? w->ImgDuplicateButton : w->ImgRemoveButton)->click();
    QTEST(column(0), "names");
    QTEST(w->ImageBox->ListIndex(), "selectedAfter");
    if (button == "duplicate" && selected >= 0) {
        const int copy = w->ImageBox->ListCount() - 1;
        for (int c = 0; c < 4; ++c)
            QCOMPARE(w->ImageBox->Cell(copy, c), w->ImageBox->Cell(selected, c));
        QCOMPARE(w->ImageBox->CellTag(copy, 0).value<FolderItem>(),
            w->ImageBox->CellTag(selected, 0).value<FolderItem>());
    }
    if (button == "remove" && selected >= 0) {
        QVERIFY(!w->PreviewIMGISDirty && !w->isWindowModified());
        QVERIFY(QFile::exists(QDir(pics).filePath("p0.png"))); // files are never touched
    }
    // Nothing selected: nothing happens at all.
    QCOMPARE(w->MsgText->text(), selected >= 0 ? QString() : QStringLiteral("status"));
    QVERIFY(w->ChasingArrows1->isHidden());
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::buttonsSelectRows()
{
    w = fx->open();
    addRows(2);
    const QDir more(QDir(fx->tempFolder()).filePath("more"));
    QDir().mkpath(more.path());
    fixtures::writeImage(more.filePath("m.png"), 30, 30, Qt::blue);

    ui().folderAnswers.enqueue(more.path());
    w->ImgFolderButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 3);
    QCOMPARE(w->ImageBox->ListIndex(), 0); // the first row of the whole list
    QVERIFY(w->fImageCanvas->backdrop()); // and its preview

    ui().openFilesAnswers.enqueue({ more.filePath("m.png") });
    w->ImgIndividualButton->click();
    QCOMPARE(w->ImageBox->ListIndex(), 3);
    QCOMPARE(ui().dialogTitles.last(), QStringLiteral("Select an image file"));

    // Not a picture: no row, the last row is selected all the same.
    fixtures::writeText(more.filePath("t.txt"), "text");
    w->ImageBox->selectRow(0);
    ui().openFilesAnswers.enqueue({ more.filePath("t.txt") });
    w->ImgIndividualButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 4);
    QCOMPARE(w->ImageBox->ListIndex(), 3);

    // Several files chosen at once: each is added, in the order the dialog
    // hands them over, and the last row is selected; a file that has gone is
    // left out.
    fixtures::writeImage(more.filePath("n.png"), 30, 30, Qt::green);
    ui().openFilesAnswers.enqueue({ more.filePath("n.png"), more.filePath("gone.png"), more.filePath("t.txt"),
        more.filePath("m.png") });
    w->ImgIndividualButton->click();
    QCOMPARE(column(0).mid(4), (QStringList { "n.png", "m.png" }));
    QCOMPARE(w->ImageBox->ListIndex(), 5);
    QCOMPARE(w->fImageFileName->text(), QStringLiteral("m.png"));
    ui().openFilesAnswers.enqueue({ more.filePath("gone.png") });
    w->ImgIndividualButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 6);
    QCOMPARE(w->ImageBox->ListIndex(), 5);

    // Cancelled dialogs add nothing.
    w->ImgIndividualButton->click();
    w->ImgFolderButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 6);
    QVERIFY(w->ChasingArrows1->isHidden());
    QCOMPARE(w->MsgText->text(), QString());
    QVERIFY(ui().messages.isEmpty());

    // The row selected has lost its file: the page is cleared as for a
    // failed click, without the click's message.
    QFile::remove(QDir(pics).filePath("p0.png"));
    ui().folderAnswers.enqueue(more.path());
    w->ImgFolderButton->click();
    QCOMPARE(w->ImageBox->ListIndex(), 0);
    QCOMPARE(w->fImageFileName->text(), QStringLiteral("p0.png"));
    QVERIFY(w->fImageDesc1->text().isEmpty() && !w->PreviewIMGSaveButton->isEnabled());
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::severalFilesInQtsDialog()
{
    // The program's own dialog service: Qt's file dialog. Chosen c, a, b in that
    // order, the files are handed over in the order of the dialog's listing once
    // it has refreshed that listing (here because a file appeared in the folder),
    // by name: the rows come out a, b, c.
    w = fx->open();
    const QDir folder(QDir(fx->tempFolder()).filePath("chosen"));
    QVERIFY(QDir().mkpath(folder.path()));
    for (const char *name : { "a.jpg", "b.jpg", "c.jpg" })
        QVERIFY(fixtures::writeImage(folder.filePath(name), 40, 30, Qt::red));
    ui::QtUiServices qt;
    ui::UiServices *scripted = ui::installUi(&qt);
    const auto restore = qScopeGuard([&] { ui::installUi(scripted); });
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Whatever happens below, the dialog is closed again.
        const auto close = qScopeGuard([&] {
            if (dialog->isVisible())
                dialog->reject();
        });
        dialog->setDirectory(folder.path());
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(list);
        const auto item = [&](const QString &name) {
            const QAbstractItemModel *m = list->model();
            for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, list->rootIndex());
                if (i.data().toString() == name)
                    return i;
            }
            return QModelIndex();
        };
        QTRY_VERIFY(item("a.jpg").isValid() && item("b.jpg").isValid() && item("c.jpg").isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item("c.jpg")).center());
        for (const char *name : { "a.jpg", "b.jpg" })
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(item(name)).center());
        const auto names = [&] {
            QStringList out;
            for (const QString &path : dialog->selectedFiles())
                out << QFileInfo(path).fileName();
            return out;
        };
        QCOMPARE(names().size(), 3);
        QVERIFY(fixtures::writeImage(folder.filePath("d.jpg"), 40, 30, Qt::red));
        QTRY_COMPARE(names(), (QStringList { "a.jpg", "b.jpg", "c.jpg" }));
        QMetaObject::invokeMethod(dialog, "accept");
        chosen = true;
    });
    w->ImgIndividualButton->click();
    QVERIFY(chosen);
    QCOMPARE(column(0), (QStringList { "a.jpg", "b.jpg", "c.jpg" }));
    QCOMPARE(w->ImageBox->ListIndex(), 2);
}

void TestPictureList::selectionMovesWithPage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("selectedAfter");
    // Row 1 of two is loaded by a click; the operation then wants another row.
    QTest::newRow("add file") << "file" << false << 2;
    QTest::newRow("add folder") << "folder" << false << 0;
    QTest::newRow("duplicate") << "duplicate" << false << 2;
    QTest::newRow("colour slide") << "colour" << false << 2;
    QTest::newRow("remove") << "remove" << false << 0;
    // An unsaved edit keeps its row selected.
    QTest::newRow("add file, edit pending") << "file" << true << 1;
    QTest::newRow("add folder, edit pending") << "folder" << true << 1;
    QTest::newRow("duplicate, edit pending") << "duplicate" << true << 1;
    QTest::newRow("colour slide, edit pending") << "colour" << true << 1;
}

void TestPictureList::selectionMovesWithPage()
{
    QFETCH(QString, operation);
    QFETCH(bool, pending);
    QFETCH(int, selectedAfter);
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(2);
    for (int r = 0; r < 2; ++r)
        w->ImageBox->SetCell(r, 2, QStringLiteral("e%1").arg(r));
    w->ImageBox->SetCell(1, 3, "<W1Text>one</W1Text>\r");
    WindowFixture::clickRow(w->ImageBox, 1);
    if (pending)
        w->fImageDesc1->setText("pending");
    fx->clearLog();

    const QDir more(QDir(fx->tempFolder()).filePath("more"));
    QDir().mkpath(more.path());
    fixtures::writeImage(more.filePath("m.png"), 30, 20, Qt::blue);
    if (operation == "file") {
        ui().openFilesAnswers.enqueue({ more.filePath("m.png") });
        w->ImgIndividualButton->click();
    } else if (operation == "folder") {
        ui().folderAnswers.enqueue(more.path());
        w->ImgFolderButton->click();
    } else if (operation == "duplicate") {
        w->ImgDuplicateButton->click();
    } else if (operation == "colour") {
        ui().colorAnswers.enqueue(QColor(0, 128, 255));
        w->ImageBlankButton->click();
    } else {
        w->ImgRemoveButton->click();
    }
    QVERIFY(ui().messages.isEmpty());
    QCOMPARE(w->ImageBox->ListIndex(), selectedAfter);
    QCOMPARE(w->PreviewIMGISDirty, pending);
    const int sel = selectedAfter;
    if (pending) {
        QCOMPARE(w->fImageDesc1->text(), QStringLiteral("pending"));
        QCOMPARE(w->ImageBox->Cell(1, 1), QStringLiteral("d1")); // not saved yet
    } else {
        QCOMPARE(w->fImageFileName->text(), w->ImageBox->Cell(sel, 0));
        QCOMPARE(w->fImageDesc1->text(), w->ImageBox->Cell(sel, 1));
        QCOMPARE(w->fImageDesc2->text(), w->ImageBox->Cell(sel, 2));
        QCOMPARE(rowediting::ExactText(w->fImageWMsettings), w->ImageBox->Cell(sel, 3));
        QVERIFY(w->PreviewIMGSaveButton->isEnabled());
    }

    // Save writes the page into the selected row only.
    QList<QStringList> rows;
    for (int c = 0; c < 4; ++c)
        rows << column(c);
    if (pending)
        rows[1][1] = QStringLiteral("pending");
    const QStringList page { w->fImageFileName->text(), w->fImageHeightWidth->text(), w->fImageDesc1->text(),
        w->fImageDesc2->text(), rowediting::ExactText(w->fImageWMsettings) };
    w->PreviewIMGSaveButton->click();
    for (int c = 0; c < 4; ++c)
        QCOMPARE(column(c), rows[c]);
    QVERIFY(!w->PreviewIMGISDirty);
    const QImage preview = w->fImageCanvas->backdrop()->image;

    // The page and its preview are what a click on the row shows.
    WindowFixture::clickRow(w->ImageBox, sel);
    QVERIFY(ui().prompts.isEmpty());
    QCOMPARE((QStringList { w->fImageFileName->text(), w->fImageHeightWidth->text(), w->fImageDesc1->text(),
                 w->fImageDesc2->text(), rowediting::ExactText(w->fImageWMsettings) }),
        page);
    QCOMPARE(w->fImageCanvas->backdrop()->image, preview);
}

void TestPictureList::colourSlides()
{
    w = fx->open();
    ui().colorAnswers.enqueue(QColor(0, 128, 255));
    ui().colorAnswers.enqueue(QColor(0, 128, 255));
    w->ImageBlankButton->click();
    w->ImageBlankButton->click();
    const QString path = QDir(fx->appFolder()).filePath("0_128_255.jpeg");
    QImage slide(path);
    QCOMPARE(slide.size(), QSize(800, 600));
    const QColor centre = slide.pixelColor(400, 300);
    QVERIFY(qAbs(centre.red() - 0) < 4 && qAbs(centre.green() - 128) < 4 && qAbs(centre.blue() - 255) < 4);
    QCOMPARE(column(0), (QStringList { "0_128_255.jpeg", "0_128_255.jpeg" }));
    QCOMPARE(w->ImageBox->ListIndex(), 1);
    QCOMPARE(w->ImageBox->CellTag(1, 0).value<FolderItem>().AbsolutePath(), path);

    // Cancelling the picker changes nothing, the status line included.
    w->MsgText->setText("status");
    w->ImageBlankButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 2);
    QCOMPARE(w->MsgText->text(), QStringLiteral("status"));
    QCOMPARE(ui().dialogTitles.last(), QStringLiteral("Select a Color"));
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::colourSlideUnwritable()
{
    w = fx->open();
    // An application folder that cannot take a file (its "folder" is a file).
    const QString notAFolder = QDir(fx->tempFolder()).filePath("plain-file");
    QVERIFY(fixtures::writeText(notAFolder, "x"));
    ui().appFolder = notAFolder;
    ui().colorAnswers.enqueue(QColor(255, 255, 0));
    w->ImageBlankButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 0);
    QCOMPARE(ui().messages.size(), 1);
    QVERIFY(ui().messages[0].startsWith("The colour slide could not be written"));
    QVERIFY(w->ChasingArrows1->isHidden());
}

void TestPictureList::drops()
{
    w = fx->open();
    addRows(1);
    w->ImageBox->selectRow(0);
    const QString one = picture("one.png"), two = picture("two.png");
    const QDir folder(QDir(fx->tempFolder()).filePath("dropped"));
    QDir().mkpath(folder.path());
    fixtures::writeImage(folder.filePath("f.png"), 30, 30, Qt::blue);
    fixtures::writeText(folder.filePath("notes.txt"), "x");

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(two), QUrl::fromLocalFile(folder.filePath("notes.txt")),
        QUrl::fromLocalFile(folder.path()), QUrl::fromLocalFile(one) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(w, &drop);
    // In the order of the drop; a text file is not a type the window takes.
    QCOMPARE(column(0), (QStringList { "p0.png", "two.png", "f.png", "one.png" }));
    QCOMPARE(w->ImageBox->ListIndex(), 0);

    QMimeData text;
    text.setUrls({ QUrl::fromLocalFile(folder.filePath("notes.txt")) });
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    refused.setAccepted(false);
    QApplication::sendEvent(w, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestPictureList::rowClickPrompt_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("row0Desc");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("pageDesc");
    QTest::addColumn<bool>("pendingAfter");
    QTest::newRow("no pending edit") << false << -1 << "d0" << 1 << "d1" << false;
    QTest::newRow("pending, Save") << true << int(PromptAnswer::Action) << "edited" << 1 << "d1" << false;
    QTest::newRow("pending, Dont Save") << true << int(PromptAnswer::Alternate) << "d0" << 1 << "d1" << false;
    QTest::newRow("pending, Cancel") << true << int(PromptAnswer::Cancel) << "d0" << 0 << "edited" << true;
}

void TestPictureList::rowClickPrompt()
{
    QFETCH(bool, pending);
    QFETCH(int, answer);
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(2);
    WindowFixture::clickRow(w->ImageBox, 0);
    QCOMPARE(w->fImageDesc1->text(), QStringLiteral("d0"));
    QCOMPARE(w->fImageHeightWidth->text(), QStringLiteral("64 pixels by 48 pixels"));
    QVERIFY(!w->PreviewIMGISDirty && !w->isWindowModified());
    if (pending) {
        w->fImageDesc1->setText("edited");
        QVERIFY(w->PreviewIMGISDirty && w->isWindowModified());
        ui().promptAnswers.enqueue(PromptAnswer(answer));
    }
    WindowFixture::clickRow(w->ImageBox, 1);
    QCOMPARE(ui().prompts.size(), pending ? 1 : 0);
    if (pending) {
        const ui::PromptSpec &p = ui().prompts[0];
        QCOMPARE(p.message, QStringLiteral("Do you want to save changes to the watermark on this image?"));
        QCOMPARE(p.explanation, QStringLiteral("If you don't save, your changes will be lost. "));
        QCOMPARE(p.actionCaption, QStringLiteral("Save"));
        QCOMPARE(p.alternateCaption, QStringLiteral("Dont Save"));
        QVERIFY(!p.cancelCaption.isEmpty());
    }
    QTEST(w->ImageBox->Cell(0, 1), "row0Desc");
    QTEST(w->ImageBox->ListIndex(), "selected");
    QTEST(w->fImageDesc1->text(), "pageDesc");
    QTEST(w->PreviewIMGISDirty, "pendingAfter");
    QTEST(w->isWindowModified(), "pendingAfter");
    QCOMPARE(w->ImageBox->Cell(1, 1), QStringLiteral("d1"));
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::pendingClickOnSelectedRow()
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(1);
    WindowFixture::clickRow(w->ImageBox, 0);
    w->fImageDesc2->setText("new");
    ui().promptAnswers.enqueue(PromptAnswer::Action);
    WindowFixture::clickRow(w->ImageBox, 0);
    QCOMPARE(ui().prompts.size(), 1);
    QCOMPARE(w->ImageBox->Cell(0, 2), QStringLiteral("new"));
    QCOMPARE(w->fImageDesc2->text(), QStringLiteral("new"));
    QVERIFY(!w->PreviewIMGISDirty);
    // A key that moves the selection asks like a click does.
    addRows(2);
    w->fImageDesc1->setText("typed");
    ui().promptAnswers.enqueue(PromptAnswer::Cancel);
    QTest::keyClick(w->ImageBox, Qt::Key_Down);
    QCOMPARE(ui().prompts.size(), 2);
    QCOMPARE(w->ImageBox->ListIndex(), 0);
}

void TestPictureList::failedRowClickClearsPage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("message");
    QTest::newRow("file deleted") << "delete" << true;
    QTest::newRow("not a picture any more") << "garble" << true;
    QTest::newRow("row without a file") << "untag" << false;
}

void TestPictureList::failedRowClickClearsPage()
{
    QFETCH(QString, damage);
    QFETCH(bool, message);
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(2);
    w->ImageBox->SetCell(0, 3, "<W1Text>zero</W1Text>\r");
    const QString broken = w->ImageBox->CellTag(1, 0).value<FolderItem>().AbsolutePath();
    if (damage == "delete")
        QFile::remove(broken);
    else if (damage == "garble")
        fixtures::writeText(broken, "no longer a picture");
    else
        w->ImageBox->SetCellTag(1, 0, QVariant());
    WindowFixture::clickRow(w->ImageBox, 0);
    WindowFixture::clickRow(w->ImageBox, 1);
    QCOMPARE(ui().messages, message ? QStringList { "error in ImageBox.Celcllick" } : QStringList {});
    QCOMPARE(w->ImageBox->ListIndex(), 1); // the row can be selected, and so removed
    QCOMPARE(w->fImageFileName->text(), QStringLiteral("p1.png"));
    QVERIFY(w->fImageDesc1->text().isEmpty() && rowediting::ExactText(w->fImageWMsettings).isEmpty());
    QVERIFY(!w->fImageDesc1->isEnabled() && !w->PreviewIMGSaveButton->isEnabled());
    QVERIFY(!w->PreviewIMGISDirty && !w->isWindowModified());
    // Nothing of row 0 can reach row 1.
    w->PreviewIMGSaveButton_Action();
    QCOMPARE(w->ImageBox->Cell(1, 1), QStringLiteral("d1"));
    QCOMPARE(w->ImageBox->Cell(1, 3), w->WatermarkBox->ListCount() ? w->ImageBox->Cell(1, 3) : QString());
    // A good row brings the page back.
    WindowFixture::clickRow(w->ImageBox, 0);
    QVERIFY(w->fImageDesc1->isEnabled() && w->PreviewIMGSaveButton->isEnabled());
    QCOMPARE(w->fImageDesc1->text(), QStringLiteral("d0"));
    w->ImgRemoveButton->click(); // the last row, as selected by remove
    QCOMPARE(w->ImageBox->ListCount(), 1);
}

void TestPictureList::pageSaveAndCancel()
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(2);
    // Save with no row selected writes nothing and keeps the pending mark.
    w->fImageDesc1->setText("x");
    w->PreviewIMGSaveButton->click();
    QCOMPARE(column(1), (QStringList { "d0", "d1" }));
    QVERIFY(w->PreviewIMGISDirty);
    ui().promptAnswers.enqueue(PromptAnswer::Alternate);
    WindowFixture::clickRow(w->ImageBox, 1);
    w->fImageDesc1->setText("one");
    w->fImageDesc2->setText("two");
    rowediting::SetExactText(w->fImageWMsettings, "<W2Text>t</W2Text>\r");
    w->PreviewIMGSaveButton->click();
    QCOMPARE(w->ImageBox->Cell(1, 1), QStringLiteral("one"));
    QCOMPARE(w->ImageBox->Cell(1, 2), QStringLiteral("two"));
    QCOMPARE(w->ImageBox->Cell(1, 3), QStringLiteral("<W2Text>t</W2Text>\r"));
    QVERIFY(!w->PreviewIMGISDirty && !w->isWindowModified());
    w->fImageDesc1->setText("changed");
    const PicturePtr shown = w->fImageCanvas->backdrop();
    w->PreviewImgCancelButton->click();
    QCOMPARE(w->fImageDesc1->text(), QStringLiteral("one"));
    QVERIFY(!w->PreviewIMGISDirty);
    QCOMPARE(w->fImageCanvas->backdrop(), shown); // Cancel does not redraw
    QCOMPARE(w->ImageBox->Cell(0, 1), QStringLiteral("d0"));

    // Leaving an edited description redraws the preview before anything is saved.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->fImageDesc2->setFocus();
    w->fImageDesc2->setText("Shown at once");
    w->fImageDesc1->setFocus();
    QTRY_VERIFY(w->fImageCanvas->backdrop() != shown);
    QCOMPARE(WaterVars.W2Text, QStringLiteral("Shown at once"));
    QCOMPARE(w->ImageBox->Cell(1, 2), QStringLiteral("two"));
}

void TestPictureList::watermarkRowsAndPainting()
{
    fixtures::saveSetup("Good name", "One");
    fixtures::saveSetup("Broken", "Two");
    // A setup whose watermark picture cannot be drawn.
    QFile broken(QDir(WaterVarsModule::WatermarkFolderPath()).filePath("Broken.brqss"));
    QVERIFY(broken.open(QIODevice::Append));
    broken.write("<WIpicture>/no/such/file.png</WIpicture>\r<WIshow>true</WIshow>\r");
    broken.close();
    w = fx->open();
    QCOMPARE(w->WatermarkBox->ListCount(), 2);
    for (int r = 0; r < 2; ++r) // every row has its setup before it is painted
        QCOMPARE(w->WatermarkBox->CellTag(r, 0).toString(), WaterVars.SavedSetupListText[r]);
    QCOMPARE(w->CheckerBoxImage->Width(), w->WatermarkBox->width() - 40);
    w->TabPanel1->setValue(2);
    w->WatermarkBox->grab();
    // A setup deleted after the list was filled: its row draws nothing.
    WaterVars.SavedSetupList.removeLast();
    WaterVars.SavedSetupListText.removeLast();
    w->WatermarkBox->grab();
    QVERIFY(ui().messages.isEmpty());

    // The thumbnail layout in a list 156 wide.
    QCOMPARE(watermarklist::ThumbnailLeft(156, 116), 10);
    QCOMPARE(watermarklist::NameLeft(156, 12), 18);
    QCOMPARE(watermarklist::NameLeft(156, 14), 10);
    QCOMPARE(watermarklist::NameWrapWidth(156), 131);
    QCOMPARE(watermarklist::NameTop(116, 2), 123); // baseline 125
    QCOMPARE(watermarklist::NameTop(116, 11), 122); // clear of the thumbnail
    const PicturePtr base = watermarklist::CheckerBox(156);
    QCOMPARE(base->Width(), 116);
    QCOMPARE(base->image.pixelColor(50, 50), QColor(Qt::black));
}

void TestPictureList::watermarkClickIsPendingEdit()
{
    fixtures::saveSetup("a", "One");
    fixtures::saveSetup("b", "Two");
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(2);
    WindowFixture::clickRow(w->ImageBox, 0);
    QCOMPARE(w->WatermarkBox->ListIndex(), 0); // the row's setup is found in the list
    const PicturePtr before = w->fImageCanvas->backdrop();
    WindowFixture::clickRow(w->WatermarkBox, 1);
    QCOMPARE(w->WatermarkBox->ListIndex(), 1);
    QCOMPARE(rowediting::ExactText(w->fImageWMsettings), WaterVars.SavedSetupListText[1]);
    QVERIFY(w->PreviewIMGISDirty && w->isWindowModified());
    QVERIFY(w->fImageCanvas->backdrop() != before); // redrawn with the clicked setup
    QCOMPARE(w->ImageBox->Cell(0, 3), WaterVars.SavedSetupListText[0]); // row unchanged until Save
    ui().promptAnswers.enqueue(PromptAnswer::Action);
    WindowFixture::clickRow(w->ImageBox, 1);
    QCOMPARE(w->ImageBox->Cell(0, 3), WaterVars.SavedSetupListText[1]);
    QCOMPARE(w->WatermarkBox->ListIndex(), 0); // row 1 still carries setup "a"
}

// Nothing the user did not edit is ever asked about, and a Save click saves
// what the fields show even while a description still has the focus.
void TestPictureList::noPhantomEdits()
{
    if (!testtools::have("exiftool"))
        QSKIP("exiftool missing");
    fixtures::saveSetup("a", "One");
    fixtures::saveSetup("b", "Two");
    w = fx->open();
    w->TabPanel1->setValue(2);
    // A camera picture: reading its tags hands time to the event loop.
    const QString path = picture("camera.jpg");
    QVERIFY(testtools::run("exiftool",
        { "-q", "-overwrite_original", "-Make=Maker", "-Model=Camera", "-Artist=Someone", "-Orientation#=1",
            path })
                .ok());
    w->AddFileImage(FolderItem(path));
    w->AddFileImage(FolderItem(path));
    w->ImageBox->clearSelection();
    QCOMPARE(w->ImageBox->ListIndex(), -1);

    // A watermark row clicked with no picture row selected: nothing pending.
    WindowFixture::clickRow(w->WatermarkBox, 1);
    QCOMPARE(w->WatermarkBox->ListIndex(), 1);
    QVERIFY(!w->PreviewIMGISDirty && !w->isWindowModified());
    WindowFixture::clickRow(w->ImageBox, 0);
    QVERIFY(ui().prompts.isEmpty());
    QCOMPARE(w->ImageBox->ListIndex(), 0);

    // Typing into a description, then pressing Save with the mouse while the
    // field has the focus; the release is already waiting when the press comes,
    // as when the window system hands both over at once.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->fImageDesc1->setFocus();
    QTRY_VERIFY(w->fImageDesc1->hasFocus());
    QTest::keyClicks(w->fImageDesc1, "typed");
    QVERIFY(w->PreviewIMGISDirty);
    const QPointF at = w->PreviewIMGSaveButton->mapTo(w, w->PreviewIMGSaveButton->rect().center());
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(w->windowHandle(),
        new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {}));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w->windowHandle(), &press);
    QTRY_COMPARE(w->ImageBox->Cell(0, 1), QStringLiteral("typed"));
    QTRY_VERIFY(!w->PreviewIMGISDirty);
    QVERIFY(!w->PreviewIMGSaveButton->isDown());
    WindowFixture::clickRow(w->ImageBox, 1);
    QVERIFY(ui().prompts.isEmpty());
    QVERIFY(ui().messages.isEmpty());
}

// A keyboard move in the watermark list is a click on the row it reaches.
void TestPictureList::watermarkKeysActAsClicks()
{
    fixtures::saveSetup("a", "One");
    fixtures::saveSetup("b", "Two");
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(1);
    WindowFixture::clickRow(w->ImageBox, 0);
    QCOMPARE(w->WatermarkBox->ListIndex(), 0);
    QVERIFY(!w->PreviewIMGISDirty);
    QTest::keyClick(w->WatermarkBox, Qt::Key_Down);
    QCOMPARE(w->WatermarkBox->ListIndex(), 1);
    QCOMPARE(rowediting::ExactText(w->fImageWMsettings), WaterVars.SavedSetupListText[1]);
    QVERIFY(w->PreviewIMGISDirty);
    w->AddFileImage(FolderItem(picture("later.png")));
    QCOMPARE(w->ImageBox->Cell(1, 3), WaterVars.SavedSetupListText[1]);
    QTest::keyClick(w->WatermarkBox, Qt::Key_Home);
    QCOMPARE(w->WatermarkBox->ListIndex(), 0);
    QCOMPARE(rowediting::ExactText(w->fImageWMsettings), WaterVars.SavedSetupListText[0]);
    QTest::keyClick(w->WatermarkBox, Qt::Key_B); // typing to search moves nothing
    QCOMPARE(w->WatermarkBox->ListIndex(), 0);
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::preview()
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    // Nothing selected: the canvas keeps its picture.
    const PicturePtr marker = NewPicture(5, 5);
    w->fImageCanvas->setBackdrop(marker);
    w->CreatePreview();
    QCOMPARE(w->fImageCanvas->backdrop(), marker);

    // A small wide picture is enlarged to the square's width, with bars of the
    // background colour above and below.
    w->AddFileImage(FolderItem(picture("wide.png", Qt::red, 60, 30)));
    w->BackgroundColorBox->setFillColor(QColor(0, 0, 255));
    w->ImageBox->selectRow(0);
    w->fImageDesc1->setText(" "); // a blank is not empty
    w->CreatePreview();
    const PicturePtr square = w->fImageCanvas->backdrop();
    QVERIFY(square && square != marker);
    QCOMPARE(square->Width(), 150);
    QCOMPARE(square->image.pixelColor(75, 10), QColor(0, 0, 255));
    QCOMPARE(square->image.pixelColor(2, 75).red(), 255);
    QCOMPARE(WaterVars.W1Text, QStringLiteral(" "));

    // The row's file is gone: nothing is drawn, no message.
    QFile::remove(QDir(pics).filePath("wide.png"));
    w->CreatePreview();
    QCOMPARE(w->fImageCanvas->backdrop(), square);
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::previewUpright()
{
    if (!testtools::have("exiftool"))
        QSKIP("exiftool missing");
    w = fx->open();
    w->TabPanel1->setValue(2);
    // Stored 200 x 100, left half red and right half green, marked "90 deg CW".
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            img.setPixelColor(x, y, Qt::red);
    const QString path = QDir(pics).filePath("portrait.jpg");
    QVERIFY(img.save(path, "JPEG", 95));
    QVERIFY(testtools::run("exiftool", { "-n", "-Orientation=6", "-overwrite_original", path }).ok());
    w->AddFileImage(FolderItem(path));
    WindowFixture::clickRow(w->ImageBox, 0);
    QCOMPARE(w->fImageHeightWidth->text(), QStringLiteral("200 pixels by 100 pixels")); // as stored
    const PicturePtr square = w->fImageCanvas->backdrop();
    QVERIFY(square);
    // Upright: a portrait 75 x 150 in the middle, red on top, bars at the sides.
    QCOMPARE(square->image.pixelColor(5, 75), QColor(Qt::black));
    const QColor top = square->image.pixelColor(75, 30), bottom = square->image.pixelColor(75, 120);
    QVERIFY2(top.red() > 200 && top.green() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.green() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
}

void TestPictureList::settingsFileRoundTrip()
{
    w = fx->open();
    addRows(2);
    w->ImageBox->SetCell(1, 3, "<W1Text>t</W1Text>\r<W1Size>9</W1Size>\r");
    const QString gone = w->ImageBox->CellTag(0, 0).value<FolderItem>().AbsolutePath();
    QFile::remove(gone); // a row whose file has gone is saved all the same
    const int a = w->AudioBox->AddRow("s.wav");
    w->AudioBox->SetCellTag(a, 0, QVariant::fromValue(FolderItem("/music/s.wav")));
    w->AudioBox->SetCell(a, 1, "30");
    w->AudioBox->SetCell(a, 2, "*");

    const QString file = QDir(fx->tempFolder()).filePath("MyMovie_settings.txt");
    ui().saveFileAnswers.enqueue(file);
    w->SaveButton->click();
    QVERIFY(ui().messages.isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.count('\n'), 4);
    QVERIFY(bytes.startsWith((gone + "..'..p0.png..'..d0..'....'..").toUtf8()));
    QVERIFY(bytes.endsWith("*****************\n/music/s.wav..'..s.wav..'..30..'..*..'..\n"));

    // Load into a fresh window.
    const int setups = w->WatermarkBox->ListCount();
    fx->w = nullptr;
    delete MainWin2::existing();
    w = fx->open();
    w->ImageBox->AddRow("to be replaced");
    ui().openFileAnswers.enqueue(file);
    w->LoadButton->click();
    QCOMPARE(column(0), (QStringList { "p0.png", "p1.png" }));
    QCOMPARE(column(1), (QStringList { "d0", "d1" }));
    QCOMPARE(w->ImageBox->Cell(1, 3), QStringLiteral("<W1Text>t</W1Text>\r<W1Size>9</W1Size>\r"));
    QCOMPARE(w->ImageBox->CellTag(0, 0).value<FolderItem>().AbsolutePath(), gone);
    QCOMPARE(w->AudioBox->ListCount(), 1);
    QCOMPARE(w->AudioBox->Cell(0, 1), QStringLiteral("30"));
    QCOMPARE(w->AudioBox->CellTag(0, 0).value<FolderItem>().AbsolutePath(), QStringLiteral("/music/s.wav"));
    QCOMPARE(w->ImageBox->ListIndex(), -1);
    QVERIFY(w->ChasingArrows1->isHidden());

    // File New empties both lists and nothing else.
    w->NewButton->click();
    QCOMPARE(w->ImageBox->ListCount() + w->AudioBox->ListCount(), 0);
    QCOMPARE(w->WatermarkBox->ListCount(), setups);
    QVERIFY(ui().messages.isEmpty());
}

void TestPictureList::settingsFileDialogs()
{
    w = fx->open();
    addRows(1);
    // Save cancelled: silent, busy indicator hidden, nothing written.
    w->SaveButton->click();
    QVERIFY(ui().messages.isEmpty());
    QVERIFY(w->ChasingArrows1->isHidden());
    QCOMPARE(ui().dialogTitles.size(), 1);
    // A file that cannot be written gives a message.
    ui().saveFileAnswers.enqueue(QDir(fx->tempFolder()).filePath("no/such/folder/s.txt"));
    w->SaveButton->click();
    QCOMPARE(ui().messages.size(), 1);
    QVERIFY(ui().messages[0].startsWith("The movie settings could not be written"));
    QVERIFY(w->ChasingArrows1->isHidden());
    // Load cancelled: both lists as they were.
    w->LoadButton->click();
    QCOMPARE(w->ImageBox->ListCount(), 1);
    // Load of a file that cannot be read.
    ui().openFileAnswers.enqueue(QDir(fx->tempFolder()).filePath("none.txt"));
    w->LoadButton->click();
    QCOMPARE(ui().messages.last(), QStringLiteral("error in Load Button"));
    QCOMPARE(w->ImageBox->ListCount(), 1);
    QVERIFY(w->ChasingArrows1->isHidden());
}

// A row whose texts would come back split is refused before anything is asked
// or written: one message names it, the file on disk stays as it was.
void TestPictureList::settingsFileRefusesRowsItCannotHold()
{
    w = fx->open();
    addRows(2);
    w->ImageBox->SetCell(1, 1, "before..'..after");
    const QString file = QDir(fx->tempFolder()).filePath("kept.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content\n");
    }
    ui().saveFileAnswers.enqueue(file);
    w->SaveButton->click();
    QCOMPARE(ui().messages.size(), 1);
    const QString path = w->ImageBox->CellTag(1, 0).value<FolderItem>().AbsolutePath();
    QVERIFY2(ui().messages[0].contains("Picture row 2: " + path), qPrintable(ui().messages[0]));
    QVERIFY(!ui().messages[0].contains("row 1:"));
    QVERIFY(ui().dialogTitles.isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old content\n"));
    QVERIFY(w->ChasingArrows1->isHidden());
    ui().saveFileAnswers.clear();
}

void TestPictureList::settingsFileLongCells_data()
{
    QTest::addColumn<QString>("list"); // "pictures" or "audio"
    QTest::addColumn<int>("column"); // the cell of the second row that holds text
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortened"); // the list shows less than the whole text

    // Long texts, as a damaged or hostile file holds them: letters with a
    // combining accent and thumbs with a skin tone, whose cut at the list's
    // length would fall inside a character, and words over many lines.
    QString accents = QStringLiteral("x"), thumbs = QStringLiteral("ab"), lines;
    while (accents.size() < 100000)
        accents += QStringLiteral("e\u0301");
    while (thumbs.size() < 100000)
        thumbs += QStringLiteral("\U0001F44D\U0001F3FD");
    while (lines.size() < 100000)
        lines += QStringLiteral("A description, line after line.\r");
    QTest::newRow("Description1, accents") << "pictures" << 1 << accents << true;
    QTest::newRow("Description2, thumbs") << "pictures" << 2 << thumbs << true;
    QTest::newRow("name, lines") << "pictures" << 0 << lines << true;
    QTest::newRow("setup text") << "pictures" << 3 << lines << true;
    QTest::newRow("audio name") << "audio" << 0 << thumbs << true;
    QTest::newRow("Duration") << "audio" << 1 << accents << true;
    QTest::newRow("Start") << "audio" << 2 << lines << true;
    // Ordinary texts are shown whole, as they are.
    QTest::newRow("Description1 of 1,000 characters")
        << "pictures" << 1 << QString(1000, QLatin1Char('d')) << false;
    QTest::newRow("Description2 over lines") << "pictures" << 2 << QStringLiteral("one\rtwo\rthree") << false;
}

// A file with a very long text in one cell loads, the list shows it shortened
// at a whole character, and the text goes back whole through the page (another
// field edited and the page saved) and the file's Save.
void TestPictureList::settingsFileLongCells()
{
    QFETCH(QString, list);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, shortened);

    const bool audio = list == "audio";
    const QString photo = picture("photo.png");
    const QString song = QDir(pics).filePath("song.wav");
    QVERIFY(fixtures::writeWav(song, 1));
    using moviesettings::Row;
    QList<Row> pictures { Row { photo, { "photo.png", "one", "two", QString() } },
        Row { photo, { "photo.png", "one", "two", QString() } } };
    QList<Row> sounds { Row { song, { "song.wav", "3", "*" } }, Row { song, { "song.wav", "3", "*" } } };
    (audio ? sounds : pictures)[1].cells[column] = text;
    const QString file = QDir(fx->tempFolder()).filePath("long.txt");
    QVERIFY(fixtures::writeText(file, moviesettings::BuildText(pictures, sounds).toUtf8()));

    w = fx->open();
    w->TabPanel1->setValue(audio ? 1 : 2);
    ui().openFileAnswers.enqueue(file);
    w->LoadButton->click();
    ListBox *rows = audio ? w->AudioBox : w->ImageBox;
    QCOMPARE(rows->ListCount(), 2);
    QCOMPARE(rows->Cell(1, column), text);
    const QString shown = rows->item(1, column)->data(Qt::DisplayRole).toString();
    if (!shortened) {
        QCOMPARE(shown, text);
    } else {
        // The start of the text, cut at a whole character, and an ellipsis.
        QVERIFY2(shown.size() <= 1001 && shown.endsWith(QChar(0x2026)), qPrintable(QString::number(shown.size())));
        const qsizetype cut = shown.size() - 1;
        QVERIFY(cut > 990);
        QCOMPARE(shown.left(cut), text.left(cut));
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        graphemes.setPosition(cut);
        QVERIFY(graphemes.isAtBoundary());
    }

    // The row on its page, another field edited, the page saved.
    WindowFixture::clickRow(rows, 1);
    QCOMPARE(rows->ListIndex(), 1);
    const int edited = audio ? (column == 1 ? 2 : 1) : (column == 2 ? 1 : 2);
    QLineEdit *field = audio ? (edited == 1 ? w->fAudioDuration : w->fAudioStart)
                             : (edited == 1 ? w->fImageDesc1 : w->fImageDesc2);
    field->end(false);
    QTest::keyClicks(field, " edited");
    QVERIFY(w->isWindowModified());
    (audio ? w->PreviewAudioSaveButton : w->PreviewIMGSaveButton)->click();
    QVERIFY(!w->isWindowModified());
    (audio ? sounds : pictures)[1].cells[edited] += QStringLiteral(" edited");

    const QString saved = QDir(fx->tempFolder()).filePath("saved.txt");
    ui().saveFileAnswers.enqueue(saved);
    w->SaveButton->click();
    QVERIFY2(ui().messages.isEmpty(), qPrintable(ui().messages.join('|')));
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == moviesettings::BuildText(pictures, sounds).toUtf8());
}

void TestPictureList::fileNewClearsPreviews()
{
    w = fx->open();
    w->TabPanel1->setValue(2);
    addRows(1);
    WindowFixture::clickRow(w->ImageBox, 0);
    QVERIFY(w->fImageCanvas->backdrop());
    w->fImageDesc2->setText("pending");
    const QString song = QDir(pics).filePath("song.wav");
    QVERIFY(fixtures::writeWav(song, 1));
    w->AddFileAudio(FolderItem(song));
    WindowFixture::clickRow(w->AudioBox, 0);
    QCOMPARE(w->fAudioDuration->text(), QStringLiteral("*"));
    QVERIFY(w->audioPlayer()->hasMovie());
    w->ShowDurationText->setText("7");

    w->NewButton->click();
    QCOMPARE(w->ImageBox->ListCount() + w->AudioBox->ListCount(), 0);
    QVERIFY(!w->fImageCanvas->backdrop());
    for (const QString &text :
        { w->fImageFileName->text(), w->fImageHeightWidth->text(), w->fImageDesc1->text(),
            w->fImageDesc2->text(), rowediting::ExactText(w->fImageWMsettings), w->fAudioFileName->text(),
            w->fAudioDuration->text(), w->fAudioStart->text(), w->fAudioTotalLendth->text() })
        QCOMPARE(text, QString());
    QVERIFY(!w->audioPlayer()->hasMovie());
    QVERIFY(!w->PreviewIMGISDirty && !w->PreviewAudioISDirty && !w->isWindowModified());
    QCOMPARE(w->ShowDurationText->text(), QStringLiteral("7")); // the options stay
    // The next picture added by button is shown again.
    ui().openFilesAnswers.enqueue({ picture("next.png") });
    w->ImgIndividualButton->click();
    QCOMPARE(w->fImageFileName->text(), QStringLiteral("next.png"));
    QVERIFY(w->fImageCanvas->backdrop() && w->fImageDesc1->isEnabled());
    QVERIFY(ui().messages.isEmpty() && ui().prompts.isEmpty());
}

QTEST_MAIN(TestPictureList)
#include "test_picture_list.moc"
