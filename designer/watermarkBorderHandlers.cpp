// Handlers of the page "Image Borders": each side's check box enables the rest
// of its row, the colour buttons open the colour picker, and every change
// refreshes the preview.

#include "designer/FormControls.h"
#include "designer/watermark.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// A side's check box and the six controls of its row that follow it.
void followSwitch(QCheckBox *box, std::initializer_list<QWidget *> companions)
{
    const bool on = box->isChecked();
    for (QWidget *companion : companions)
        companion->setEnabled(on);
}

} // namespace

void watermark::BorderTopBox_Action()
{
    followSwitch(BorderTopBox,
        { BorderTopBoxtext1, BorderTopBoxtext2, BorderTopBoxtext3, BorderTopColorBox, BorderTopColorBoxbutton,
            BorderTopHeighttext });
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderLeftBox_Action()
{
    followSwitch(BorderLeftBox,
        { BorderLeftBoxtext1, BorderLeftBoxtext2, BorderLeftBoxtext3, BorderLeftColorBox,
            BorderLeftColorBoxbutton, BorderLeftHeighttext });
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderRightBox_Action()
{
    followSwitch(BorderRightBox,
        { BorderRightBoxtext1, BorderRightBoxtext2, BorderRightBoxtext3, BorderRightColorBox,
            BorderRightColorBoxbutton, BorderRightHeighttext });
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderBottomBox_Action()
{
    followSwitch(BorderBottomBox,
        { BorderBottomBoxtext1, BorderBottomBoxtext2, BorderBottomBoxtext3, BorderBottomColorBox,
            BorderBottomColorBoxbutton, BorderBottomHeighttext });
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderTopHeighttext_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderLeftHeighttext_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderRightHeighttext_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::BorderBottomHeighttext_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

// The pickers start from the swatch's colour, so Cancel keeps it.
void watermark::BorderTopColorBoxbutton_Action()
{
    pickSwatchColour(BorderTopColorBox);
}

void watermark::BorderLeftColorBoxbutton_Action()
{
    pickSwatchColour(BorderLeftColorBox);
}

void watermark::BorderRightColorBoxbutton_Action()
{
    pickSwatchColour(BorderRightColorBox);
}

void watermark::BorderBottomColorBoxbutton_Action()
{
    pickSwatchColour(BorderBottomColorBox);
}
