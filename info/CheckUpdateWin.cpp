/*
 * Builds the start-up update prompt as a single window. Both Skip and Check first call
 * rememberChoice, which writes the AutoUpdate file only when the box is ticked and shows a message
 * if the write fails. Skip then closes the prompt. Check shows and raises the update window and
 * presses that window's PushButton1, so its query starts at once, and then closes the prompt.
 * Closing by the close box or the close keys skips rememberChoice, so a ticked box is not saved
 * that way.
 */
#include "info/CheckUpdateWin.h"

#include "info/AutoUpdateFile.h"
#include "info/UpdateProjectWin.h"
#include "info/WindowTools.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowAccess.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

using namespace info;

CheckUpdateWin *CheckUpdateWin::instance()
{
    static QPointer<CheckUpdateWin> window;
    return singleWindow(window);
}

CheckUpdateWin::CheckUpdateWin()
{
    setWindowTitle(QStringLiteral("Auto Update"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint);
    setFixedSize(440, 95);
    setPixelFont(this, 12);

    StaticText1 = place(this, staticText(QStringLiteral("Trelvane would like to check for updates"), true),
        "StaticText1", QRect(20, 12, 400, 24));
    CheckBox1 = place(
        this, new QCheckBox(QStringLiteral("Do not show this again")), "CheckBox1", QRect(20, 38, 276, 20));
    SkipButton = place(this, new QPushButton(QStringLiteral("Skip")), "SkipButton", QRect(270, 62, 69, 24));
    CheckButton
        = place(this, new QPushButton(QStringLiteral("Check")), "CheckButton", QRect(351, 62, 69, 24));
    // Check is the default button: drawn as such, and Return or Enter presses it.
    CheckButton->setDefault(true);
    // On a plain QWidget, setDefault only changes how the button is drawn; these shortcuts are
    // what make Return and Enter click Check.
    for (const QKeySequence &key : { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) })
        connect(new QShortcut(key, this), &QShortcut::activated, CheckButton, &QPushButton::click);

    connect(SkipButton, &QPushButton::clicked, this, &CheckUpdateWin::SkipButton_Action);
    connect(CheckButton, &QPushButton::clicked, this, &CheckUpdateWin::CheckButton_Action);
    addCloseKeys(this, [this] { close(); });
}

void CheckUpdateWin::rememberChoice()
{
    // An unticked box writes nothing and leaves an existing file alone. After a failed write the
    // message is shown, but the caller still closes the prompt.
    if (CheckBox1->isChecked() && !WriteAutoUpdateFile(ui::Ui().applicationFolder()))
        ui::Ui().showMessage(kAutoUpdateNotWritten);
}

void CheckUpdateWin::SkipButton_Action()
{
    rememberChoice();
    close();
}

void CheckUpdateWin::CheckButton_Action()
{
    rememberChoice();
    UpdateProjectWin *updates = UpdateProjectWin::instance();
    updates->show();
    updates->raise();
    // Done after show, so the update window is visible when its query starts.
    pushButtonNamed(updates, QStringLiteral("PushButton1"));
    close();
}
