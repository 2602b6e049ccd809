#include "slideshow/MainWin2.h"
void MainWin2::CreateButton_Action() {}
void MainWin2::run() {}
FolderItem MainWin2::MakeCopy(const FolderItem &, const QString &, const QString &, const QString &) { return {}; }
PicturePtr MainWin2::ScalePicture(const PicturePtr &, int) { return nullptr; }
PicturePtr MainWin2::ScalePictureWithBox(const PicturePtr &, int) { return nullptr; }
void MainWin2::AddAudio(const FolderItem &) {}
void MainWin2::assemblerNextFile(int, int) {}
