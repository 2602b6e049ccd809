// Handlers of the custom-position fields below the tabs (and of the picture's
// on page "Image 1"), the canvas colour and the transparency mode.

#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QLabel>

namespace {
const QString kReturnKey = QStringLiteral("\r");
}

void watermark::CustomBox1_Action()
{
    const bool on = CustomBox1->isChecked();
    CustomBox1text->setEnabled(on);
    CustomBox1text1->setEnabled(on);
    Text1X->setEnabled(on);
    Text1Y->setEnabled(on);
}

void watermark::CustomBox2_Action()
{
    const bool on = CustomBox2->isChecked();
    CustomBox2text1->setEnabled(on);
    CustomBox2text2->setEnabled(on);
    Text2X->setEnabled(on);
    Text2Y->setEnabled(on);
}

// Leaving a position field, or Return in it, renders with the typed point;
// typing alone renders nothing. The key always goes on to the field. The
// picture's position fields on page "Image 1" act like the lines' fields.
void watermark::PositionField_LostFocus()
{
    if (!WindowOpening)
        updatecanvas();
}

bool watermark::PositionField_KeyDown(const QString &key)
{
    if (key == kReturnKey)
        updatecanvas();
    return false;
}

// The picker starts from the canvas colour, so Cancel keeps it.
void watermark::CanvasColorButton_Action()
{
    try {
        QColor colour = Rectangle3->FillColor();
        if (const std::optional<QColor> chosen
            = ui::Ui().selectColor(colour, QStringLiteral("Select a Color")))
            colour = *chosen;
        Rectangle3->setFillColor(colour);
        PicturePtr blank = NewPicture(Canvas1->width(), Canvas1->height(), colour);
        Canvas1->setBackdrop(blank);
        TempPic = blank;
        updatecanvas();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in CanvasColorButton"));
    }
}

void watermark::RadioButton3_Action()
{
    try {
        if (WindowOpening)
            return;
        updatecanvas();
        updateControls();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in transparency button"));
    }
}

void watermark::RadioButton4_Action()
{
    try {
        if (WindowOpening)
            return;
        updatecanvas();
        updateControls();
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in Brightness button"));
    }
}
