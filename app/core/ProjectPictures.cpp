/*
 * Loads the program's bundled pictures lazily from the resources folder and caches each in a
 * function-local ProjectPicture. An accessor made by the macro creates its object on its first
 * call and asks it for the picture. The object keeps a loaded picture, so later calls return the
 * same one. A failed load leaves the cache empty, so the next call searches and loads again.
 */
#include "app/core/ProjectPictures.h"

#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QFileInfo>

ProjectPicture::ProjectPicture(QString fileName, bool transparent)
    : fileName(std::move(fileName))
    , transparent(transparent)
{
}

QString ProjectPicture::ResourcesFolder()
{
    // The executable's folder, its parent, then the parent's "Resources".
    QDir dir(ui::Ui().applicationFolder());
    // cdUp fails when there is no parent to move to, and then no folder is reported.
    if (!dir.cdUp())
        return QString();
    const QString folder = dir.filePath(QStringLiteral("Resources"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

PicturePtr ProjectPicture::get()
{
    if (!cache) {
        const QString folder = ResourcesFolder();
        if (!folder.isEmpty()) {
            // QFileInfo follows links, as the folder's child did with aliases.
            const QString path = QFileInfo(QDir(folder).filePath(fileName)).canonicalFilePath();
            cache = path.isEmpty() ? nullptr : OpenAsPicture(path);
            if (cache && transparent)
                cache->Transparent = 1;
        }
    }
    return cache;
}

// The pictures were drawn for this program as PNG and TIFF files; the names keep
// the stems the windows know them by.
#define PROJECT_PICTURE(accessor, file, transparent)                                                         \
    PicturePtr accessor()                                                                                    \
    {                                                                                                        \
        static ProjectPicture picture(QStringLiteral(file), transparent);                                    \
        return picture.get();                                                                                \
    }

PROJECT_PICTURE(BARadvanced, "advanced.png", true)
PROJECT_PICTURE(BARfolder1, "folder.png", false)
PROJECT_PICTURE(BARhelp, "help.png", false)
PROJECT_PICTURE(BARpage, "page.png", false)
PROJECT_PICTURE(BARsave, "save.png", false)
PROJECT_PICTURE(trllogo, "trllogo.png", true)
PROJECT_PICTURE(audioImage, "audioImage.png", false)
PROJECT_PICTURE(CreateImage, "CreateImage.png", false)
PROJECT_PICTURE(ImageImage, "ImageImage.png", false)
PROJECT_PICTURE(Barremove, "remove.png", true)
PROJECT_PICTURE(Barfolderadd, "folder add.tif", true)
PROJECT_PICTURE(Baradd, "add.tif", true)
PROJECT_PICTURE(Barduplicateadd, "duplicate add.png", true)
PROJECT_PICTURE(BarcolorAdd, "colorAdd.png", true)
PROJECT_PICTURE(smBRQLogo, "smBRQLogo.png", true)

#undef PROJECT_PICTURE
