/*
 * Lets the user load, add or delete saved setups. The constructor builds the controls first,
 * because it then uses them: it fills the name field from setupnaming::LastSetupName and both
 * lists through LoadSS. ShowModal points outcome at a local Outcome and runs the dialog. Each
 * button handler records in it what it did, and ShowModal returns that record. Every handler
 * catches any exception and shows a fixed message instead of letting it leave the dialog.
 */
#include "designer/SavedSetupWin.h"

#include "designer/SetupNaming.h"
#include "platform/ui/ControlPlacer.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"
#include "wmengine/WaterVars.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<SavedSetupWin> SavedSetupWin::current;

SavedSetupWin *SavedSetupWin::instance()
{
    return singleWindow(current);
}

SavedSetupWin::SavedSetupWin()
    : QDialog(nullptr, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Saved Setups"));
    setModal(true);
    resize(564, 194);
    // The minimum equals the first size, so the window can grow but never shrink below its layout.
    setMinimumSize(564, 194);
    CreateControls();
    SSAddText_Open();
    Event_Open();
}

void SavedSetupWin::CreateControls()
{
    const ControlPlacer place(this, 12);
    // Label texts and places. StaticTextx keeps this order, so index 0 is the intro, 1 Add, 2 Load
    // and 3 Delete.
    const struct {
        const char *text;
        int left, top, width, height;
    } labels[] = {
        { "Saved Setups lets you save several different setups for quick changing of watermark settings.", 45,
            3, 440, 32 },
        { "Add Saved Setup", 45, 80, 125, 20 },
        { "Load Saved Setup", 45, 40, 125, 20 },
        { "Delete Saved Setup", 46, 112, 125, 20 },
    };
    for (const auto &l : labels) {
        auto *label = new QLabel(QString::fromLatin1(l.text), this);
        place(label, "StaticTextx", l.left, l.top, l.width, l.height);
        StaticTextx.append(label);
    }
    StaticTextx[0]->setWordWrap(true);

    SSLoadPop = new QComboBox(this);
    place(SSLoadPop, "SSLoadPop", 177, 38, 206, 24);
    SSLoadButton = new QPushButton(QStringLiteral("Load"), this);
    place(SSLoadButton, "SSLoadButton", 416, 38, 69, 24);
    SSAddText = new QLineEdit(this);
    SSAddText->setToolTip(QStringLiteral("This is your watermark text"));
    place(SSAddText, "SSAddText", 177, 78, 203, 22);
    SSAddButton = new QPushButton(QStringLiteral("Add"), this);
    place(SSAddButton, "SSAddButton", 416, 77, 69, 24);
    SSDeletePop = new QComboBox(this);
    place(SSDeletePop, "SSDeletePop", 178, 110, 206, 24);
    SSDeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    place(SSDeleteButton, "SSDeleteButton", 417, 110, 69, 24);
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    place(PushButton1, "PushButton1", 20, 154, 69, 24);
    // No button becomes the default when it takes focus, as Qt's autoDefault would otherwise make
    // it.
    for (QPushButton *b : { SSLoadButton, SSAddButton, SSDeleteButton, PushButton1 })
        b->setAutoDefault(false);

    connect(SSLoadButton, &QPushButton::clicked, this, &SavedSetupWin::SSLoadButton_Action);
    connect(SSAddButton, &QPushButton::clicked, this, &SavedSetupWin::SSAddButton_Action);
    connect(SSDeleteButton, &QPushButton::clicked, this, &SavedSetupWin::SSDeleteButton_Action);
    connect(PushButton1, &QPushButton::clicked, this, &SavedSetupWin::PushButton1_Action);
}

SavedSetupWin::Outcome SavedSetupWin::ShowModal()
{
    Outcome result;
    outcome = &result;
    exec(); // a closed manager is deleted here: touch no member after it
    return result;
}

void SavedSetupWin::Event_Open()
{
    try {
        LoadSS();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupWin.open"));
    }
}

void SavedSetupWin::LoadSS()
{
    try {
        WaterVars.SavedSetupsLoad();
        SSDeletePop->clear();
        SSLoadPop->clear();
        // SavedSetupsLoad fills SavedSetupList from the store. Both lists get the same names in
        // the same order, so with names A and B each shows A at index 0.
        const QStringList names = WaterVars.SavedSetupList;
        for (const QString &name : names) {
            SSLoadPop->addItem(name);
            SSDeletePop->addItem(name);
        }
        // With no names the index is -1, which the Load and Delete handlers check before acting.
        SSLoadPop->setCurrentIndex(names.isEmpty() ? -1 : 0);
        SSDeletePop->setCurrentIndex(names.isEmpty() ? -1 : 0);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupLoad.loadss"));
    }
}

void SavedSetupWin::SSAddText_Open()
{
    try {
        SSAddText->setText(setupnaming::LastSetupName());
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupWin.SSAddtext"));
    }
}

void SavedSetupWin::SSLoadButton_Action()
{
    try {
        if (SSLoadPop->currentIndex() < 0)
            return; // no setups: nothing to load
        if (!setupnaming::LoadReporting(SSLoadPop->currentText()))
            return; // reported; the manager stays open
        // outcome is set only while ShowModal runs; loaded tells the caller the design now holds
        // the chosen setup.
        if (outcome)
            outcome->loaded = true;
        close();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupWin.SSLoadButton"));
    }
}

void SavedSetupWin::SSAddButton_Action()
{
    try {
        // The design takes the controls' values only once the name passed and a
        // replacement was agreed to: a refused name changes nothing.
        if (!setupnaming::SaveDesignAs(SSAddText->text(), CopyControlsIntoDesign))
            return;
        // An added setup also counts as a change to the lists, so both flags are set.
        if (outcome)
            outcome->changed = outcome->added = true;
        close();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupWin.SSAddButton"));
    }
}

void SavedSetupWin::SSDeleteButton_Action()
{
    try {
        if (SSDeletePop->currentIndex() < 0)
            return; // no setups: nothing to delete
        // changed is set only when the user agreed and the store deleted the setup; a declined
        // question leaves the outcome as it was.
        if (setupnaming::DeleteAfterAsking(SSDeletePop->currentText()) && outcome)
            outcome->changed = true;
        // The lists are refilled even after a declined or failed delete, and the manager stays
        // open.
        LoadSS();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in SavedSetupWin.SSDeleteButton"));
    }
}

void SavedSetupWin::PushButton1_Action()
{
    close();
}
