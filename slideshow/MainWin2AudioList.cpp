// The audio list of the main window: adding files and folders, duplicating
// and removing rows, and the audio preview page with its player.

#include "app/core/FileTypes.h"
#include "platform/events/EventTurn.h"
#include "platform/media/MovieKit.h"
#include "platform/ui/UiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/FolderWalk.h"
#include "slideshow/HandlerGuard.h"
#include "slideshow/ListRows.h"
#include "slideshow/MainWin2.h"
#include "slideshow/RowEditing.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The player's width once a file is loaded: as wide as the page leaves room for.
constexpr int kPlayerWidth = 175;
const QString kWholeFile = QStringLiteral("*");
} // namespace

void MainWin2::AddFileAudio(const FolderItem &file)
{
    RunGuarded("error in addFileAudio", [&] {
        if (file.isNull() || !file.Exists())
            return;
        AddToQue(QStringLiteral("adding audio file"));
        if (!media::kit::IsMovieFileKit(file.AbsolutePath()))
            return;
        const int row = AudioBox->AddRow(file.Name());
        AudioBox->SetCellTag(row, 0, QVariant::fromValue(file));
        AudioBox->SetCell(row, 1, kWholeFile);
        AudioBox->SetCell(row, 2, kWholeFile);
    });
}

void MainWin2::AddFolderAudio(const FolderItem &folder)
{
    if (folder.isNull())
        return;
    RunGuarded("Error in addFolderAudio", [&] {
        AddToQue(QStringLiteral("adding audio folder"));
        for (const FolderItem &item : FolderEntries(folder)) {
            if (item.Directory())
                AddFolderAudio(item);
            else
                AddFileAudio(item);
            eventturn::HandTime();
        }
    });
}

void MainWin2::AudioIndividualButton_Action()
{
    RunGuarded("Error in AudioIndividualButton", [this] {
        const QString path = ui::Ui().openFile(
            QStringLiteral("Select an audio file"), FileTypes::DialogFilters(QStringLiteral("anytype")));
        ChasingArrows1->show();
        if (!path.isEmpty())
            AddFileAudio(FolderItem(path));
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

void MainWin2::AudioFolderButton_Action()
{
    RunGuarded("Error in AudioFolderButton", [this] {
        ChasingArrows1->show();
        const QString path = ui::Ui().selectFolder(QString());
        AddFolderAudio(path.isEmpty() ? FolderItem() : FolderItem(path));
        if (AudioBox->ListCount() > 0)
            moveAudioSelection(0);
        CreatePreview();
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

void MainWin2::AudioDuplicateButton_Action()
{
    RunGuarded("Error in AudioDuplicateButton", [this] {
        const int row = AudioBox->ListIndex();
        if (row < 0)
            return;
        ChasingArrows1->show();
        DuplicateRow(*AudioBox, row); // the selection stays on the row copied
        ChasingArrows1->hide();
        MsgText->setText(QString());
    });
}

void MainWin2::audioRemoveButton_Action()
{
    RunGuarded("Error in audioRemoveButton", [this] {
        const int row = AudioBox->ListIndex();
        if (row < 0)
            return;
        AudioBox->RemoveRow(row);
        // Nothing is selected afterwards: the page still shows the removed
        // row, and a Save must not write it into a neighbour.
        AudioBox->clearSelection();
        AudioBox->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

bool MainWin2::AudioBox_CellClick(int row, int)
{
    try {
        switch (rowediting::DecideClick(PreviewAudioISDirty, rowediting::AudioPrompt())) {
        case rowediting::ClickStep::KeepSelection:
            return true;
        case rowediting::ClickStep::SaveThenLoadRow:
            PreviewAudioSaveButton_Action(); // into the row selected before the click
            break;
        case rowediting::ClickStep::LoadRow:
            break;
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in AudioBox.Celcllick"));
        return false;
    }
    loadAudioRow(row, true);
    return false;
}

bool MainWin2::loadAudioRow(int row, bool tell)
{
    try {
        fAudioFileName->setText(AudioBox->Cell(row, 0));
        rowediting::SetFieldText(fAudioDuration, AudioBox->Cell(row, 1));
        rowediting::SetFieldText(fAudioStart, AudioBox->Cell(row, 2));
        const FolderItem file = AudioBox->CellTag(row, 0).value<FolderItem>();
        const media::kit::MoviePtr movie
            = file.isNull() || !file.Exists() ? nullptr : media::kit::OpenAsMovie(file.AbsolutePath());
        if (!movie) {
            // The page shows the row's own values; the player and the length
            // show no other file.
            player->setFile(QString());
            audioLength = 0;
            fAudioTotalLendth->clear();
            setAudioEditPending(false);
            if (tell)
                ui::Ui().showMessage(QStringLiteral("error in AudioBox.Celcllick"));
            return false;
        }
        MoviePlayer1->resize(kPlayerWidth, MoviePlayer1->height());
        MoviePlayer1->setEnabled(true);
        player->setFile(file.AbsolutePath());
        audioLength = media::kit::DurationKit(movie.get());
        fAudioTotalLendth->setText(rowediting::SecondsText(audioLength));
        MoviePlayer1->setVisible(true);
        setAudioEditPending(false);
        return true;
    } catch (...) {
        if (tell)
            ui::Ui().showMessage(QStringLiteral("error in AudioBox.Celcllick"));
        return false;
    }
}

void MainWin2::clearAudioPage()
{
    fAudioFileName->clear();
    rowediting::SetFieldText(fAudioDuration, QString());
    rowediting::SetFieldText(fAudioStart, QString());
    fAudioTotalLendth->clear();
    player->setFile(QString());
    audioLength = 0;
    setAudioEditPending(false);
}

// An unsaved edit on the page keeps its row selected (or none, when its row
// was removed): nothing is lost and nothing is saved into another row.
// Otherwise row is selected and loaded onto the page as a click loads it,
// without the click's message for a file that cannot be opened.
void MainWin2::moveAudioSelection(int row)
{
    if (PreviewAudioISDirty || row < 0 || row >= AudioBox->ListCount())
        return;
    AudioBox->selectRow(row);
    loadAudioRow(row, false);
}

void MainWin2::fAudioDuration_TextChange()
{
    RunGuarded("error in fAudioDuration", [this] { setAudioEditPending(true); });
}

void MainWin2::fAudioStart_TextChange()
{
    RunGuarded("error in fAudioStart", [this] { setAudioEditPending(true); });
}

void MainWin2::PreviewAudioDurationButton_Action()
{
    RunGuarded("error in PreviewAudioDurationButton", [this] {
        if (player && player->hasMovie())
            fAudioDuration->setText(rowediting::SecondsText(audioLength - player->position()));
    });
}

void MainWin2::PreviewAudioStartButton_Action()
{
    RunGuarded("error in PreviewAudioStartButton", [this] {
        if (player && player->hasMovie())
            fAudioStart->setText(rowediting::SecondsText(player->position()));
    });
}

void MainWin2::PreviewAudioSaveButton_Action()
{
    RunGuarded("error in PreviewAudioSaveButton", [this] {
        const int row = AudioBox->ListIndex();
        if (row < 0)
            return;
        AudioBox->SetCell(row, 1, rowediting::FieldText(fAudioDuration));
        AudioBox->SetCell(row, 2, rowediting::FieldText(fAudioStart));
        setAudioEditPending(false);
    });
}

void MainWin2::PreviewAudioCancelButton_Action()
{
    RunGuarded("error in PreviewAudioCancelButton", [this] {
        const int row = AudioBox->ListIndex();
        if (row < 0)
            return;
        rowediting::SetFieldText(fAudioDuration, AudioBox->Cell(row, 1));
        rowediting::SetFieldText(fAudioStart, AudioBox->Cell(row, 2));
        setAudioEditPending(false);
    });
}
