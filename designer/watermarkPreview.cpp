// The live preview: the controls are copied into the design, the design is
// rendered onto a blank canvas-sized picture, and the design is put back.

#include "app/core/GetFolderItemModule.h"
#include "app/core/Prefs.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Puts the design back as it was when a preview began, on every way out of
// it, a failed render included: the design, the frame included, takes the
// controls' values with Save only, so that Cancel leaves it as it was. Only the
// picture's position, an output of the render, keeps what the preview gave it.
class PreviewSnapshot {
public:
    PreviewSnapshot()
        : water(WaterVars)
        , frame(FrameVars)
    {
    }
    ~PreviewSnapshot()
    {
        const int picX3 = WaterVars.PicX3;
        const int picY3 = WaterVars.PicY3;
        WaterVars = water;
        FrameVars = frame;
        WaterVars.PicX3 = picX3;
        WaterVars.PicY3 = picY3;
    }

private:
    const WaterVarsModule water;
    const FrameVarsModule frame;
};

} // namespace

void watermark::updatecanvas()
{
    ++previewRenders;
    PreviewSnapshot snapshot;
    try {
        copyControlsToDesign(true);

        // Text tags are filled from the sample picture when there is one.
        const FolderItem sample = GetFolderItemModule::GetFolderItemFromAbsolutePath(Prefs.defaultImagePath);
        if (!sample.isNull() && sample.Exists()) {
            WaterVars.W1Text = Prefs.CreateNewDesc(sample, WaterVars.W1Text);
            WaterVars.W2Text = Prefs.CreateNewDesc(sample, WaterVars.W2Text);
        }

        // The frame and matte are drawn around the blank picture, so a framed
        // preview again has the canvas's size.
        const int canvasWidth = Canvas1->width();
        const int canvasHeight = Canvas1->height();
        int width = canvasWidth;
        int height = canvasHeight;
        if (ShowFrameBox->isChecked()) {
            const int frame = 2 * FrameVars.Frame_border_width + 2 * FrameVars.Matte_width;
            width = canvasWidth - frame;
            height = canvasHeight - frame;
            if (width < 0 || height < 0)
                width = height = 10;
        }
        if (width <= 0 || height <= 0)
            width = height = 10;
        TempPic = NewPicture(width, height, Rectangle3->FillColor());
        TempPic = WaterVars.WaterMarkImg(TempPic, FolderItem());
        Canvas1->update();

        // The fields show where this render drew the lines and the picture. The
        // picture's position is only known when there was a picture to place:
        // without one it is a left-over of some earlier render and would
        // overwrite the picture's custom position.
        if (TempPic) {
            Text1X->setText(Str(WaterVars.PicX));
            Text1Y->setText(Str(WaterVars.PicY));
            Text2X->setText(Str(WaterVars.PicX2));
            Text2Y->setText(Str(WaterVars.PicY2));
            if (WaterVars.WIpicture) {
                Text3X->setText(Str(WaterVars.PicX3));
                Text3Y->setText(Str(WaterVars.PicY3));
            }
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in watermark updatecanvas"));
    }
}

void watermark::Canvas1_Paint(QPainter &g)
{
    // Painting only draws: it writes no control and shows no message, since a
    // message box would repaint the canvas again.
    if (TempPic)
        g.drawImage(0, 0, ScreenImage(*TempPic));
}

void watermark::updateControls()
{
    try {
        const bool transparency = RadioButton3->isChecked();
        Rectangle1->setEnabled(!transparency);
        Rectangle2->setEnabled(!transparency);
        ColorButton->setEnabled(!transparency);
        ColorButton2->setEnabled(!transparency);
        const QString caption
            = transparency ? QStringLiteral("Transparency : ") : QStringLiteral("Brightness : ");
        TransTextField->setText(caption);
        TransText2Field->setText(caption);
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in updateControls"));
    }
}
