// The saved-setups toolbar: New, Save, Manage and Load, and the list of saved
// setups they work on.

#include "app/core/App.h"
#include "app/core/GetFolderItemModule.h"
#include "app/core/ProjectPictures.h"
#include "designer/FormControls.h"
#include "designer/SavedSetupSave.h"
#include "designer/SavedSetupWin.h"
#include "designer/SetupNaming.h"
#include "designer/watermark.h"
#include "platform/ui/UiServices.h"
#include "wmengine/WaterVars.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace {

void setIcon(QToolButton *button, const PicturePtr &picture)
{
    button->setIcon(picture ? QIcon(QPixmap::fromImage(ScreenImage(*picture))) : QIcon());
}

} // namespace

void watermark::NewBevelbutton_Open()
{
    setIcon(NewBevelbutton, BARpage());
}

void watermark::SaveBevelButton_Open()
{
    setIcon(SaveBevelButton, BARsave());
}

void watermark::BevelButton5_Open()
{
    setIcon(BevelButton5, BARadvanced());
}

void watermark::BevelButton4_Open()
{
    setIcon(BevelButton4, BARfolder1());
}

void watermark::WatermarkListPop_Open()
{
    LoadWatermarkFiles();
}

void watermark::LoadWatermarkFiles()
{
    try {
        WaterVars.SavedSetupsLoad();
        WatermarkListPop->clear();
        WatermarkListPop->addItems(WaterVars.SavedSetupList);
        WatermarkListPop->setCurrentIndex(WatermarkListPop->count() > 0 ? 0 : -1);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupLoad.open"));
    }
}

void watermark::NewBevelbutton_Action()
{
    try {
        if (!SaveAllControls())
            return;
        SavedSetupSave::instance()->ShowModal();
        LoadWatermarkFiles();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in TCNewButton.action"));
    }
}

void watermark::SaveBevelButton_Action()
{
    try {
        if (!SaveAllControls())
            return;
        if (PathToWatermark.isNull() || !PathToWatermark.Exists()) {
            SavedSetupSave *dialog = SavedSetupSave::instance();
            dialog->LoadSaved();
            dialog->ShowModal();
        } else {
            // The setup loaded in this window is written over without a question.
            WaterVars.SavedSetupsSave(PathToWatermark.Name());
        }
        LoadWatermarkFiles();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in TCSaveButton.action"));
    }
}

void watermark::BevelButton4_Action()
{
    if (WatermarkListPop->currentIndex() < 0)
        return; // no saved setups: nothing to load
    // A setup that cannot be loaded is reported and changes nothing: the
    // design, the path of the last setup, PathToWatermark and the controls stay.
    if (!setupnaming::LoadReporting(WatermarkListPop->currentText()))
        return;
    PathToWatermark = GetFolderItemModule::GetFolderItemFromAbsolutePath(App().WMfilePath);
    reloadControlsFromDesign();
}

void watermark::BevelButton5_Action()
{
    SavedSetupWin *manager = SavedSetupWin::instance();
    // Add saves what the controls show.
    manager->CopyControlsIntoDesign = [this] { return SaveAllControls(); };
    const SavedSetupWin::Outcome outcome = manager->ShowModal();
    // Without a load the controls keep the values the user has not saved yet.
    if (outcome.loaded)
        reloadControlsFromDesign();
    if (outcome.loaded || outcome.changed)
        LoadWatermarkFiles();
}

void watermark::reloadControlsFromDesign()
{
    WindowOpening = true;
    LoadControls();
    WindowOpening = false;
    updatecanvas();
    reportUnreadablePictures();
}
