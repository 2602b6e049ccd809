#pragma once
// The main window. (Placeholder until the slideshow window is built.)

#include <QMainWindow>

class MainWin2 : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created on first use and after it was closed.
    static MainWin2 *instance();

    void FileNewMenu();
    void FileSaveMenu();
    void FileLoadMenu();

private:
    MainWin2();
};
