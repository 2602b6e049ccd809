#pragma once
// The tag editor: a small modal window in which one watermark text line is edited
// and file tags are inserted at the caret. The text comes in and goes back through
// Prefs.tmpEditText: the caller sets it, calls instance() and ShowModal(), then
// reads it back ("Save & Close" writes the edited text, "Close" writes nothing).

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class EditTextWin : public QDialog {
    Q_OBJECT
public:
    // The open tag editor, or a new one (reading Prefs.tmpEditText) when none is open.
    static EditTextWin *instance();
    // Builds the window and reads Prefs.tmpEditText; use instance() instead.
    EditTextWin();

    // Shows the window modally and returns when it has closed.
    void ShowModal();

    // The tag inserted for a row of the file-tag pop-up (empty for no row).
    static QString tagForRow(int row);

    // Controls, named as the window's layout names them.
    QPushButton *PushButton1 = nullptr; // "Save & Close"
    QPushButton *PushButton2 = nullptr; // "Close"
    QComboBox *PopupMenu1 = nullptr; // file tags
    QPushButton *InsertButton = nullptr;
    QComboBox *exifpop = nullptr; // metadata tags: always disabled
    QPushButton *EXIFinsertButton = nullptr;
    QLabel *exifText = nullptr;
    QLineEdit *EditField1 = nullptr; // the text line
    QLabel *StaticText1 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();
    void InsertButton_Action();
    void EXIFinsertButton_Action() { }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // No button is the cancel button: Escape does not close the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void Event_Open();

    static QPointer<EditTextWin> current;
};
