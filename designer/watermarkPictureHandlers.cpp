// Handlers of the page "Image 1": choosing, reading and removing the watermark
// picture, and the controls that place, scale and tile it.

#include "app/core/FileTypes.h"
#include "app/core/FolderItem.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QFileInfo>

void watermark::imgSelectButton_Action()
{
    try {
        const QString path = ui::Ui().openFile(
            QStringLiteral("Select the image to use"), FileTypes::DialogFilters(QStringLiteral("anytype")));
        const FolderItem file(path);
        if (path.isEmpty() || !file.Exists())
            return;
        // A file that no reader opens leaves the picture, its path and its
        // thumbnail as they were, and is reported once. Only regular files are
        // opened: a pipe or device would block the window.
        const PicturePtr picture
            = QFileInfo(file.AbsolutePath()).isFile() ? OpenPictureChain(file.AbsolutePath()) : nullptr;
        if (!picture) {
            ui::Ui().showMessage(QStringLiteral("unable to open picture"));
            return;
        }
        iWipicture = picture;
        Canvas2->setBackdrop(WaterVars.ScaleImg(picture, 120, 0));
        wiPathText->setText(file.AbsolutePath());
        updatecanvas();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in add image button"));
    }
}

void watermark::PushButton5_Action()
{
    iWipicture = nullptr;
    Canvas2->setBackdrop(nullptr);
    wiPathText->setText(QString());
    updatecanvas();
}

void watermark::ImgPosPop_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::CustomBox3_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::ImgScale_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::ImgScalePop_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::wiTileBox_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::reportUnreadablePictures()
{
    const QStringList missing = UnreadablePictures(WaterVars, FrameVars);
    if (missing.isEmpty())
        return;
    const QString head = missing.size() == 1
        ? QStringLiteral(
            "A picture of this design could not be read. It is not drawn, and the design keeps its path.")
        : QStringLiteral(
            "Pictures of this design could not be read. They are not drawn, and the design keeps "
            "their paths.");
    ui::Ui().showMessage(head + QStringLiteral("\n\n") + missing.join(QLatin1Char('\n')));
}
