#pragma once
// The start-up update prompt: Skip or Check, and "Do not show this again", which
// is remembered in the file "AutoUpdate" when either button is pressed.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class CheckUpdateWin : public QWidget {
    Q_OBJECT
public:
    // The open prompt, or a new one.
    static CheckUpdateWin *instance();
    CheckUpdateWin();

    void SkipButton_Action();
    // Shows the update check window and sends its query at once.
    void CheckButton_Action();

    QLabel *StaticText1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *SkipButton = nullptr;
    QPushButton *CheckButton = nullptr;

private:
    void rememberChoice();
};
