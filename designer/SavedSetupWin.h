#pragma once
// The manager "Saved Setups": loads, adds and deletes saved setups. Loading and
// adding close it; deleting asks first and keeps it open with both lists
// refreshed.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SavedSetupWin : public QDialog {
    Q_OBJECT
public:
    // The open manager, or a new one with its lists filled from the store.
    static SavedSetupWin *instance();
    SavedSetupWin();

    // What happened while the manager was shown.
    struct Outcome {
        bool loaded = false; // a setup was read into the design
        bool changed = false; // a setup was added or deleted
        bool added = false; // the design was written as a setup (the one added last)
    };
    // Shows the manager modally; returns once it has closed (and is deleted).
    Outcome ShowModal();

    // Called by Add before it writes the design, so that the setup holds what
    // the designer's controls show; false (after its own message) stops Add.
    std::function<bool()> CopyControlsIntoDesign;

    // Refills both lists from the store.
    void LoadSS();
    void SSAddText_Open();
    void SSLoadButton_Action();
    void SSAddButton_Action();
    void SSDeleteButton_Action();
    void PushButton1_Action(); // "Close"

    QList<QLabel *> StaticTextx; // indexes 0..3
    QComboBox *SSLoadPop = nullptr;
    QPushButton *SSLoadButton = nullptr;
    QLineEdit *SSAddText = nullptr;
    QPushButton *SSAddButton = nullptr;
    QComboBox *SSDeletePop = nullptr;
    QPushButton *SSDeleteButton = nullptr;
    QPushButton *PushButton1 = nullptr;

private:
    void CreateControls();
    void Event_Open();
    Outcome *outcome = nullptr; // the result of ShowModal while it runs
    static QPointer<SavedSetupWin> current;
};
