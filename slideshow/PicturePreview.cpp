/*
 * Builds the preview square of a picture row. FitPicture scales the picture to the side length.
 * PreviewSquare loads the row's setup text and descriptions into the shared WaterVars design and
 * draws that design on the small picture. FitPictureOnBox then centres the result on a square of
 * the background colour. MainWin2::CreatePreview takes the selected row's file, opens the picture,
 * turns it upright and hands the finished square to the image canvas.
 */
#include "slideshow/PicturePreview.h"
#include "picinfo/Orientation.h"
#include "platform/picture/Graphics.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/UiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/FrameGeometry.h"
#include "slideshow/MainWin2.h"
#include "slideshow/RowEditing.h"
#include "wmengine/WaterVars.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>

PicturePtr FitPicture(const PicturePtr &picture, int side)
{
    if (!picture || side < 1)
        return nullptr;
    // The whole source rectangle is drawn into the fitted size, so a 3000x2000 picture with side
    // 150 becomes 150x100.
    const QSize s = FitIntoSquare(picture->Width(), picture->Height(), side);
    PicturePtr result = NewPicture(s.width(), s.height());
    Graphics g(*result);
    g.DrawPicture(
        *picture, QRect(0, 0, s.width(), s.height()), QRect(0, 0, picture->Width(), picture->Height()));
    return result;
}

PicturePtr FitPictureOnBox(const PicturePtr &picture, int side, const QColor &background)
{
    if (!picture || side < 1)
        return nullptr;
    // r is where the fitted picture lands inside the square. The strips around it keep the
    // background colour the square was filled with.
    const QRect r = FitIntoSquareCentred(picture->Width(), picture->Height(), side);
    PicturePtr result = NewPicture(side, side, background);
    Graphics g(*result);
    g.DrawPicture(*picture, r, QRect(0, 0, picture->Width(), picture->Height()));
    return result;
}

PicturePtr PreviewSquare(const PicturePtr &upright, const QString &setupText, const QString &description1,
    const QString &description2, const QColor &background, int side)
{
    // WaterVars is one shared design, so loading the setup text here changes it for later users
    // too. An empty description leaves the text line that the setup text set.
    WaterVars.LoadFromStringXML(setupText);
    if (!description1.isEmpty())
        WaterVars.W1Text = description1;
    if (!description2.isEmpty())
        WaterVars.W2Text = description2;
    // The design is drawn on the small picture only: the renderer never works
    // on more than side x side pixels here. No file: tags stay as typed.
    const PicturePtr marked = WaterVars.WaterMarkImg(FitPicture(upright, side), FolderItem());
    return FitPictureOnBox(marked, side, background);
}

void MainWin2::CreatePreview(const PicturePtr &picture)
{
    try {
        const int row = ImageBox->ListIndex();
        // With no selected row there is nothing to preview, and the canvas is left as it is.
        if (row < 0)
            return;
        const FolderItem file = ImageBox->CellTag(row, 0).value<FolderItem>();
        if (file.isNull() || !file.Exists())
            return; // the canvas keeps what it shows
        // The movie's reader: the preview shows a picture only when a frame can be made of it.
        PicturePtr p = picture ? picture : OpenIntactPicture(file.AbsolutePath());
        const UprightTurn turn = GetUprightTurn(file);
        p = TurnUpright(p, turn);
        // A null picture is treated as an error only when a turn was needed. The throw ends in the
        // catch below, which shows the same message for any failure in this method.
        if (!p && !turn.isNone())
            throw std::runtime_error("turn failed");
        fImageCanvas->setBackdrop(PreviewSquare(p, rowediting::ExactText(fImageWMsettings),
            rowediting::FieldText(fImageDesc1), rowediting::FieldText(fImageDesc2), BackgroundColorBox->FillColor()));
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in createPreview"));
    }
}
