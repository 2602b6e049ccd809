#pragma once
// The name dialog "Save Watermark Setup": asks for a name and writes the current
// design as the saved setup of that name. A refused name or a declined
// replacement keeps the dialog open so that the user can type another name.

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class SavedSetupSave : public QDialog {
    Q_OBJECT
public:
    // The open dialog, or a new one with an empty name field.
    static SavedSetupSave *instance();
    SavedSetupSave();

    // Shows the dialog modally; returns once it has closed (and is deleted),
    // telling whether a setup was written.
    bool ShowModal();
    // Puts the name of the setup last saved or loaded into the name field.
    void LoadSaved();

    // Called by Save before it writes the design, so that the setup holds what
    // the designer's controls show; false (after its own message) stops Save.
    std::function<bool()> CopyControlsIntoDesign;

    void PushButton1_Action(); // "Save"
    void PushButton2_Action(); // "Cancel"

    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *EditField1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton1 = nullptr;

private:
    void CreateControls();
    bool *written = nullptr; // the outcome of ShowModal while it runs
    static QPointer<SavedSetupSave> current;
};
