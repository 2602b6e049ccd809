#pragma once
// The toolbar icons, canvas backdrops and logos that ship in the "Resources"
// folder beside the program's folder. Each accessor loads its file on first use
// and hands out the same picture from then on; while the file cannot be loaded
// it returns null and tries again on the next call.

#include "platform/picture/Picture.h"

#include <QString>

// One project picture: its file name and whether white is left out when drawn.
class ProjectPicture {
public:
    ProjectPicture(QString fileName, bool transparent);
    // The cached picture, loading it when nothing is cached yet; null on failure.
    PicturePtr get();

    // The resources folder: the parent of the application folder, child
    // "Resources". Empty when there is no such folder.
    static QString ResourcesFolder();

private:
    QString fileName;
    bool transparent;
    PicturePtr cache;
};

PicturePtr BARadvanced(); // "advanced.png", transparent
PicturePtr BARfolder1(); // "folder.png"
PicturePtr BARhelp(); // "help.png"
PicturePtr BARpage(); // "page.png"
PicturePtr BARsave(); // "save.png"
PicturePtr trllogo(); // "trllogo.png", transparent
PicturePtr audioImage(); // "audioImage.png"
PicturePtr CreateImage(); // "CreateImage.png"
PicturePtr ImageImage(); // "ImageImage.png"
PicturePtr Barremove(); // "remove.png", transparent
PicturePtr Barfolderadd(); // "folder add.tif", transparent
PicturePtr Baradd(); // "add.tif", transparent
PicturePtr Barduplicateadd(); // "duplicate add.png", transparent
PicturePtr BarcolorAdd(); // "colorAdd.png", transparent
PicturePtr smBRQLogo(); // "smBRQLogo.png", transparent
