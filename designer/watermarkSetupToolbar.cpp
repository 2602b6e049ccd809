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
        SavedSetupSave *dialog = SavedSetupSave::instance();
        // The controls go into the design once a name passed, right before the
        // write: a cancelled dialog leaves the design as it was.
        dialog->CopyControlsIntoDesign = [this] { return SaveAllControls(); };
        if (dialog->ShowModal())
            showsLastSetup();
        LoadWatermarkFiles();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in TCNewButton.action"));
    }
}

void watermark::SaveBevelButton_Action()
{
    try {
        if (PathToWatermark.isNull() || !PathToWatermark.Exists()) {
            SavedSetupSave *dialog = SavedSetupSave::instance();
            dialog->CopyControlsIntoDesign = [this] { return SaveAllControls(); };
            dialog->LoadSaved();
            if (dialog->ShowModal())
                showsLastSetup();
        } else {
            if (!SaveAllControls())
                return;
            // The setup whose design the window shows is written over without a question.
            if (WaterVars.SavedSetupsSave(PathToWatermark.Name()))
                showsLastSetup();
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
    showsLastSetup();
    reloadControlsFromDesign();
}

void watermark::BevelButton5_Action()
{
    SavedSetupWin *manager = SavedSetupWin::instance();
    // Add saves what the controls show.
    manager->CopyControlsIntoDesign = [this] { return SaveAllControls(); };
    const SavedSetupWin::Outcome outcome = manager->ShowModal();
    // A setup loaded or added there is the one the window shows from now on.
    if (outcome.loaded || outcome.added)
        showsLastSetup();
    // Without a load the controls keep the values the user has not saved yet.
    if (outcome.loaded)
        reloadControlsFromDesign();
    if (outcome.loaded || outcome.changed)
        LoadWatermarkFiles();
}

void watermark::showsLastSetup()
{
    PathToWatermark = GetFolderItemModule::GetFolderItemFromAbsolutePath(App().WMfilePath);
}

void watermark::reloadControlsFromDesign()
{
    WindowOpening = true;
    LoadControls();
    WindowOpening = false;
    updatecanvas();
    reportUnreadablePictures();
}
