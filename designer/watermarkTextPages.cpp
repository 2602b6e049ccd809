// Handlers of the pages "Text 1" and "Text 2": every change renders the
// preview (except while the design is being loaded), the rotation and
// brightness fields and their sliders follow each other, and the colour
// pickers, the copyright button and the tag editor act on their line.

#include "app/core/Prefs.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "picinfo/EditTextWin.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/DesignLimits.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

namespace {

const QString kReturnKey = QStringLiteral("\r");

// Runs a handler body; a failure shows the handler's fixed message.
template <class F> void guarded(const char *message, F &&body)
{
    try {
        body();
    } catch (...) {
        ui::Ui().showMessage(QString::fromLatin1(message));
    }
}

} // namespace

// ---- Shared steps

void watermark::sliderToField(QSlider *slider, FormTextField *field, int offset)
{
    if (WindowOpening)
        return;
    field->setText(Str(slider->value() - offset));
    updatecanvas();
}

// The slider takes the field's number (the rotation shifted by 90). A number
// outside the slider's range moves it to that end; a number it already shows
// still rewrites the field and renders, as a change of the slider would.
void watermark::fieldToSlider(FormTextField *field, QSlider *slider, int offset, void (watermark::*handler)())
{
    const int wanted = whole(Val(field->text()) + offset);
    const int value = std::clamp(wanted, slider->minimum(), slider->maximum());
    if (slider->value() == value)
        (this->*handler)();
    else
        slider->setValue(value);
}

void watermark::pickSwatchColour(FormRectangle *swatch)
{
    QColor colour = swatch->FillColor();
    if (const std::optional<QColor> chosen = ui::Ui().selectColor(colour, QStringLiteral("Select a Color")))
        colour = *chosen;
    swatch->setFillColor(colour);
    updatecanvas();
}

void watermark::openTagEditor(FormTextField *field)
{
    Prefs.tmpEditText = field->text();
    EditTextWin *editor = EditTextWin::instance();
    // The editor's field takes what the line's field takes: typing, pasting or
    // inserting a tag there stops at the same limit, and leaves the line's
    // characters where they stand.
    WholeCharacterValidator::hold(editor->EditField1, wm::kMaxLineTextLength);
    editor->ShowModal();
    field->setText(wm::HeldLineText(Prefs.tmpEditText));
}

void watermark::appendCopyright(FormTextField *field)
{
    field->setText(field->text() + QStringLiteral("\u00A9"));
    if (!WindowOpening)
        updatecanvas();
}

// ---- Page "Text 1"

void watermark::WaterField_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::PushButton6_Action()
{
    openTagEditor(WaterField);
}

void watermark::PopupMenu1_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::FontsPop_Open()
{
    // Filling the list selects its first row, which is no choice of the user's.
    const QSignalBlocker quiet(FontsPop);
    guarded("Error in watermark fonts", [&] {
        for (const QString &family : QFontDatabase::families())
            FontsPop->addItem(family);
    });
}

void watermark::FontsPop_Change()
{
    guarded("Error in watermark fonts", [&] {
        if (WindowOpening)
            return;
        line1Choice.fontPicked = true;
        updatecanvas();
    });
}

void watermark::SizePop_Change()
{
    if (WindowOpening)
        return;
    line1Choice.sizePicked = true;
    updatecanvas();
}

void watermark::BoldBox_Action()
{
    guarded("Error in Watermark2 Bold", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

void watermark::ItalicBox_Action()
{
    guarded("Error in Watermark italic", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

void watermark::UnderlineBox_Action()
{
    guarded("Error in Watermark2 Bold", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

bool watermark::Rectangle1_MouseDown(QPoint)
{
    return true;
}

void watermark::Rectangle1_MouseUp(QPoint)
{
    ColorButton->click();
}

void watermark::ColorButton_Action()
{
    guarded("Error in ColorButton", [&] { pickSwatchColour(Rectangle1); });
}

void watermark::CopyrightButton1_Action()
{
    guarded("Error in Watermark2 Bold", [&] { appendCopyright(WaterField); });
}

void watermark::Slider1_ValueChanged()
{
    guarded("error in slider1", [&] { sliderToField(Slider1, RotationText, 90); });
}

void watermark::RotationText_LostFocus()
{
    if (!WindowOpening)
        fieldToSlider(RotationText, Slider1, 90, &watermark::Slider1_ValueChanged);
}

bool watermark::RotationText_KeyDown(const QString &key)
{
    guarded("Error in rotationText keydown", [&] {
        if (key == kReturnKey)
            fieldToSlider(RotationText, Slider1, 90, &watermark::Slider1_ValueChanged);
    });
    return false;
}

void watermark::Slider3_ValueChanged()
{
    guarded("error in slider3", [&] { sliderToField(Slider3, TransField, 0); });
}

void watermark::TransField_LostFocus()
{
    if (!WindowOpening)
        fieldToSlider(TransField, Slider3, 0, &watermark::Slider3_ValueChanged);
}

bool watermark::TransField_KeyDown(const QString &key)
{
    if (key == kReturnKey)
        fieldToSlider(TransField, Slider3, 0, &watermark::Slider3_ValueChanged);
    return false;
}

void watermark::w1TileBox_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::ScalePop1_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::w1specialPop_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

bool watermark::RectangleBevel1_MouseDown(QPoint)
{
    return true;
}

void watermark::RectangleBevel1_MouseUp(QPoint)
{
    guarded("Error in ColorButton", [&] { pickSwatchColour(RectangleBevel1); });
}

// ---- Page "Text 2"

void watermark::WaterField2_TextChange()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::PushButton7_Action()
{
    openTagEditor(WaterField2);
}

void watermark::PopupMenu2_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::FontsPop2_Open()
{
    // Filling the list selects its first row, which is no choice of the user's.
    const QSignalBlocker quiet(FontsPop2);
    guarded("Error in watermark fonts", [&] {
        for (const QString &family : QFontDatabase::families())
            FontsPop2->addItem(family);
    });
}

void watermark::FontsPop2_Change()
{
    guarded("Error in watermark fonts", [&] {
        if (WindowOpening)
            return;
        line2Choice.fontPicked = true;
        updatecanvas();
    });
}

void watermark::SizePop2_Change()
{
    if (WindowOpening)
        return;
    line2Choice.sizePicked = true;
    updatecanvas();
}

void watermark::BoldBox2_Action()
{
    guarded("Error in Watermark2 Bold", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

void watermark::ItalicBox2_Action()
{
    guarded("Error in Watermark2 italic", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

void watermark::UnderlineBox2_Action()
{
    guarded("Error in Watermark2 Bold", [&] {
        if (!WindowOpening)
            updatecanvas();
    });
}

// A click on line 2's swatch opens its picker, as line 1's does.
bool watermark::Rectangle2_MouseDown(QPoint)
{
    return true;
}

void watermark::Rectangle2_MouseUp(QPoint)
{
    ColorButton2->click();
}

void watermark::ColorButton2_Action()
{
    guarded("Error in ColorButton2", [&] { pickSwatchColour(Rectangle2); });
}

void watermark::BevelButton1_Action()
{
    guarded("Error in Watermark2 Bold", [&] { appendCopyright(WaterField2); });
}

void watermark::Slider2_ValueChanged()
{
    guarded("error in slider2", [&] { sliderToField(Slider2, RotationText2, 90); });
}

void watermark::RotationText2_LostFocus()
{
    if (!WindowOpening)
        fieldToSlider(RotationText2, Slider2, 90, &watermark::Slider2_ValueChanged);
}

bool watermark::RotationText2_KeyDown(const QString &key)
{
    if (key == kReturnKey)
        fieldToSlider(RotationText2, Slider2, 90, &watermark::Slider2_ValueChanged);
    return false;
}

void watermark::Slider4_ValueChanged()
{
    guarded("error in slider4", [&] { sliderToField(Slider4, TransField2, 0); });
}

void watermark::TransField2_LostFocus()
{
    if (!WindowOpening)
        fieldToSlider(TransField2, Slider4, 0, &watermark::Slider4_ValueChanged);
}

bool watermark::TransField2_KeyDown(const QString &key)
{
    if (key == kReturnKey)
        fieldToSlider(TransField2, Slider4, 0, &watermark::Slider4_ValueChanged);
    return false;
}

void watermark::w2TileBox_Action()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::ScalePop2_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

void watermark::w2specialPop_Change()
{
    if (!WindowOpening)
        updatecanvas();
}

bool watermark::RectangleBevel2_MouseDown(QPoint)
{
    return true;
}

void watermark::RectangleBevel2_MouseUp(QPoint)
{
    guarded("Error in ColorButton", [&] { pickSwatchColour(RectangleBevel2); });
}
