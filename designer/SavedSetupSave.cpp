/*
 * Asks for a setup name and writes the current design under it. ShowModal points written at a
 * local flag and runs the dialog. Save hands the typed name and CopyControlsIntoDesign to
 * setupnaming::SaveDesignAs; only on success does it set the flag and close. Cancel closes with
 * the flag still false. LoadSaved must run before ShowModal to show a name in the field, because
 * exec blocks until the dialog closes.
 */
#include "designer/SavedSetupSave.h"

#include "designer/SetupNaming.h"
#include "platform/ui/ControlPlacer.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<SavedSetupSave> SavedSetupSave::current;

SavedSetupSave *SavedSetupSave::instance()
{
    return singleWindow(current);
}

SavedSetupSave::SavedSetupSave()
    : QDialog(nullptr, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Save Watermark Setup"));
    setModal(true);
    setFixedSize(320, 110);
    CreateControls();
}

void SavedSetupSave::CreateControls()
{
    const ControlPlacer place(this, 12);
    StaticText1 = new QLabel(QStringLiteral("Enter the Name for the Watermark Setup"), this);
    StaticText1->setWordWrap(true);
    place(StaticText1, "StaticText1", 20, 6, 280, 28);
    StaticText2 = new QLabel(QStringLiteral("Name:"), this);
    place(StaticText2, "StaticText2", 15, 38, 74, 18);
    EditField1 = new QLineEdit(this);
    place(EditField1, "EditField1", 100, 36, 191, 22);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    place(PushButton2, "PushButton2", 20, 70, 69, 24);
    PushButton1 = new QPushButton(QStringLiteral("Save"), this);
    place(PushButton1, "PushButton1", 223, 70, 69, 24);
    // Save is the default button, so Enter in the name field saves, and Cancel is kept from
    // becoming the default when it takes focus.
    PushButton1->setDefault(true);
    PushButton2->setAutoDefault(false);

    // Tab goes from Save to the name field to Cancel.
    setTabOrder(PushButton1, EditField1);
    setTabOrder(EditField1, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, &SavedSetupSave::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &SavedSetupSave::PushButton2_Action);
}

bool SavedSetupSave::ShowModal()
{
    bool outcome = false;
    written = &outcome;
    EditField1->setFocus();
    exec(); // a closed dialog is deleted here: touch no member after it
    return outcome;
}

void SavedSetupSave::LoadSaved()
{
    EditField1->setText(setupnaming::LastSetupName());
}

void SavedSetupSave::PushButton1_Action()
{
    try {
        // The design takes the controls' values only once the name passed and a
        // replacement was agreed to: a cancelled dialog changes nothing.
        if (!setupnaming::SaveDesignAs(EditField1->text(), CopyControlsIntoDesign)) {
            EditField1->setFocus();
            return; // refused, declined or failed (each said so): let the user try again
        }
        // written is set only by ShowModal, so a Save outside it still closes, with no result to
        // report.
        if (written)
            *written = true;
        close();
    } catch (...) {
        // Any exception on the save path ends here and leaves the dialog open.
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupSave.savebutton"));
    }
}

void SavedSetupSave::PushButton2_Action()
{
    close();
}
