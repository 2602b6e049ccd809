// Moving the whole design between the modules (WaterVars, FrameVars) and the
// controls: LoadControls (design into controls) and SaveAllControls (controls
// into design). The live preview copies the controls in along the same path.

#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/DesignLimits.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

namespace {

// The size at which the renderer draws a line whose size is 0.
constexpr int kRendererDefaultPoints = 12;

// The effect pop-up shows one effect; emboss wins over bevel over shadow.
int effectRow(bool emboss, bool bevel, bool shadow)
{
    return emboss ? 3 : bevel ? 2 : shadow ? 1 : 0;
}

// A slider is given a value the design may hold outside its range; the
// slider shows the nearest end (the design keeps the value, see SliderValue).
void setSlider(QSlider *slider, qint64 value)
{
    slider->setValue(int(std::clamp<qint64>(value, slider->minimum(), slider->maximum())));
}

int fieldNumber(const QLineEdit *field)
{
    return whole(Val(field->text()));
}

} // namespace

void watermark::SliderValue::load(QSlider *slider, QLabel *label, int value)
{
    loaded = value;
    moved = false;
    setSlider(slider, value);
    label->setText(Str(value));
}

int watermark::SliderValue::value(const QSlider *slider) const
{
    return moved ? slider->value() : loaded;
}

void watermark::resetCanvas(int width, int height)
{
    PicturePtr blank = NewPicture(width, height, Qt::white);
    Rectangle3->setFillColor(QColor(147, 147, 147));
    blank->image.fill(Rectangle3->FillColor());
    TempPic = blank;
    Canvas1->setBackdrop(blank);
    Canvas1->resize(blank->Width(), blank->Height());
    CanvasX->setText(Str(Canvas1->width()));
    CanvasY->setText(Str(Canvas1->height()));
}

void watermark::loadFontAndSize(QComboBox *fonts, QComboBox *sizes, const FontChoice &design)
{
    // The font by its name where it is installed, by its stored row otherwise.
    // An empty name is the renderer's default font.
    const QString name = design.fontName.isEmpty() ? QFontInfo(QFont()).family() : design.fontName;
    int fontRow = fonts->findText(name, Qt::MatchFixedString);
    if (fontRow < 0 && design.font >= 0 && design.font < fonts->count())
        fontRow = design.font;
    if (fontRow >= 0)
        fonts->setCurrentIndex(fontRow);
    // The size by its value where the list has it, by its stored row otherwise.
    // A size of 0 is drawn at the renderer's default size.
    const int shown = design.size > 0 ? design.size : kRendererDefaultPoints;
    int sizeRow = sizes->findText(Str(shown), Qt::MatchExactly);
    if (sizeRow < 0 && design.sizeList >= 0 && design.sizeList < sizes->count())
        sizeRow = design.sizeList;
    if (sizeRow >= 0)
        sizes->setCurrentIndex(sizeRow);
}

void watermark::LoadControls()
{
    WindowOpening = true;
    try {
        WaterVarsModule &w = WaterVars;
        resetCanvas(400, 200);

        // Text line 1.
        line1Choice = { w.W1Font, w.W1FontName, w.W1SizeList, w.W1Size, false, false };
        // Held as a setup text is read (the field would hold it the same way).
        WaterField->setText(wm::HeldLineText(w.W1Text));
        BoldBox->setChecked(w.W1Bold);
        UnderlineBox->setChecked(w.W1Underline);
        ItalicBox->setChecked(w.W1Italic);
        Rectangle1->setFillColor(w.W1Color);
        PopupMenu1->setCurrentIndex(w.W1Position);
        RotationText->setText(Str(w.W1Rotation));
        setSlider(Slider1, qint64(w.W1Rotation) + 90);
        RectangleBevel1->setFillColor(w.w1BevelColor);
        w1specialPop->setCurrentIndex(effectRow(w.W1Emboss, w.W1Bevel, w.w1Shadow));
        w1TileBox->setChecked(w.w1tile);
        TransField->setText(Str(w.W1Transparency));
        setSlider(Slider3, w.W1Transparency);
        Text1X->setText(w.W1PicX);
        Text1Y->setText(w.W1PicY);
        CustomBox1->setChecked(w.W1Custom);
        loadFontAndSize(FontsPop, SizePop, line1Choice);
        ScalePop1->setCurrentIndex(w.W1ScalePop);

        // Text line 2.
        line2Choice = { w.W2Font, w.W2FontName, w.W2SizeList, w.W2Size, false, false };
        ScalePop2->setCurrentIndex(w.W2ScalePop);
        RectangleBevel2->setFillColor(w.w2bevelcolor);
        w2specialPop->setCurrentIndex(effectRow(w.w2emboss, w.w2bevel, w.w2Shadow));
        w2TileBox->setChecked(w.w2tile);
        WaterField2->setText(wm::HeldLineText(w.W2Text));
        BoldBox2->setChecked(w.W2Bold);
        UnderlineBox2->setChecked(w.W2Underline);
        ItalicBox2->setChecked(w.W2Italic);
        Rectangle2->setFillColor(w.W2Color);
        PopupMenu2->setCurrentIndex(w.W2Position);
        RotationText2->setText(Str(w.W2Rotation));
        setSlider(Slider2, qint64(w.W2Rotation) + 90);
        TransField2->setText(Str(w.W2Transparency));
        setSlider(Slider4, w.W2Transparency);
        Text2X->setText(w.W2PicX);
        Text2Y->setText(w.W2PicY);
        CustomBox2->setChecked(w.W2Custom);
        loadFontAndSize(FontsPop2, SizePop2, line2Choice);

        // Transparency mode.
        (w.W1Type ? RadioButton3 : RadioButton4)->setChecked(true);

        // Watermark picture.
        ImgScale->setChecked(w.WiScale);
        ImgScalePop->setCurrentIndex(w.WiScalePop);
        CustomBox3->setChecked(w.WICustom);
        Text3X->setText(w.WIPicX);
        Text3Y->setText(w.WIPicY);
        wiPathText->setText(w.WiPath);
        iWipicture = w.WIpicture;
        wiTileBox->setChecked(w.witile);
        ImgPosPop->setCurrentIndex(w.WIposition);

        // Borders.
        BorderTopBox->setChecked(w.BorderTop);
        BorderTopColorBox->setFillColor(w.BorderTopColor);
        BorderTopHeighttext->setText(Str(w.BorderTopHeight));
        BorderRightBox->setChecked(w.BorderRight);
        BorderRightColorBox->setFillColor(w.BorderRightColor);
        BorderRightHeighttext->setText(Str(w.BorderRightHeight));
        BorderLeftBox->setChecked(w.BorderLeft);
        BorderLeftColorBox->setFillColor(w.BorderLeftColor);
        BorderLeftHeighttext->setText(Str(w.BorderLeftHeight));
        BorderBottomBox->setChecked(w.BorderBottom);
        BorderBottomColorBox->setFillColor(w.BorderBottomColor);
        BorderBottomHeighttext->setText(Str(w.BorderBottomHeight));

        // Empty dates of the design become the current moment.
        const QString now = ui::Ui().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (w.nonvisual_modified.isEmpty())
            w.nonvisual_modified = now;
        if (w.nonvisual_created.isEmpty())
            w.nonvisual_created = now;

        // Non-visual block.
        fNonvisual_comments->setPlainText(w.nonvisual_comment);
        fNonvisual_commentsbox->setChecked(w.nonvisual_commentbox);
        fNonvisual_createdbox->setChecked(w.nonvisual_createdbox);
        fNonvisual_created->setText(w.nonvisual_created);
        fNonvisual_modifiedbox->setChecked(w.nonvisual_modifiedbox);
        fNonvisual_modified->setText(w.nonvisual_modified);
        fNonvisual_only->setChecked(w.nonvisual_only);

        // Frames.
        const FrameVarsModule &f = FrameVars;
        frameTransparency.load(bTransSlider, bTransSliderText, f.Frame_transparency);
        borderRect->setFillColor(f.Frame_border_color);
        frameWidth.load(bWidthSlider1, bWidthSliderText, f.Frame_border_width);
        matteWidth.load(MatteWidthSlider11, MatteWidthSliderText, f.Matte_width);
        MatteFillRect->setFillColor(f.Matte_color);
        iFramePicture = f.Single_image_frame;
        iFramePicturePath = f.Single_image_frame_path;
        // One of the two resizing buttons is always chosen; the scale button carries the value.
        (f.single_image_scaleup ? singleImageScaleRadio1 : singleImageTileRadio1)->setChecked(true);
        if (f.Frame_Type == 0 || f.Frame_Type == 1)
            FrameTypeRadio[f.Frame_Type]->setChecked(true);
        ShowFrameBox->setChecked(w.ShowFrame);

        applyLoadedEnableStates();
        updateControls();
        updatecanvas();
    } catch (...) {
        WindowOpening = false;
        ui::Ui().showMessage(QStringLiteral("Error in watermark open"));
        return;
    }
    WindowOpening = false;
}

// Qt raises a control's change only when its value really changes, so the
// enable states that follow check boxes are set once more after a load.
void watermark::applyLoadedEnableStates()
{
    CustomBox1_Action();
    CustomBox2_Action();
    BorderTopBox_Action();
    BorderRightBox_Action();
    BorderLeftBox_Action();
    BorderBottomBox_Action();
    ShowFrameBox_Action();
}

bool watermark::SaveAllControls()
{
    try {
        copyControlsToDesign(false);
        return true;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in Save Button in watermark"));
        return false;
    }
}

// A control that is gone ends the copy before it changes anything.
void watermark::requireControls() const
{
    const QList<const QObject *> controls = { WaterField, FontsPop, SizePop, BoldBox, UnderlineBox, ItalicBox,
        Rectangle1, PopupMenu1, RotationText, TransField, Text1X, Text1Y, CustomBox1, RadioButton3, ScalePop1,
        w1specialPop, RectangleBevel1, WaterField2, FontsPop2, SizePop2, BoldBox2, UnderlineBox2, ItalicBox2,
        Rectangle2, PopupMenu2, RotationText2, TransField2, Text2X, Text2Y, CustomBox2, ScalePop2,
        w2specialPop, RectangleBevel2, CustomBox3, Text3X, Text3Y, wiPathText, ImgScale, ImgScalePop,
        ImgPosPop, BorderTopBox, BorderTopColorBox, BorderTopHeighttext, BorderRightBox, BorderRightColorBox,
        BorderRightHeighttext, BorderLeftBox, BorderLeftColorBox, BorderLeftHeighttext, BorderBottomBox,
        BorderBottomColorBox, BorderBottomHeighttext, w1TileBox, w2TileBox, wiTileBox, fNonvisual_comments,
        fNonvisual_commentsbox, fNonvisual_created, fNonvisual_createdbox, fNonvisual_modified,
        fNonvisual_modifiedbox, fNonvisual_only, bTransSlider, bTransSliderText, borderRect, bWidthSlider1,
        bWidthSliderText, MatteWidthSlider11, MatteWidthSliderText, MatteFillRect, singleImageScaleRadio1,
        FrameTypeRadio[0], FrameTypeRadio[1], ShowFrameBox };
    if (controls.contains(nullptr))
        throw std::runtime_error("a control of the designer is missing");
}

void watermark::copyControlsToDesign(bool forPreview)
{
    requireControls();
    WaterVarsModule &w = WaterVars;

    // A line's font and size change only when the user picked another one in
    // this window: a different font list, or a size without a row of its own,
    // does not silently change the design.
    auto fontAndSize = [forPreview](const FontChoice &loaded, const QComboBox *fonts, const QComboBox *sizes,
                           int &font, QString &fontName, int &sizeList, int &size) {
        if (loaded.fontPicked) {
            font = fonts->currentIndex();
            fontName = fonts->currentText();
        } else {
            font = loaded.font;
            fontName = loaded.fontName;
        }
        if (loaded.sizePicked) {
            size = whole(Val(sizes->currentText()));
            if (!forPreview)
                sizeList = sizes->currentIndex();
        } else {
            size = loaded.size;
            if (!forPreview)
                sizeList = loaded.sizeList;
        }
    };

    // Text line 1.
    w.W1Text = WaterField->text();
    fontAndSize(line1Choice, FontsPop, SizePop, w.W1Font, w.W1FontName, w.W1SizeList, w.W1Size);
    w.W1Bold = BoldBox->isChecked();
    w.W1Underline = UnderlineBox->isChecked();
    w.W1Italic = ItalicBox->isChecked();
    w.W1Color = Rectangle1->FillColor();
    w.W1Position = PopupMenu1->currentIndex();
    w.W1Rotation = fieldNumber(RotationText);
    w.W1Transparency = fieldNumber(TransField);
    w.W1PicX = Text1X->text();
    w.W1PicY = Text1Y->text();
    w.W1Custom = CustomBox1->isChecked();
    w.W1Type = RadioButton3->isChecked();
    w.W1ScalePop = ScalePop1->currentIndex();
    w.w1Shadow = w1specialPop->currentIndex() == 1;
    w.W1Bevel = w1specialPop->currentIndex() == 2;
    w.W1Emboss = w1specialPop->currentIndex() == 3;
    w.w1BevelColor = RectangleBevel1->FillColor();

    // Text line 2.
    w.W2Text = WaterField2->text();
    fontAndSize(line2Choice, FontsPop2, SizePop2, w.W2Font, w.W2FontName, w.W2SizeList, w.W2Size);
    w.W2Bold = BoldBox2->isChecked();
    w.W2Underline = UnderlineBox2->isChecked();
    w.W2Italic = ItalicBox2->isChecked();
    w.W2Color = Rectangle2->FillColor();
    w.W2Position = PopupMenu2->currentIndex();
    w.W2Rotation = fieldNumber(RotationText2);
    w.W2Transparency = fieldNumber(TransField2);
    w.W2PicX = Text2X->text();
    w.W2PicY = Text2Y->text();
    w.W2Custom = CustomBox2->isChecked();
    w.W2ScalePop = ScalePop2->currentIndex();
    w.w2Shadow = w2specialPop->currentIndex() == 1;
    w.w2bevel = w2specialPop->currentIndex() == 2;
    w.w2emboss = w2specialPop->currentIndex() == 3;
    w.w2bevelcolor = RectangleBevel2->FillColor();

    // The preview scales a line exactly when its scale choice is above 0; a
    // save leaves the flags as they are.
    if (forPreview) {
        w.W1Scale = ScalePop1->currentIndex() > 0;
        w.W2Scale = ScalePop2->currentIndex() > 0;
    }

    // Watermark picture.
    w.WICustom = CustomBox3->isChecked();
    w.WIPicX = Text3X->text();
    w.WIPicY = Text3Y->text();
    w.WiPath = wiPathText->text();
    w.WiScale = ImgScale->isChecked();
    w.WiScalePop = ImgScalePop->currentIndex();
    w.WIpicture = iWipicture;
    w.WIposition = ImgPosPop->currentIndex();

    // Borders.
    w.BorderTop = BorderTopBox->isChecked();
    w.BorderTopColor = BorderTopColorBox->FillColor();
    w.BorderTopHeight = fieldNumber(BorderTopHeighttext);
    w.BorderRight = BorderRightBox->isChecked();
    w.BorderRightColor = BorderRightColorBox->FillColor();
    w.BorderRightHeight = fieldNumber(BorderRightHeighttext);
    w.BorderLeft = BorderLeftBox->isChecked();
    w.BorderLeftColor = BorderLeftColorBox->FillColor();
    w.BorderLeftHeight = fieldNumber(BorderLeftHeighttext);
    w.BorderBottom = BorderBottomBox->isChecked();
    w.BorderBottomColor = BorderBottomColorBox->FillColor();
    w.BorderBottomHeight = fieldNumber(BorderBottomHeighttext);

    // Tiling.
    w.w1tile = w1TileBox->isChecked();
    w.w2tile = w2TileBox->isChecked();
    w.witile = wiTileBox->isChecked();

    // Non-visual block.
    w.nonvisual_comment = fNonvisual_comments->toPlainText();
    w.nonvisual_commentbox = fNonvisual_commentsbox->isChecked();
    w.nonvisual_created = fNonvisual_created->text();
    w.nonvisual_createdbox = fNonvisual_createdbox->isChecked();
    w.nonvisual_modified = fNonvisual_modified->text();
    w.nonvisual_modifiedbox = fNonvisual_modifiedbox->isChecked();
    w.nonvisual_only = fNonvisual_only->isChecked();

    // Frames.
    FrameVarsModule &f = FrameVars;
    f.Frame_transparency = frameTransparency.value(bTransSlider);
    bTransSliderText->setText(Str(f.Frame_transparency));
    f.Frame_border_color = borderRect->FillColor();
    f.Frame_border_width = frameWidth.value(bWidthSlider1);
    bWidthSliderText->setText(Str(f.Frame_border_width));
    f.Matte_width = matteWidth.value(MatteWidthSlider11);
    MatteWidthSliderText->setText(Str(f.Matte_width));
    f.Matte_color = MatteFillRect->FillColor();
    f.Single_image_frame = iFramePicture;
    f.Single_image_frame_path = iFramePicturePath;
    f.single_image_scaleup = singleImageScaleRadio1->isChecked();
    if (FrameTypeRadio[0]->isChecked())
        f.Frame_Type = 0;
    if (FrameTypeRadio[1]->isChecked())
        f.Frame_Type = 1;
    w.ShowFrame = ShowFrameBox->isChecked();
}
