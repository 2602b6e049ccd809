// The designer's form: the window, the saved-setups strip at the top, the tab
// panel with the two text-line pages, and the preview area below the tabs.

#include "app/core/ProjectPictures.h"
#include "designer/FormControls.h"
#include "designer/watermark.h"
#include "designer/watermarkForm.h"
#include "wmengine/DesignLimits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace wmform;

namespace {

// The window's starting size and the reference size handed to FormAnchors; setMinimumSize repeats
// the same 600 by 470, so a change here needs the same change there. Every QRect given to
// anchors->add below is laid out on this 600×470 plan, e.g. the Save button at 510,441 sized 80×24
// ends at 590,465, inside the window.
constexpr QSize kDesignSize(600, 470);

// A null picture gives an empty QIcon, so a bar picture that did not load leaves its button
// without an icon instead of failing.
QIcon iconOf(const PicturePtr &picture)
{
    return picture ? QIcon(QPixmap::fromImage(ScreenImage(*picture))) : QIcon();
}

// Builds one top-strip button; the 32×32 icon sits inside the 37×37 geometry each caller sets.
// kSystem is 0, which styleControl treats as neither the small size nor a positive pixel size, so
// the button keeps the size of its inherited font.
QToolButton *bevelButton(QWidget *parent, const QString &name, const PicturePtr &icon, const QString &tip)
{
    auto *b = new QToolButton(parent);
    styleControl(b, name, kSystem);
    b->setIcon(iconOf(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(tip);
    return b;
}

// Builds one of the B, i, U buttons: a 12-pixel font carrying the same style bit it switches, so
// each button shows its own effect. Being checkable makes it send toggled, which connectTextPage
// wires to the Bold, Italic and Underline actions.
QToolButton *styleToggle(
    QWidget *parent, const QString &name, const QString &caption, int style, const QString &tip)
{
    auto *b = new QToolButton(parent);
    styleControl(b, name, 12, style);
    b->setText(caption);
    b->setCheckable(true);
    // With no focus, a click on the toggle leaves keyboard focus where it was, for instance in the
    // text field being typed into.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    return b;
}

// size is styleControl's text size: a positive number is pixels, kSystem keeps the inherited size,
// kSmallSystem becomes 11 pixels.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int size)
{
    auto *l = new QLabel(text, parent);
    styleControl(l, name, size);
    return l;
}

// Rows are added in the order given, so a row's index is its place in rows; the design stores
// several of these indices (placement, scale, effect). An empty rows list leaves the pop-up empty.
QComboBox *popup(QWidget *parent, const QString &name, const QStringList &rows, int size, const QString &tip)
{
    auto *c = new QComboBox(parent);
    styleControl(c, name, size);
    c->addItems(rows);
    c->setToolTip(tip);
    return c;
}

// The range always starts at 0 and the value is set before any connection exists, so no
// ValueChanged handler runs during the build. With live true (as every call here passes)
// valueChanged is sent on each step of a drag, not only on release.
QSlider *slider(
    QWidget *parent, const QString &name, int maximum, int pageStep, int value, bool live, const QString &tip)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    styleControl(s, name, kSystem);
    s->setRange(0, maximum);
    s->setSingleStep(1);
    s->setPageStep(pageStep);
    s->setValue(value);
    s->setTracking(live);
    s->setToolTip(tip);
    return s;
}

// The starting text is set before connectTextPage or connectBelowTabs attach handlers, so it
// raises no change handler.
FormTextField *field(QWidget *parent, const QString &name, const QString &text, int size, const QString &tip)
{
    auto *f = new FormTextField(parent);
    styleControl(f, name, size);
    f->setText(text);
    f->setToolTip(tip);
    return f;
}

} // namespace

// Builds the whole window and only then connects it: every connect and callback below dereferences
// a member pointer that one of the create functions assigns, so moving a connect call above its
// create call would use a pointer that is not set yet.
void watermark::CreateControls()
{
    setWindowTitle(QStringLiteral("WaterMark Configuration"));
    setWindowFlags(
        Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(600, 470);
    setMaximumSize(2000, 2000);
    resize(kDesignSize);
    // The anchor keeper must exist before the first anchors->add, which createTopStrip makes.
    anchors = std::make_unique<FormAnchors>(kDesignSize);

    createTopStrip();

    TabPanel1 = new QTabWidget(this);
    styleControl(TabPanel1, QStringLiteral("TabPanel1"), 12);
    anchors->add(TabPanel1, QRect(7, 52, 578, 175), edge::Widen);
    const QStringList tabs = { QStringLiteral("Text 1"), QStringLiteral("Text 2"), QStringLiteral("Image 1"),
        QStringLiteral("Image Borders"), QStringLiteral("Frames"), QStringLiteral("Nonvisual"),
        QStringLiteral("Tips") };
    // pages keeps the tab order of tabs, so pages[0] is "Text 1" and pages[6] is "Tips"; the
    // create calls below rely on those positions.
    QList<QWidget *> pages;
    for (const QString &tab : tabs) {
        auto *page = new QWidget;
        // Controls of a page keep the fonts the form gives them, not the tabs' font.
        page->setFont(font());
        TabPanel1->addTab(page, tab);
        pages.append(page);
    }
    // Each page builder gets the page of its own tab; swapping two indices would put a page's
    // controls under the other tab's caption.
    createTextPage(1, pages[0]);
    createTextPage(2, pages[1]);
    createPicturePage(pages[2]);
    createBordersPage(pages[3]);
    createFramesPage(pages[4]);
    createNonvisualPage(pages[5]);
    createTipsPage(pages[6]);
    // Opens on the "Text 1" page.
    TabPanel1->setCurrentIndex(0);

    // The preview canvas and the groups around it are built after the tab panel, so every control
    // that the connect calls below use exists first.
    createBelowTabs();

    connectTextPage(1);
    connectTextPage(2);
    connectBelowTabs();
    connectPages();
}

// The strip is a stacked widget whose page 0 is an empty widget and page 1 holds the buttons and
// the saved-setups list. Since the first widget added becomes the current one, the strip shows the
// empty page until page 1 is selected.
void watermark::createTopStrip()
{
    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    anchors->add(PagePanel1, QRect(9, 0, 582, 47), edge::Widen);
    PagePanel1->addWidget(new QWidget); // page 0: not used
    auto *toolbar = new QWidget;
    PagePanel1->addWidget(toolbar);

    // The three left buttons sit at x 5, 47 and 89: each is 37 wide with a 5-pixel gap, 42 apart.
    NewBevelbutton = bevelButton(toolbar, QStringLiteral("NewBevelbutton"), BARpage(),
        QStringLiteral("Create a new watermark with current settings"));
    NewBevelbutton->setGeometry(5, 5, 37, 37);
    SaveBevelButton = bevelButton(
        toolbar, QStringLiteral("SaveBevelButton"), BARsave(), QStringLiteral("Save the current Watermark"));
    SaveBevelButton->setText(QStringLiteral(" "));
    SaveBevelButton->setGeometry(47, 5, 37, 37);
    BevelButton5 = bevelButton(
        toolbar, QStringLiteral("BevelButton5"), BARadvanced(), QStringLiteral("Manage your watermarks"));
    BevelButton5->setGeometry(89, 5, 37, 37);
    // Created with no rows; the list of saved setups is filled when WatermarkListPop_Open runs
    // from RunOpenHandlers.
    WatermarkListPop = popup(toolbar, QStringLiteral("WatermarkListPop"), {}, kSystem,
        QStringLiteral("Select the watermark to load. Push the folder button to load"));
    // The list and the load button are anchored to the right: the load button's 535 plus its width
    // of 37 ends at 572, 10 pixels short of the strip's 582.
    anchors->add(WatermarkListPop, QRect(333, 11, 192, 26), edge::Right);
    BevelButton4 = bevelButton(
        toolbar, QStringLiteral("BevelButton4"), BARfolder1(), QStringLiteral("Load the selected watermark"));
    anchors->add(BevelButton4, QRect(535, 5, 37, 37), edge::Right);
}

void watermark::createTextPage(int line, QWidget *page)
{
    const bool one = line == 1;
    const QString n = one ? QString() : QStringLiteral("2");
    const QString which = one ? QStringLiteral("watermark text 1") : QStringLiteral("watermark text 2");

    auto *group = new QGroupBox(one ? QStringLiteral("The First Line of Text to Watermark")
                                    : QStringLiteral("The Second Line of Text to Watermark"),
        page);
    styleControl(group, QStringLiteral("GroupBoxx"), 12);
    GroupBoxx[one ? 1 : 0] = group;
    anchors->add(group, QRect(2, 2, 566, 144), edge::Widen);
    // Children of the group are placed in the group's coordinates.
    auto at = [&](QWidget *w, QRect r, int edges) { anchors->add(w, r, edges); };

    // Row 1: the text.
    QLabel *caption = label(
        group, QStringLiteral("StaticTextx"), one ? QStringLiteral("Text 1") : QStringLiteral("Text 2"), 11);
    // Captions share the StaticTextx array; each caption has a fixed slot per line (here 19 or
    // 16), so two captions must never be given the same index.
    StaticTextx[one ? 19 : 16] = caption;
    at(caption, QRect(10, 22, 45, 18), edge::None);
    FormTextField *text = field(group, QStringLiteral("WaterField") + n, QString(), 12,
        QStringLiteral("This is your watermark text"));
    new WholeCharacterValidator(text, wm::kMaxLineTextLength);
    (one ? WaterField : WaterField2) = text;
    at(text, QRect(58, 20, 455, 22), edge::Widen);
    auto *more = new QPushButton(QStringLiteral("..."), group);
    styleControl(more, one ? QStringLiteral("PushButton6") : QStringLiteral("PushButton7"), kSystem);
    more->setToolTip(QStringLiteral("Advanced editing options of your watermark text"));
    (one ? PushButton6 : PushButton7) = more;
    at(more, QRect(518, 19, 40, 24), edge::Right);

    // Row 2: position, font, size, style, colour.
    QComboBox *position
        = popup(group, QStringLiteral("PopupMenu") + (one ? QStringLiteral("1") : QStringLiteral("2")),
            placementNames(), 11, QStringLiteral("The location of ") + which);
    (one ? PopupMenu1 : PopupMenu2) = position;
    at(position, QRect(10, 48, 112, 24), edge::None);
    QComboBox *fonts
        = popup(group, QStringLiteral("FontsPop") + n, {}, 11, QStringLiteral("The font for ") + which);
    (one ? FontsPop : FontsPop2) = fonts;
    at(fonts, QRect(126, 48, 150, 24), edge::Widen);
    // 28 sizes, from 2 to 400. LoadControls looks a size up by its text: 36 finds row 13, a size
    // of 0 is shown as 12 (row 5), and a size missing from the list, such as 30, falls back to the
    // row stored in the design.
    QStringList sizes;
    for (int s : { 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 60, 66, 72, 80, 88, 100, 120, 150,
             200, 250, 300, 350, 400 })
        sizes << QString::number(s);
    QComboBox *size = popup(
        group, QStringLiteral("SizePop") + n, sizes, 11, QStringLiteral("The font size for ") + which);
    // Row 11 is "24", the size shown before a design is loaded; it is set before SizePop_Change is
    // connected.
    size->setCurrentIndex(11);
    (one ? SizePop : SizePop2) = size;
    at(size, QRect(280, 48, 54, 24), edge::Right);
    QToolButton *bold = styleToggle(
        group, QStringLiteral("BoldBox") + n, QStringLiteral("B"), Bold, QStringLiteral("Bold ") + which);
    QToolButton *italic = styleToggle(group, QStringLiteral("ItalicBox") + n, QStringLiteral("i"), Italic,
        QStringLiteral("Italics of ") + which);
    QToolButton *underline = styleToggle(group, QStringLiteral("UnderlineBox") + n, QStringLiteral("U"),
        Underline, QStringLiteral("Underline ") + which);
    (one ? BoldBox : BoldBox2) = bold;
    (one ? ItalicBox : ItalicBox2) = italic;
    (one ? UnderlineBox : UnderlineBox2) = underline;
    // The three toggles are 22 wide and 24 apart, at 338, 362 and 386.
    at(bold, QRect(338, 49, 22, 22), edge::Right);
    at(italic, QRect(362, 49, 22, 22), edge::Right);
    at(underline, QRect(386, 49, 22, 22), edge::Right);
    QLabel *colourLabel = label(group, QStringLiteral("StaticTextx"), QStringLiteral("Color:"), 11);
    StaticTextx[one ? 20 : 21] = colourLabel;
    at(colourLabel, QRect(414, 51, 36, 18), edge::Right);
    auto *swatch = new FormRectangle(group);
    styleControl(
        swatch, QStringLiteral("Rectangle") + (one ? QStringLiteral("1") : QStringLiteral("2")), kSystem);
    swatch->setToolTip(QStringLiteral("Color for ") + which);
    (one ? Rectangle1 : Rectangle2) = swatch;
    at(swatch, QRect(452, 50, 30, 20), edge::Right);
    auto *select = new QPushButton(QStringLiteral("Select"), group);
    styleControl(select, one ? QStringLiteral("ColorButton") : QStringLiteral("ColorButton2"), 11);
    if (!one)
        select->setToolTip(QStringLiteral("Color for watermark text 2"));
    (one ? ColorButton : ColorButton2) = select;
    at(select, QRect(488, 48, 62, 24), edge::Right);

    // Row 3: copyright sign, rotation, brightness or transparency, tiling.
    QToolButton *copyright = new QToolButton(group);
    styleControl(
        copyright, one ? QStringLiteral("CopyrightButton1") : QStringLiteral("BevelButton1"), 12, Bold);
    copyright->setText(QStringLiteral("\u00A9"));
    copyright->setFocusPolicy(Qt::NoFocus);
    copyright->setToolTip(QStringLiteral("Insert the copyright symbol"));
    (one ? CopyrightButton1 : BevelButton1) = copyright;
    at(copyright, QRect(10, 79, 24, 22), edge::None);
    QLabel *rotationLabel
        = label(group, QStringLiteral("StaticTextx"), QStringLiteral("Rotation:"), one ? 11 : kSmallSystem);
    StaticTextx[one ? 18 : 17] = rotationLabel;
    at(rotationLabel, QRect(40, 81, 56, 18), edge::None);
    // The slider runs 0 to 180 for a rotation of -90 to 90 degrees: LoadControls sets it to
    // rotation + 90, so -30 gives 60, and the starting value 90 matches the field's "0". A stored
    // rotation beyond that range is shown at the nearest end by setSlider.
    QSlider *rotation = slider(group, one ? QStringLiteral("Slider1") : QStringLiteral("Slider2"), 180, 10,
        90, true, QStringLiteral("Rotation of ") + which);
    (one ? Slider1 : Slider2) = rotation;
    at(rotation, QRect(98, 80, 90, 20), edge::None);
    FormTextField *rotationText = field(group, QStringLiteral("RotationText") + n, QStringLiteral("0"), 9,
        one ? QStringLiteral("The Rotation of watermark text 1")
            : QStringLiteral("Rotation of watermark text 2"));
    (one ? RotationText : RotationText2) = rotationText;
    at(rotationText, QRect(192, 79, 36, 22), edge::None);
    QLabel *modeLabel
        = label(group, one ? QStringLiteral("TransTextField") : QStringLiteral("TransText2Field"),
            QStringLiteral("Brightness"), one ? 11 : kSmallSystem);
    (one ? TransTextField : TransText2Field) = modeLabel;
    at(modeLabel, QRect(234, 81, 96, 18), edge::None);
    // Brightness or transparency runs 0 to 255 in steps of 10 per page; LoadControls sets the
    // stored value straight in, clamped to this range, and the starting 0 matches the field's "0".
    QSlider *brightness = slider(group, one ? QStringLiteral("Slider3") : QStringLiteral("Slider4"), 255, 10,
        0, true, QStringLiteral("Brightness or transparency of ") + which);
    (one ? Slider3 : Slider4) = brightness;
    at(brightness, QRect(330, 80, 100, 20), edge::None);
    FormTextField *brightnessText = field(group, QStringLiteral("TransField") + n, QStringLiteral("0"), 9,
        QStringLiteral("Brightness or transparency of ") + which);
    (one ? TransField : TransField2) = brightnessText;
    at(brightnessText, QRect(434, 79, 36, 22), edge::None);
    auto *tile = new QCheckBox(QStringLiteral("Tile"), group);
    styleControl(tile, one ? QStringLiteral("w1TileBox") : QStringLiteral("w2TileBox"), 11);
    (one ? w1TileBox : w2TileBox) = tile;
    at(tile, QRect(478, 80, 70, 20), edge::None);

    // Row 4: scaling and special effect.
    QComboBox *scale = popup(group, one ? QStringLiteral("ScalePop1") : QStringLiteral("ScalePop2"),
        scaleNames(one ? QStringLiteral("Don't Scale text to image size") : QStringLiteral("No Scale")), 11,
        QStringLiteral("Select the scale for the watermark"));
    (one ? ScalePop1 : ScalePop2) = scale;
    at(scale, QRect(10, 110, 245, 24), edge::None);
    QLabel *effectLabel = label(group, QStringLiteral("StaticTextx"), QStringLiteral("Special Effect"), 11);
    StaticTextx[one ? 23 : 24] = effectLabel;
    at(effectLabel, QRect(265, 113, 85, 18), edge::None);
    // The row order None, Shadow, Bevel, Emboss is the code 0 to 3 that effectRow writes and
    // copyControlsToDesign reads back (row 1 is shadow, 2 bevel, 3 emboss); reordering these rows
    // would swap the effects in the design.
    QComboBox *effect = popup(group, one ? QStringLiteral("w1specialPop") : QStringLiteral("w2specialPop"),
        { QStringLiteral("None"), QStringLiteral("Shadow"), QStringLiteral("Bevel"),
            QStringLiteral("Emboss") },
        11, QString());
    (one ? w1specialPop : w2specialPop) = effect;
    at(effect, QRect(352, 110, 92, 24), edge::None);
    auto *effectSwatch = new FormRectangle(group);
    styleControl(
        effectSwatch, one ? QStringLiteral("RectangleBevel1") : QStringLiteral("RectangleBevel2"), kSystem);
    effectSwatch->setToolTip(QStringLiteral("Color for ") + which);
    (one ? RectangleBevel1 : RectangleBevel2) = effectSwatch;
    at(effectSwatch, QRect(452, 112, 30, 20), edge::None);
}

void watermark::createBelowTabs()
{
    // The canvas is placed by setGeometry, not anchors->add; resetCanvas later resizes it to its
    // blank picture, which LoadControls makes 400×200, the same size given here. Painting goes to
    // Canvas1_Paint through the onPaint callback.
    Canvas1 = new FormCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(100, 235, 400, 200);
    Canvas1->onPaint = [this](QPainter &g) { Canvas1_Paint(g); };

    // A position group: "Custom", then X and Y fields.
    auto positionGroup = [&](int index, const QString &title, int x, int edges, QCheckBox *&box,
                             QLabel *&xLabel, FormTextField *&xField, QLabel *&yLabel, FormTextField *&yField,
                             const QString &boxName, const QString &xLabelName, const QString &xName,
                             const QString &yLabelName, const QString &yName) {
        auto *group = new QGroupBox(title, this);
        styleControl(group, QStringLiteral("GroupBoxx"), 12);
        GroupBoxx[index] = group;
        anchors->add(group, QRect(x, 235, 75, 96), edges);
        box = new QCheckBox(QStringLiteral("Custom"), group);
        styleControl(box, boxName, 11);
        box->setGeometry(4, 18, 70, 20);
        xLabel = label(group, xLabelName, QStringLiteral("X"), 12);
        xLabel->setGeometry(6, 44, 12, 18);
        xField = field(group, xName, QStringLiteral("0"), 11, QString());
        xField->setGeometry(20, 42, 50, 22);
        yLabel = label(group, yLabelName, QStringLiteral("Y"), 12);
        yLabel->setGeometry(6, 70, 12, 18);
        yField = field(group, yName, QStringLiteral("0"), 11, QString());
        yField->setGeometry(20, 68, 50, 22);
    };
    // Text 1's group goes in slot 2 at the left edge (x 10); Text 2's goes in slot 4 at x 515 and
    // is anchored right as well, ending at 590, 10 pixels short of the window's 600.
    positionGroup(2, QStringLiteral("Text1"), 10, edge::Bottom, CustomBox1, CustomBox1text1, Text1X,
        CustomBox1text, Text1Y, QStringLiteral("CustomBox1"), QStringLiteral("CustomBox1text1"),
        QStringLiteral("Text1X"), QStringLiteral("CustomBox1text"), QStringLiteral("Text1Y"));
    positionGroup(4, QStringLiteral("Text2"), 515, edge::Right | edge::Bottom, CustomBox2, CustomBox2text1,
        Text2X, CustomBox2text2, Text2Y, QStringLiteral("CustomBox2"), QStringLiteral("CustomBox2text1"),
        QStringLiteral("Text2X"), QStringLiteral("CustomBox2text2"), QStringLiteral("Text2Y"));

    // Sits under the Text 1 group, whose 235 + 96 ends at 331, 4 pixels above this group's 335.
    // CanvasX and CanvasY start at "0" and are filled by resetCanvas with the canvas's width and
    // height.
    auto *canvasSize = new QGroupBox(QStringLiteral("Canvas"), this);
    styleControl(canvasSize, QStringLiteral("GroupBoxx"), 11);
    GroupBoxx[3] = canvasSize;
    anchors->add(canvasSize, QRect(10, 335, 75, 100), edge::Bottom);
    CustomCanvastext1 = label(canvasSize, QStringLiteral("CustomCanvastext1"), QStringLiteral("X"), 12);
    CustomCanvastext1->setGeometry(6, 26, 12, 18);
    CanvasX = field(canvasSize, QStringLiteral("CanvasX"), QStringLiteral("0"), 11, QString());
    CanvasX->setGeometry(20, 24, 50, 22);
    CustomCanvastext2 = label(canvasSize, QStringLiteral("CustomCanvastext2"), QStringLiteral("Y"), 12);
    CustomCanvastext2->setGeometry(6, 56, 12, 18);
    CanvasY = field(canvasSize, QStringLiteral("CanvasY"), QStringLiteral("0"), 11, QString());
    CanvasY->setGeometry(20, 54, 50, 22);

    auto *canvasColour = new QGroupBox(QStringLiteral("Canvas"), this);
    styleControl(canvasColour, QStringLiteral("GroupBoxx"), 11);
    GroupBoxx[5] = canvasColour;
    anchors->add(canvasColour, QRect(515, 335, 75, 100), edge::Right | edge::Bottom);
    StaticText15 = label(canvasColour, QStringLiteral("StaticText15"), QStringLiteral("Color"), 12);
    StaticText15->setGeometry(7, 20, 60, 18);
    // Starts without a colour here; resetCanvas fills it with the grey it paints the blank canvas
    // with.
    Rectangle3 = new FormRectangle(canvasColour);
    Rectangle3->setObjectName(QStringLiteral("Rectangle3"));
    Rectangle3->setGeometry(7, 42, 60, 20);
    CanvasColorButton = new QPushButton(QStringLiteral("Change"), canvasColour);
    styleControl(CanvasColorButton, QStringLiteral("CanvasColorButton"), 10);
    CanvasColorButton->setGeometry(5, 68, 64, 24);

    // Bottom row.
    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    styleControl(CancelButton1, QStringLiteral("CancelButton1"), 12);
    CancelButton1->setToolTip(QStringLiteral("Don't save and return"));
    anchors->add(CancelButton1, QRect(10, 441, 80, 24), edge::Bottom);
    RadioButton4 = new QRadioButton(QStringLiteral("Use Brightness"), this);
    styleControl(RadioButton4, QStringLiteral("RadioButton4"), 12);
    RadioButton4->setToolTip(QStringLiteral("Use brightness mode"));
    anchors->add(RadioButton4, QRect(110, 443, 130, 20), edge::Bottom);
    RadioButton3 = new QRadioButton(QStringLiteral("Use Transparency"), this);
    styleControl(RadioButton3, QStringLiteral("RadioButton3"), 12);
    RadioButton3->setToolTip(QStringLiteral("Use the transparent mode"));
    anchors->add(RadioButton3, QRect(245, 443, 150, 20), edge::Bottom);
    // The group makes the two mode buttons exclusive, and brightness is the default. LoadControls
    // checks RadioButton3 when W1Type is set and RadioButton4 otherwise, and copyControlsToDesign
    // reads W1Type back from RadioButton3 alone.
    modeGroup = new QButtonGroup(this);
    modeGroup->addButton(RadioButton4);
    modeGroup->addButton(RadioButton3);
    // Checked before connectBelowTabs runs, so the default raises no RadioButton4_Action.
    RadioButton4->setChecked(true);
    SaveButton1 = new QPushButton(QStringLiteral("Save"), this);
    styleControl(SaveButton1, QStringLiteral("SaveButton1"), 12);
    SaveButton1->setToolTip(QStringLiteral("Save your settings"));
    anchors->add(SaveButton1, QRect(510, 441, 80, 24), edge::Right | edge::Bottom);
    // Neither button answers Return or Escape.
    CancelButton1->setAutoDefault(false);
    SaveButton1->setAutoDefault(false);
}

void watermark::connectTextPage(int line)
{
    if (line == 1) {
        connect(WaterField, &QLineEdit::textChanged, this, &watermark::WaterField_TextChange);
        connect(PushButton6, &QPushButton::clicked, this, &watermark::PushButton6_Action);
        connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &watermark::PopupMenu1_Change);
        connect(FontsPop, &QComboBox::currentIndexChanged, this, &watermark::FontsPop_Change);
        connect(SizePop, &QComboBox::currentIndexChanged, this, &watermark::SizePop_Change);
        connect(BoldBox, &QToolButton::toggled, this, &watermark::BoldBox_Action);
        connect(ItalicBox, &QToolButton::toggled, this, &watermark::ItalicBox_Action);
        connect(UnderlineBox, &QToolButton::toggled, this, &watermark::UnderlineBox_Action);
        Rectangle1->onMouseDown = [this](QPoint p) { return Rectangle1_MouseDown(p); };
        Rectangle1->onMouseUp = [this](QPoint p) { Rectangle1_MouseUp(p); };
        connect(ColorButton, &QPushButton::clicked, this, &watermark::ColorButton_Action);
        connect(CopyrightButton1, &QToolButton::clicked, this, &watermark::CopyrightButton1_Action);
        // With tracking on, Slider1_ValueChanged runs on every step of a drag.
        connect(Slider1, &QSlider::valueChanged, this, &watermark::Slider1_ValueChanged);
        // The rotation field reports losing focus and each key; RotationText_KeyDown's result is
        // returned to the field.
        RotationText->onLostFocus = [this] { RotationText_LostFocus(); };
        RotationText->onKeyDown = [this](const QString &k) { return RotationText_KeyDown(k); };
        connect(Slider3, &QSlider::valueChanged, this, &watermark::Slider3_ValueChanged);
        TransField->onLostFocus = [this] { TransField_LostFocus(); };
        TransField->onKeyDown = [this](const QString &k) { return TransField_KeyDown(k); };
        connect(w1TileBox, &QCheckBox::toggled, this, &watermark::w1TileBox_Action);
        connect(ScalePop1, &QComboBox::currentIndexChanged, this, &watermark::ScalePop1_Change);
        connect(w1specialPop, &QComboBox::currentIndexChanged, this, &watermark::w1specialPop_Change);
        RectangleBevel1->onMouseDown = [this](QPoint p) { return RectangleBevel1_MouseDown(p); };
        RectangleBevel1->onMouseUp = [this](QPoint p) { RectangleBevel1_MouseUp(p); };
        return;
    }
    connect(WaterField2, &QLineEdit::textChanged, this, &watermark::WaterField2_TextChange);
    connect(PushButton7, &QPushButton::clicked, this, &watermark::PushButton7_Action);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, &watermark::PopupMenu2_Change);
    connect(FontsPop2, &QComboBox::currentIndexChanged, this, &watermark::FontsPop2_Change);
    connect(SizePop2, &QComboBox::currentIndexChanged, this, &watermark::SizePop2_Change);
    connect(BoldBox2, &QToolButton::toggled, this, &watermark::BoldBox2_Action);
    connect(ItalicBox2, &QToolButton::toggled, this, &watermark::ItalicBox2_Action);
    connect(UnderlineBox2, &QToolButton::toggled, this, &watermark::UnderlineBox2_Action);
    Rectangle2->onMouseDown = [this](QPoint p) { return Rectangle2_MouseDown(p); };
    Rectangle2->onMouseUp = [this](QPoint p) { Rectangle2_MouseUp(p); };
    connect(ColorButton2, &QPushButton::clicked, this, &watermark::ColorButton2_Action);
    connect(BevelButton1, &QToolButton::clicked, this, &watermark::BevelButton1_Action);
    connect(Slider2, &QSlider::valueChanged, this, &watermark::Slider2_ValueChanged);
    RotationText2->onLostFocus = [this] { RotationText2_LostFocus(); };
    RotationText2->onKeyDown = [this](const QString &k) { return RotationText2_KeyDown(k); };
    connect(Slider4, &QSlider::valueChanged, this, &watermark::Slider4_ValueChanged);
    TransField2->onLostFocus = [this] { TransField2_LostFocus(); };
    TransField2->onKeyDown = [this](const QString &k) { return TransField2_KeyDown(k); };
    connect(w2TileBox, &QCheckBox::toggled, this, &watermark::w2TileBox_Action);
    connect(ScalePop2, &QComboBox::currentIndexChanged, this, &watermark::ScalePop2_Change);
    connect(w2specialPop, &QComboBox::currentIndexChanged, this, &watermark::w2specialPop_Change);
    RectangleBevel2->onMouseDown = [this](QPoint p) { return RectangleBevel2_MouseDown(p); };
    RectangleBevel2->onMouseUp = [this](QPoint p) { RectangleBevel2_MouseUp(p); };
}

void watermark::connectBelowTabs()
{
    connect(CustomBox1, &QCheckBox::toggled, this, &watermark::CustomBox1_Action);
    connect(CustomBox2, &QCheckBox::toggled, this, &watermark::CustomBox2_Action);
    // The four X and Y fields share one pair of handlers, so those handlers are not told which
    // field raised them.
    for (FormTextField *field : { Text1X, Text1Y, Text2X, Text2Y }) {
        field->onLostFocus = [this] { PositionField_LostFocus(); };
        field->onKeyDown = [this](const QString &k) { return PositionField_KeyDown(k); };
    }
    connect(CanvasColorButton, &QPushButton::clicked, this, &watermark::CanvasColorButton_Action);
    // A radio button's Action is raised for the button that becomes selected.
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        // Switching from brightness to transparency sends toggled(false) for RadioButton4 and
        // toggled(true) for RadioButton3; only the second reaches an Action, so one switch runs
        // one Action.
        if (on)
            RadioButton3_Action();
    });
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton4_Action();
    });
    connect(CancelButton1, &QPushButton::clicked, this, &watermark::CancelButton1_Action);
    connect(SaveButton1, &QPushButton::clicked, this, &watermark::SaveButton1_Action);
}

// Runs the controls' Open handlers one after another in this fixed order. They work on controls
// that CreateControls builds: SingleImagePopup_Open, for one, adds the files of the folder "frame
// images" to the frame list with its signals blocked and sets it back to row 0, so it must run
// after the list exists.
void watermark::RunOpenHandlers()
{
    NewBevelbutton_Open();
    SaveBevelButton_Open();
    BevelButton5_Open();
    WatermarkListPop_Open();
    BevelButton4_Open();
    FontsPop_Open();
    FontsPop2_Open();
    SingleImagePopup_Open();
    StaticText16_Open();
    fNonvisual_commentsbox_Open();
    fNonvisual_comments_Open();
    fNonvisual_commentsTextextra_Open();
}
