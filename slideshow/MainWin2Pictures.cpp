// The picture list of the main window: adding files, folders and colour
// slides, duplicating and removing rows, and editing a row on the picture
// preview page.

#include "app/core/FileTypes.h"
#include "platform/events/EventTurn.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/FolderWalk.h"
#include "slideshow/HandlerGuard.h"
#include "slideshow/ListRows.h"
#include "slideshow/MainWin2.h"
#include "slideshow/PicturePreview.h"
#include "slideshow/RowEditing.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Selects row, or nothing when the list has no such row.
void selectRow(ListBox &list, int row)
{
    if (row >= 0 && row < list.ListCount()) {
        list.selectRow(row);
    } else {
        list.clearSelection();
        list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

} // namespace

void MainWin2::AddFileImage(const FolderItem &file)
{
    RunGuarded("Error in addfileImage", [&] {
        if (file.isNull() || !file.Exists() || file.Directory())
            return;
        AddToQue(QStringLiteral("adding image file"));
        if (!IsPictureFileKit(file.AbsolutePath()))
            return;
        // The setup of the watermark row selected now; none selected: no setup.
        QString setup;
        const int mark = WatermarkBox->ListIndex();
        if (mark >= 0)
            setup = WatermarkBox->CellTag(mark, 0).toString();
        const int row = ImageBox->AddRow(file.Name());
        ImageBox->SetCellTag(row, 0, QVariant::fromValue(file));
        ImageBox->SetCell(row, 1, QString());
        ImageBox->SetCell(row, 2, QString());
        ImageBox->SetCell(row, 3, setup);
    });
}

void MainWin2::AddFolderImage(const FolderItem &folder)
{
    if (folder.isNull())
        return;
    RunGuarded("Error in addFolderImage", [&] {
        AddToQue(QStringLiteral("adding image folder"));
        for (const FolderItem &item : FolderEntries(folder)) {
            if (item.Directory())
                AddFolderImage(item);
            else
                AddFileImage(item);
            eventturn::HandTime();
        }
    });
}

namespace {

// Runs a picture-list button. The work returns false when it ended early with
// nothing to tidy; otherwise, and on any failure, the busy indicator is hidden and
// the status line cleared. A failure shows the button's fixed message.
template <class F>
void RunListButton(BusyWheel *arrows, QLabel *status, const char *failure, F &&work)
{
    try {
        if (!work())
            return;
    } catch (...) {
        arrows->hide();
        status->setText(QString());
        ui::Ui().showMessage(QString::fromLatin1(failure));
        return;
    }
    arrows->hide();
    status->setText(QString());
}

} // namespace

void MainWin2::ImgIndividualButton_Action()
{
    RunListButton(ChasingArrows1, MsgText, "error in ImgIndividualButton", [this] {
        // The dialog lets the user choose several files: each is added, as one
        // chosen file is, in the order the dialog gives them (its own order,
        // which need not be the order they were clicked in).
        const QStringList paths = ui::Ui().openFiles(
            QStringLiteral("Select an image file"), FileTypes::DialogFilters(QStringLiteral("any/Image")));
        ChasingArrows1->show();
        bool added = false;
        for (const QString &path : paths) {
            const FolderItem file(path);
            if (path.isEmpty() || !file.Exists())
                continue;
            AddFileImage(file);
            added = true;
        }
        if (added)
            moveImageSelection(ImageBox->ListCount() - 1);
        return true;
    });
}

void MainWin2::ImgFolderButton_Action()
{
    RunListButton(ChasingArrows1, MsgText, "error in ImgFolderButton", [this] {
        const QString path = ui::Ui().selectFolder(QString());
        if (!path.isEmpty()) {
            ChasingArrows1->show();
            AddFolderImage(FolderItem(path));
            moveImageSelection(0);
        }
        return true;
    });
}

void MainWin2::ImgDuplicateButton_Action()
{
    RunListButton(ChasingArrows1, MsgText, "error in ImgDuplicateButton", [this] {
        const int row = ImageBox->ListIndex();
        if (row < 0)
            return false;
        ChasingArrows1->show();
        moveImageSelection(DuplicateRow(*ImageBox, row));
        return true;
    });
}

void MainWin2::ImgRemoveButton_Action()
{
    RunListButton(ChasingArrows1, MsgText, "error in ImgRemoveButton", [this] {
        const int row = ImageBox->ListIndex();
        if (row < 0)
            return false;
        ChasingArrows1->show();
        ImageBox->RemoveRow(row);
        setPictureEditPending(false); // edits on the page are dropped
        moveImageSelection(ImageBox->ListCount() - 1);
        return true;
    });
}

void MainWin2::ImageBlankButton_Action()
{
    RunGuarded("error in ImageBlankButton", [this] {
        const std::optional<QColor> chosen
            = ui::Ui().selectColor(QColor(255, 0, 0), QStringLiteral("Select a Color"));
        if (!chosen || !chosen->isValid())
            return;
        const QColor c = chosen->toRgb();
        const PicturePtr slide = NewPicture(800, 600, QColor(c.red(), c.green(), c.blue()));
        const QString name = QStringLiteral("%1_%2_%3.jpeg").arg(c.red()).arg(c.green()).arg(c.blue());
        const QString path = QDir(ui::Ui().applicationFolder()).filePath(name);
        if (!SaveAsJPEGKit(slide, path, 88)) {
            ui::Ui().showMessage(
                QStringLiteral("The colour slide could not be written to ") + path + QLatin1Char('.'));
            return;
        }
        ChasingArrows1->show();
        const FolderItem file(path);
        if (file.Exists()) {
            AddFileImage(file);
            moveImageSelection(ImageBox->ListCount() - 1);
        }
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

// ---- The picture preview page

void MainWin2::setPicturePageUsable(bool usable)
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             fImageDesc1, fImageDesc2, fImageWMsettings, PreviewIMGSaveButton, PreviewImgCancelButton })
        w->setEnabled(usable);
    if (!usable) {
        // A row that cannot be shown: nothing of another row stays on the
        // page to be saved into it.
        fImageHeightWidth->clear();
        rowediting::SetFieldText(fImageDesc1, QString());
        rowediting::SetFieldText(fImageDesc2, QString());
        rowediting::SetExactText(fImageWMsettings, QString());
        fImageCanvas->setBackdrop(nullptr);
        setPictureEditPending(false);
    }
}

bool MainWin2::ImageBox_CellClick(int row, int)
{
    try {
        switch (rowediting::DecideClick(PreviewIMGISDirty, rowediting::PicturePrompt())) {
        case rowediting::ClickStep::KeepSelection:
            return true;
        case rowediting::ClickStep::SaveThenLoadRow:
            PreviewIMGSaveButton_Action(); // into the row selected before the click
            break;
        case rowediting::ClickStep::LoadRow:
            break;
        }
    } catch (...) {
        setPicturePageUsable(false);
        ui::Ui().showMessage(QStringLiteral("error in ImageBox.Celcllick"));
        return false;
    }
    loadPictureRow(row, true);
    return false;
}

bool MainWin2::loadPictureRow(int row, bool tell)
{
    try {
        fImageFileName->setText(ImageBox->Cell(row, 0));
        const FolderItem file = ImageBox->CellTag(row, 0).value<FolderItem>();
        if (file.isNull()) {
            setPicturePageUsable(false);
            return false;
        }
        // Read as the movie reads it: a picture the movie leaves out (a JPEG cut
        // short) is not shown either.
        const PicturePtr picture = file.Exists() ? OpenIntactPicture(file.AbsolutePath()) : nullptr;
        if (!picture) {
            setPicturePageUsable(false);
            if (tell)
                ui::Ui().showMessage(QStringLiteral("error in ImageBox.Celcllick"));
            return false;
        }
        setPicturePageUsable(true);
        fImageHeightWidth->setText(
            QStringLiteral("%1 pixels by %2 pixels").arg(picture->Width()).arg(picture->Height()));
        rowediting::SetFieldText(fImageDesc1, ImageBox->Cell(row, 1));
        rowediting::SetFieldText(fImageDesc2, ImageBox->Cell(row, 2));
        const QString setup = ImageBox->Cell(row, 3);
        rowediting::SetExactText(fImageWMsettings, setup);
        for (int w = 0; w < WatermarkBox->ListCount(); ++w) {
            if (WatermarkBox->CellTag(w, 0).toString().compare(setup, Qt::CaseInsensitive) == 0) {
                WatermarkBox->selectRow(w);
                break;
            }
        }
        ImageBox->selectRow(row);
        CreatePreview(ScalePicture(picture, kPreviewSide));
        setPictureEditPending(false);
        return true;
    } catch (...) {
        setPicturePageUsable(false);
        if (tell)
            ui::Ui().showMessage(QStringLiteral("error in ImageBox.Celcllick"));
        return false;
    }
}

// An unsaved edit on the page keeps its row selected: nothing is lost and
// nothing is saved into another row. Otherwise row is selected and loaded onto
// the page as a click loads it, without the click's message for a picture that
// cannot be opened (the page is cleared and disabled all the same). No such
// row: nothing is selected.
void MainWin2::moveImageSelection(int row)
{
    if (PreviewIMGISDirty)
        return;
    selectRow(*ImageBox, row);
    if (ImageBox->ListIndex() >= 0)
        loadPictureRow(row, false);
}

void MainWin2::fImageDesc1_TextChange()
{
    RunGuarded("error in fImageDesc1.textchange", [this] { setPictureEditPending(true); });
}

void MainWin2::fImageDesc2_TextChange()
{
    RunGuarded("error in fImageDesc2.textchange", [this] { setPictureEditPending(true); });
}

void MainWin2::fImageWMsettings_TextChange()
{
    RunGuarded("error in fImageWMsettings", [this] { setPictureEditPending(true); });
}

void MainWin2::fImageDesc1_LostFocus()
{
    RunGuarded("error in fImageDesc1.lostfocus", [this] {
        if (PreviewIMGISDirty)
            CreatePreview();
    });
}

void MainWin2::fImageDesc2_LostFocus()
{
    RunGuarded("error in fImageDesc2.lostfocus", [this] {
        if (PreviewIMGISDirty)
            CreatePreview();
    });
}

void MainWin2::PreviewIMGSaveButton_Action()
{
    RunGuarded("error in PreviewIMGSaveButton", [this] {
        const int row = ImageBox->ListIndex();
        // No row, or a page that holds no row (its row could not be shown).
        if (row < 0 || !PreviewIMGSaveButton->isEnabledTo(this))
            return;
        ImageBox->SetCell(row, 1, rowediting::FieldText(fImageDesc1));
        ImageBox->SetCell(row, 2, rowediting::FieldText(fImageDesc2));
        ImageBox->SetCell(row, 3, rowediting::ExactText(fImageWMsettings));
        if (PreviewIMGISDirty)
            CreatePreview();
        setPictureEditPending(false);
    });
}

void MainWin2::PreviewImgCancelButton_Action()
{
    RunGuarded("error in PreviewImgCancelButton", [this] {
        const int row = ImageBox->ListIndex();
        if (row < 0 || !PreviewImgCancelButton->isEnabledTo(this))
            return;
        rowediting::SetFieldText(fImageDesc1, ImageBox->Cell(row, 1));
        rowediting::SetFieldText(fImageDesc2, ImageBox->Cell(row, 2));
        rowediting::SetExactText(fImageWMsettings, ImageBox->Cell(row, 3));
        setPictureEditPending(false);
    });
}
