#include "slideshow/MainWin2.h"
#include "platform/ui/WindowAccess.h"

#include <QLabel>

MainWin2 *MainWin2::instance()
{
    static QPointer<MainWin2> window;
    if (!window) {
        window = new MainWin2();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window.data();
}

MainWin2::MainWin2()
{
    setWindowTitle(QStringLiteral("Trelvane"));
    setCentralWidget(new QLabel(QStringLiteral("Trelvane")));
    resize(900, 640);
}

void MainWin2::FileNewMenu() {}
void MainWin2::FileSaveMenu() {}
void MainWin2::FileLoadMenu() {}
