// The designer's pages "Image 1", "Image Borders", "Frames", "Nonvisual" and
// "Tips", and the wiring of their controls to the window's handlers.

#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "designer/watermarkForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

using namespace wmform;

namespace {

// Creates a W with parent as its Qt parent and applies name, text size and style through
// styleControl. It then places the widget at rect, in the parent's coordinates, so a control
// inside a group box is placed relative to that box. Every widget the page builders create goes
// through here, and the style is Plain unless a caller asks for another.
template <class W> W *make(QWidget *parent, const QString &name, int textSize, QRect rect, int style = Plain)
{
    auto *w = new W(parent);
    styleControl(w, name, textSize, style);
    w->setGeometry(rect);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int textSize, QRect rect)
{
    auto *l = make<QLabel>(parent, name, textSize, rect);
    l->setText(text);
    return l;
}

// With autoDefault off, the button does not become the default button when it takes focus, so in a
// dialog, Return pressed in a text field does not click it.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int textSize, QRect rect)
{
    auto *b = make<QPushButton>(parent, name, textSize, rect);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &caption, int textSize, QRect rect, int style = Plain)
{
    auto *c = make<QCheckBox>(parent, name, textSize, rect, style);
    c->setText(caption);
    return c;
}

// Builds a horizontal slider from 0 to maximum. For example, maximum 250 with value 25 gives the
// width sliders, and 100 with 100 gives transparency.
QSlider *frameSlider(QWidget *parent, const QString &name, int maximum, int value, QRect rect)
{
    auto *s = make<QSlider>(parent, name, kSystem, rect);
    s->setOrientation(Qt::Horizontal);
    s->setRange(0, maximum);
    s->setSingleStep(1);
    // Arrow keys move one unit, while clicking the groove or pressing Page Up/Down moves 20. A
    // 0–250 slider therefore takes 13 page steps end to end.
    s->setPageStep(20);
    s->setValue(value);
    s->setTracking(false); // reports its value when the drag ends
    return s;
}

} // namespace

// Lays out page "Image 1" in a label column ending at x 178, with controls from x 184. StaticTextx
// and GroupBoxx are arrays filled by index, and the StaticTextx labels share one object name, so
// only the index tells them apart.
void watermark::createPicturePage(QWidget *page)
{
    StaticTextx[22] = label(page, QStringLiteral("StaticTextx"),
        QStringLiteral("Image on Image - select an image to watermark on all of your images \n"
                       "(an example would be using your logo)"),
        11, QRect(10, 4, 390, 30));
    // Canvas2 starts at x 404, just right of the "Image" group box, which spans x 316 to 398.
    Canvas2 = make<FormCanvas>(page, QStringLiteral("Canvas2"), kSystem, QRect(404, 4, 160, 120));

    StaticTextx[15] = label(page, QStringLiteral("StaticTextx"),
        QStringLiteral("Select the Image to Mark With"), 11, QRect(10, 42, 168, 18));
    // Right-aligning within 10..178 puts the label's text end 6 pixels left of the control it
    // names.
    StaticTextx[15]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgSelectButton = button(
        page, QStringLiteral("imgSelectButton"), QStringLiteral("Select"), 12, QRect(184, 39, 72, 24));
    imgSelectButton->setToolTip(QStringLiteral("Select the image to use"));

    StaticTextx[14] = label(
        page, QStringLiteral("StaticTextx"), QStringLiteral("Image Location"), 11, QRect(10, 70, 168, 18));
    StaticTextx[14]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ImgPosPop = make<QComboBox>(page, QStringLiteral("ImgPosPop"), 11, QRect(184, 67, 124, 24));
    // The placement entries come from wmform's placementNames; ImgPosPop_Change is connected to
    // the index of the selected entry.
    ImgPosPop->addItems(placementNames());
    ImgPosPop->setToolTip(QStringLiteral("Select where you want that image to show up at"));

    ImgScale = checkBox(
        page, QStringLiteral("ImgScale"), QStringLiteral("Scale to Full Image"), 11, QRect(10, 98, 170, 20));
    ImgScale->setToolTip(QStringLiteral("Enable the scale to full image size option?"));
    ImgScalePop = make<QComboBox>(page, QStringLiteral("ImgScalePop"), 11, QRect(184, 95, 124, 24));
    ImgScalePop->addItems(scaleNames(QStringLiteral("No Scale")));
    ImgScalePop->setToolTip(QStringLiteral("Select the scale for the watermark"));

    wiTileBox
        = checkBox(page, QStringLiteral("wiTileBox"), QStringLiteral("Tile"), 11, QRect(10, 124, 60, 20));
    StaticTextx[13] = label(page, QStringLiteral("StaticTextx"), QStringLiteral("Remove This Image"), 11,
        QRect(70, 125, 108, 18));
    StaticTextx[13]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PushButton5
        = button(page, QStringLiteral("PushButton5"), QStringLiteral("Remove"), 10, QRect(184, 122, 72, 24));
    PushButton5->setToolTip(QStringLiteral("Remove this image"));

    GroupBoxx[6] = make<QGroupBox>(page, QStringLiteral("GroupBoxx"), 12, QRect(316, 38, 82, 100));
    GroupBoxx[6]->setTitle(QStringLiteral("Image"));
    // These children of the group box are positioned relative to it. For example, Text3X at (20,
    // 44) lands at page x 336, y 82.
    CustomBox3 = checkBox(
        GroupBoxx[6], QStringLiteral("CustomBox3"), QStringLiteral("Custom"), 11, QRect(6, 18, 72, 20));
    StaticText29
        = label(GroupBoxx[6], QStringLiteral("StaticText29"), QStringLiteral("X"), 12, QRect(6, 46, 12, 18));
    Text3X = make<FormTextField>(GroupBoxx[6], QStringLiteral("Text3X"), 11, QRect(20, 44, 56, 22));
    // X and Y start at "0". connectPages hooks both fields to the same lost-focus and key
    // handlers.
    Text3X->setText(QStringLiteral("0"));
    StaticText30
        = label(GroupBoxx[6], QStringLiteral("StaticText30"), QStringLiteral("Y"), 12, QRect(6, 72, 12, 18));
    Text3Y = make<FormTextField>(GroupBoxx[6], QStringLiteral("Text3Y"), 11, QRect(20, 70, 56, 22));
    Text3Y->setText(QStringLiteral("0"));

    // The path field is created hidden: it keeps whatever text code writes to it but is never
    // shown on the page.
    wiPathText = make<FormTextField>(page, QStringLiteral("wiPathText"), 10, QRect(10, 150, 100, 20));
    wiPathText->setVisible(false);
}

// Builds four identical rows from a table. Each Row holds references to the window's pointer
// members, so the loop assigns straight into BorderTopBox, BorderLeftColorBox and the rest. Object
// names are "Border" + side + suffix, so side "Left" gives BorderLeftBox and BorderLeftHeighttext,
// matching the member names.
void watermark::createBordersPage(QWidget *page)
{
    struct Row {
        const char *side;
        // These are references to members, so assigning r.box writes the member itself.
        QCheckBox *&box;
        QLabel *&colourLabel;
        FormRectangle *&swatch;
        QPushButton *&select;
        QLabel *&heightLabel;
        FormTextField *&height;
        QLabel *&pixels;
        // Only Top starts with a height of "10"; Left, Right and Bottom start at "0".
        const char *initialHeight;
    };
    Row rows[] = {
        { "Top", BorderTopBox, BorderTopBoxtext1, BorderTopColorBox, BorderTopColorBoxbutton,
            BorderTopBoxtext2, BorderTopHeighttext, BorderTopBoxtext3, "10" },
        { "Left", BorderLeftBox, BorderLeftBoxtext1, BorderLeftColorBox, BorderLeftColorBoxbutton,
            BorderLeftBoxtext2, BorderLeftHeighttext, BorderLeftBoxtext3, "0" },
        { "Right", BorderRightBox, BorderRightBoxtext1, BorderRightColorBox, BorderRightColorBoxbutton,
            BorderRightBoxtext2, BorderRightHeighttext, BorderRightBoxtext3, "0" },
        { "Bottom", BorderBottomBox, BorderBottomBoxtext1, BorderBottomColorBox, BorderBottomColorBoxbutton,
            BorderBottomBoxtext2, BorderBottomHeighttext, BorderBottomBoxtext3, "0" },
    };
    // Rows start at y 8 and are 32 pixels apart, so they sit at 8, 40, 72 and 104.
    int y = 8;
    for (Row &r : rows) {
        // The sides are plain ASCII literals, so QLatin1String converts them without loss.
        const QString prefix = QStringLiteral("Border") + QLatin1String(r.side);
        r.box = checkBox(page, prefix + QStringLiteral("Box"),
            QStringLiteral("Enable ") + QLatin1String(r.side) + QStringLiteral(" Border"), 12,
            QRect(10, y, 200, 22));
        r.colourLabel = label(page, prefix + QStringLiteral("Boxtext1"), QStringLiteral("Color"), 12,
            QRect(215, y + 2, 40, 18));
        // The 20-pixel swatch at y+1 and the 24-pixel button at y-1 are each centred on the
        // 22-pixel row: (22-20)/2 = 1 and (24-22)/2 = 1.
        r.swatch = make<FormRectangle>(
            page, prefix + QStringLiteral("ColorBox"), kSystem, QRect(257, y + 1, 20, 20));
        r.select = button(page, prefix + QStringLiteral("ColorBoxbutton"), QStringLiteral("Select"), 12,
            QRect(283, y - 1, 64, 24));
        r.heightLabel = label(page, prefix + QStringLiteral("Boxtext2"), QStringLiteral("Height"), 12,
            QRect(356, y + 2, 46, 18));
        r.height
            = make<FormTextField>(page, prefix + QStringLiteral("Heighttext"), 12, QRect(404, y, 44, 22));
        r.height->setText(QLatin1String(r.initialHeight));
        r.pixels = label(page, prefix + QStringLiteral("Boxtext3"), QStringLiteral("pixels"), 10,
            QRect(454, y + 3, 50, 16));
        // The step of 32 leaves 10 pixels between 22-pixel rows; the 24-pixel buttons leave 8.
        y += 32;
    }
}

// Lays out page "Frames" in two blocks. On the left, up to x 244, are the on/off switch, two width
// sliders with value labels, the matte colour and transparency. On the right, from x 252, are the
// frame kind, colour, picture and resizing method.
void watermark::createFramesPage(QWidget *page)
{
    // Left column: switch, widths, matte colour, transparency.
    ShowFrameBox = checkBox(page, QStringLiteral("ShowFrameBox"), QStringLiteral("Show Frames on Images"),
        kSystem, QRect(10, 6, 220, 22), Bold);
    framestatic[0] = label(
        page, QStringLiteral("framestatic"), QStringLiteral("Frame Width"), kSystem, QRect(10, 37, 96, 18));
    // Frame width runs from 0 to 250 and starts at 25.
    bWidthSlider1 = frameSlider(page, QStringLiteral("bWidthSlider1"), 250, 25, QRect(110, 36, 100, 20));
    // The value labels start empty; nothing in this function writes the slider values into them.
    bWidthSliderText
        = label(page, QStringLiteral("bWidthSliderText"), QString(), kSmallSystem, QRect(214, 38, 30, 16));
    framestatic[1] = label(
        page, QStringLiteral("framestatic"), QStringLiteral("Matte Width"), kSystem, QRect(10, 65, 96, 18));
    MatteWidthSlider11
        = frameSlider(page, QStringLiteral("MatteWidthSlider11"), 250, 25, QRect(110, 64, 100, 20));
    MatteWidthSliderText = label(
        page, QStringLiteral("MatteWidthSliderText"), QString(), kSmallSystem, QRect(214, 66, 30, 16));
    framestatic[2] = label(page, QStringLiteral("framestatic"), QStringLiteral("Matte fill Color"), kSystem,
        QRect(10, 93, 100, 18));
    MatteFillRect
        = make<FormRectangle>(page, QStringLiteral("MatteFillRect"), kSystem, QRect(114, 92, 40, 20));
    // The matte swatch starts filled with this brown, while the frame swatch below starts black.
    MatteFillRect->setFillColor(QColor(0x99, 0x66, 0x33));
    MatteColorButton1 = button(
        page, QStringLiteral("MatteColorButton1"), QStringLiteral("Select"), kSystem, QRect(160, 90, 70, 24));
    framestatic[3] = label(
        page, QStringLiteral("framestatic"), QStringLiteral("Transparency"), kSystem, QRect(10, 121, 96, 18));
    // Transparency runs from 0 to 100 and starts at the top of its range, 100.
    bTransSlider = frameSlider(page, QStringLiteral("bTransSlider"), 100, 100, QRect(110, 120, 100, 20));
    bTransSliderText
        = label(page, QStringLiteral("bTransSliderText"), QString(), kSmallSystem, QRect(214, 122, 30, 16));

    // Right block: frame kind, frame colour, frame picture, resizing method.
    FrameTypeRadio[0]
        = make<QRadioButton>(page, QStringLiteral("FrameTypeRadio"), kSystem, QRect(252, 6, 160, 22));
    FrameTypeRadio[0]->setText(QStringLiteral("Simple Frame Color"));
    borderRect = make<FormRectangle>(page, QStringLiteral("borderRect"), kSystem, QRect(416, 7, 40, 20));
    borderRect->setFillColor(Qt::black);
    BorderColorButton = button(
        page, QStringLiteral("BorderColorButton"), QStringLiteral("Select"), kSystem, QRect(462, 5, 70, 24));
    FrameTypeRadio[1]
        = make<QRadioButton>(page, QStringLiteral("FrameTypeRadio"), kSystem, QRect(252, 34, 160, 22));
    FrameTypeRadio[1]->setText(QStringLiteral("Image Frame"));
    // The group is parented to the window and gives the two buttons ids 0 and 1, the same values
    // the lambdas in connectPages pass to FrameTypeRadio_Action. A QButtonGroup is exclusive by
    // default, so only one button can be checked.
    frameTypeGroup = new QButtonGroup(this);
    frameTypeGroup->addButton(FrameTypeRadio[0], 0);
    frameTypeGroup->addButton(FrameTypeRadio[1], 1);
    // Through the exclusive group, checking "Simple Frame Color" leaves "Image Frame" unchecked.
    FrameTypeRadio[0]->setChecked(true);
    SingleImagePopup
        = make<QComboBox>(page, QStringLiteral("SingleImagePopup"), kSystem, QRect(252, 62, 183, 26));
    // The frame-picture list starts with the single entry "None".
    SingleImagePopup->addItem(QStringLiteral("None"));
    singleImageButton = button(page, QStringLiteral("singleImageButton"), QStringLiteral("Select image"),
        kSystem, QRect(440, 62, 110, 26));
    frameGroupbox = make<QGroupBox>(page, QStringLiteral("frameGroupbox"), kSystem, QRect(252, 92, 300, 52));
    frameGroupbox->setTitle(QStringLiteral("Resizing Method"));
    singleImageScaleRadio1 = make<QRadioButton>(
        frameGroupbox, QStringLiteral("singleImageScaleRadio1"), kSystem, QRect(10, 22, 130, 22));
    singleImageScaleRadio1->setText(QStringLiteral("Scale Frame"));
    singleImageTileRadio1 = make<QRadioButton>(
        frameGroupbox, QStringLiteral("singleImageTileRadio1"), kSystem, QRect(150, 22, 130, 22));
    singleImageTileRadio1->setText(QStringLiteral("Tile Frame"));
    // Buttons are added without ids, so the group assigns its own. Handlers are reached through
    // the per-button lambdas in connectPages, not through these ids.
    resizingGroup = new QButtonGroup(this);
    resizingGroup->addButton(singleImageScaleRadio1);
    resizingGroup->addButton(singleImageTileRadio1);
    singleImageScaleRadio1->setChecked(true);
}

// Lays out page "Nonvisual": three enable check boxes, each paired with a value control. The date
// fields are FormTextFields, whose onLostFocus callbacks connectPages hooks up, and each has a
// "Calendar" button beside it.
void watermark::createNonvisualPage(QWidget *page)
{
    StaticText16 = label(page, QStringLiteral("StaticText16"),
        QStringLiteral(
            "Nonvisual change just change the file settings.  It only affects how you see if in the finder "
            "if "
            "you get info on the file. You can also choose to only make nonvisual changes (the image stays "
            "exactly the same)"),
        11, QRect(10, 2, 552, 42));
    // The text is much longer than one 552-pixel line, so it needs word wrap to show within the
    // 42-pixel height.
    StaticText16->setWordWrap(true);
    fNonvisual_only = checkBox(page, QStringLiteral("fNonvisual_only"),
        QStringLiteral("Only make nonvisual changes (the image will stay exactly the same)"), 12,
        QRect(10, 44, 552, 20));
    fNonvisual_createdbox = checkBox(page, QStringLiteral("fNonvisual_createdbox"),
        QStringLiteral("Set the created date to"), 12, QRect(10, 67, 180, 22));
    fNonvisual_created
        = make<FormTextField>(page, QStringLiteral("fNonvisual_created"), 12, QRect(192, 67, 141, 22));
    fNonvisual_createdbutton = button(page, QStringLiteral("fNonvisual_createdbutton"),
        QStringLiteral("Calendar"), 12, QRect(338, 66, 80, 24));
    fNonvisual_modifiedbox = checkBox(page, QStringLiteral("fNonvisual_modifiedbox"),
        QStringLiteral("Set the modified date to"), 12, QRect(10, 92, 180, 22));
    fNonvisual_modified
        = make<FormTextField>(page, QStringLiteral("fNonvisual_modified"), 12, QRect(192, 92, 141, 22));
    fNonvisual_modifiedbutton = button(page, QStringLiteral("fNonvisual_modifiedbutton"),
        QStringLiteral("Calendar"), 12, QRect(338, 91, 80, 24));
    fNonvisual_commentsbox = checkBox(page, QStringLiteral("fNonvisual_commentsbox"),
        QStringLiteral("Set the file comment to"), 12, QRect(10, 116, 180, 20));
    // This note sits under its check box, indented to x 28, in size 10 within a 12-pixel height.
    fNonvisual_commentsTextextra = label(page, QStringLiteral("fNonvisual_commentsTextextra"),
        QStringLiteral("Comment is Mac only"), 10, QRect(28, 135, 160, 12));
    fNonvisual_comments
        = make<QPlainTextEdit>(page, QStringLiteral("fNonvisual_comments"), 12, QRect(192, 116, 370, 32));
    // The comment box is only 32 pixels tall, so its scroll bar is always shown rather than
    // appearing once the text overflows.
    fNonvisual_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Lays out page "Tips" as a single wrapped, top-left-aligned label.
void watermark::createTipsPage(QWidget *page)
{
    StaticText2 = label(page, QStringLiteral("StaticText2"),
        QStringLiteral(
            "1. Save your watermark as Defaultwatermark for it to automaticly load when the program starts "
            "up "
            "(make sure it is called DefaultWatermark).\n\n"
            "2. Try Brightness or Transparency to Preview Your Mark in the Two Different Modes.\n\n"
            "3. Use the scale to image to make the watermark fit your image.\n"),
        kSystem, QRect(10, 6, 552, 138));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is registered with anchors, using the same rectangle it was placed at and
    // edge::Widen, so the anchors helper handles it when the window size changes.
    anchors->add(StaticText2, QRect(10, 6, 552, 138), edge::Widen);
}

// Dereferences every control pointer set by the create*Page functions, plus the four toolbar
// buttons, so all of them must exist before this runs.
void watermark::connectPages()
{
    // Page "Image 1".
    connect(imgSelectButton, &QPushButton::clicked, this, &watermark::imgSelectButton_Action);
    connect(PushButton5, &QPushButton::clicked, this, &watermark::PushButton5_Action);
    // The handler takes no argument: Qt drops the signal's index, so the handler has to read the
    // combo box itself.
    connect(ImgPosPop, &QComboBox::currentIndexChanged, this, &watermark::ImgPosPop_Change);
    // toggled fires on both checking and unchecking, including setChecked from code. The handler
    // gets no state and must read the box.
    connect(CustomBox3, &QCheckBox::toggled, this, &watermark::CustomBox3_Action);
    connect(ImgScale, &QCheckBox::toggled, this, &watermark::ImgScale_Action);
    connect(ImgScalePop, &QComboBox::currentIndexChanged, this, &watermark::ImgScalePop_Change);
    connect(wiTileBox, &QCheckBox::toggled, this, &watermark::wiTileBox_Action);
    // Text3X and Text3Y share handlers through callbacks rather than signals, so the handlers
    // cannot tell which field raised them.
    for (FormTextField *field : { Text3X, Text3Y }) {
        field->onLostFocus = [this] { PositionField_LostFocus(); };
        // The key text is passed through, and PositionField_KeyDown's return value goes back to
        // the field.
        field->onKeyDown = [this](const QString &k) { return PositionField_KeyDown(k); };
    }

    // Page "Image Borders".
    connect(BorderTopBox, &QCheckBox::toggled, this, &watermark::BorderTopBox_Action);
    // textChanged also fires when code calls setText, so assigning heights after this point runs
    // the handler too.
    connect(BorderTopHeighttext, &QLineEdit::textChanged, this, &watermark::BorderTopHeighttext_TextChange);
    connect(BorderTopColorBoxbutton, &QPushButton::clicked, this, &watermark::BorderTopColorBoxbutton_Action);
    connect(BorderLeftBox, &QCheckBox::toggled, this, &watermark::BorderLeftBox_Action);
    connect(BorderLeftHeighttext, &QLineEdit::textChanged, this, &watermark::BorderLeftHeighttext_TextChange);
    connect(
        BorderLeftColorBoxbutton, &QPushButton::clicked, this, &watermark::BorderLeftColorBoxbutton_Action);
    connect(BorderRightBox, &QCheckBox::toggled, this, &watermark::BorderRightBox_Action);
    connect(
        BorderRightHeighttext, &QLineEdit::textChanged, this, &watermark::BorderRightHeighttext_TextChange);
    connect(
        BorderRightColorBoxbutton, &QPushButton::clicked, this, &watermark::BorderRightColorBoxbutton_Action);
    connect(BorderBottomBox, &QCheckBox::toggled, this, &watermark::BorderBottomBox_Action);
    connect(
        BorderBottomHeighttext, &QLineEdit::textChanged, this, &watermark::BorderBottomHeighttext_TextChange);
    connect(BorderBottomColorBoxbutton, &QPushButton::clicked, this,
        &watermark::BorderBottomColorBoxbutton_Action);

    // Page "Frames". A radio button's Action is raised for the button that becomes selected.
    connect(ShowFrameBox, &QCheckBox::toggled, this, &watermark::ShowFrameBox_Action);
    // Each lambda captures its own i by value. Switching from button 0 to 1 emits toggled(false)
    // on 0 and toggled(true) on 1, so FrameTypeRadio_Action(1) runs once.
    for (int i = 0; i < 2; ++i)
        connect(FrameTypeRadio[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                FrameTypeRadio_Action(i);
        });
    // The rectangles report mouse clicks through callbacks. The down handler's bool result is
    // returned to the rectangle, and the up handler returns nothing.
    borderRect->onMouseDown = [this](QPoint p) { return borderRect_MouseDown(p); };
    borderRect->onMouseUp = [this](QPoint p) { borderRect_MouseUp(p); };
    connect(BorderColorButton, &QPushButton::clicked, this, &watermark::BorderColorButton_Action);
    // Because tracking is off, valueChanged fires when a drag is released, and again for each
    // arrow-key or page step.
    connect(bWidthSlider1, &QSlider::valueChanged, this, &watermark::bWidthSlider1_ValueChanged);
    connect(MatteWidthSlider11, &QSlider::valueChanged, this, &watermark::MatteWidthSlider11_ValueChanged);
    connect(SingleImagePopup, &QComboBox::currentIndexChanged, this, &watermark::SingleImagePopup_Change);
    connect(singleImageButton, &QPushButton::clicked, this, &watermark::singleImageButton_Action);
    MatteFillRect->onMouseDown = [this](QPoint p) { return MatteFillRect_MouseDown(p); };
    MatteFillRect->onMouseUp = [this](QPoint p) { MatteFillRect_MouseUp(p); };
    connect(MatteColorButton1, &QPushButton::clicked, this, &watermark::MatteColorButton1_Action);
    connect(bTransSlider, &QSlider::valueChanged, this, &watermark::bTransSlider_ValueChanged);
    // The same on-only filter applies here: switching between Scale and Tile calls only the newly
    // selected button's handler.
    connect(singleImageScaleRadio1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            singleImageScaleRadio1_Action();
    });
    connect(singleImageTileRadio1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            singleImageTileRadio1_Action();
    });

    // Page "Nonvisual".
    fNonvisual_created->onLostFocus = [this] { fNonvisual_created_LostFocus(); };
    connect(
        fNonvisual_createdbutton, &QPushButton::clicked, this, &watermark::fNonvisual_createdbutton_Action);
    fNonvisual_modified->onLostFocus = [this] { fNonvisual_modified_LostFocus(); };
    connect(
        fNonvisual_modifiedbutton, &QPushButton::clicked, this, &watermark::fNonvisual_modifiedbutton_Action);

    // Saved-setups toolbar.
    connect(NewBevelbutton, &QToolButton::clicked, this, &watermark::NewBevelbutton_Action);
    connect(SaveBevelButton, &QToolButton::clicked, this, &watermark::SaveBevelButton_Action);
    connect(BevelButton5, &QToolButton::clicked, this, &watermark::BevelButton5_Action);
    connect(BevelButton4, &QToolButton::clicked, this, &watermark::BevelButton4_Action);
}
