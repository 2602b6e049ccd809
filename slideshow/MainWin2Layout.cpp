// Building the main window: every control with its place, anchors, content and
// settings. Positions are window positions; controls on a page are moved into
// the page's coordinates here.

#include "app/core/ProjectPictures.h"
#include "slideshow/Anchors.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "slideshow/MovieOptions.h"
#include "slideshow/TabPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace anchor;

namespace {

// This is the design size of the window. Every rectangle in this file is given in this 788 by 700
// space, and the window's AnchorLayout measures growth against it.
constexpr int kWindowWidth = 788;
constexpr int kWindowHeight = 700;
// The tab panel is anchored on all four sides, so it is the part that grows with the window. The
// side pane's rectangle below is anchored only right and bottom.
constexpr QRect kTabPanelRect(7, 53, 552, 590);
constexpr QRect kSidePanelRect(591, 228, 197, 415);
// The group box rectangle serves twice: as the box's place on the Options page, and as the origin
// its own children are translated by.
constexpr QRect kGroupBoxRect(20, 88, 488, 191);

// A container that controls are placed on, with its position in the window.
struct Container {
    QWidget *widget;
    // The container's top-left in window coordinates. put() subtracts it, so controls can be
    // written with window positions.
    QPoint origin;
    // When a container has no layout, anchors passed to put() are dropped and the control keeps a
    // fixed geometry inside it.
    AnchorLayout *layout; // null: the container never changes size
};

// put() reparents w, names it and turns the window rectangle into container coordinates. For
// example, a radio button at (192, 118) placed in the group box with origin (20, 88) lands at
// (172, 30). The control is returned with its own type, so callers can keep configuring it.
template <class W> W *put(const Container &c, W *w, const char *name, QRect windowRect, int anchors = None)
{
    w->setParent(c.widget);
    w->setObjectName(QString::fromLatin1(name));
    const QRect local = windowRect.translated(-c.origin);
    if (c.layout)
        c.layout->add(w, local, anchors);
    else
        w->setGeometry(local);
    return w;
}

// The size is set in pixels rather than points, so the text keeps the same pixel height as the
// fixed pixel rectangles it sits in.
void textSize(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// The icon is 4 pixels smaller than the button, leaving 2 on each side; side 28 gives a 24 by 24
// icon. NoFocus keeps a click from pulling focus out of an edit field.
QToolButton *bevel(int side)
{
    auto *b = new QToolButton;
    b->setAutoRaise(false);
    b->setIconSize(QSize(side - 4, side - 4));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A multi-line label wraps and starts at its top-left. A single-line label is centred vertically
// in its rectangle.
QLabel *label(const QString &text, bool multiLine = false)
{
    auto *l = new QLabel(text);
    l->setWordWrap(multiLine);
    l->setAlignment(multiLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// The empty strings become blank lines, because aboutText() adds a newline after every entry.
const char *const kAboutLines[] = {
    "Trelvane (TRL) by Tesk Design",
    "",
    "    Often photographers want to distribute slideshows to customer, but how do you do this in a tasteful "
    "way "
    "and still protect your images.  The related problem is how to distribute images and still get "
    "recognition "
    "for your work.",
    "",
    "Trelvane lets you take your pictures, add in some music and quickly create movies.  The movies will "
    "show "
    "your watermark and will let your clients view your movies safely.  The movie is saved in .mov format.",
    "",
    "Three easy steps",
    "1. Click on Audio and Select your music",
};

QString aboutText()
{
    // Each line is read as Latin-1, and a newline follows every line, including the last.
    QString t;
    for (const char *line : kAboutLines)
        t += QString::fromLatin1(line) + QLatin1Char('\n');
    return t;
}

// A one-line label that shows where its text was cut (names of any length).
QLabel *elidingLabel(Qt::TextElideMode mode, Qt::Alignment vertical = Qt::AlignVCenter)
{
    // The eliding label gets left alignment here plus the chosen vertical alignment; multi-line
    // captions use AlignTop.
    auto *l = new ElidingLabel(mode);
    l->setAlignment(Qt::AlignLeft | vertical);
    return l;
}

// Up to `digits` digits, a point and `decimals` decimals: what the duration and
// size fields take from the keyboard.
QValidator *numberValidator(QObject *parent, int digits, int decimals)
{
    // With 3 digits and 2 decimals the pattern is ^[0-9]{0,3}(\.[0-9]{0,2})?$. It accepts "5.0",
    // "120.25", "." and empty text, and rejects "1234" as well as a third decimal.
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,%1}(\\.[0-9]{0,%2})?$").arg(digits).arg(decimals)),
        parent);
}

} // namespace

// Controls are created top-down: the central widget, tab pages, options, the side pane, the
// toolbar, the bottom row and the timer. Fonts are set last, then the window is sized.
void MainWin2::buildControls()
{
    setWindowTitle(QStringLiteral("Trelvane by Tesk Design"));

    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    // The minimum is smaller than the design size, so anchored controls can shrink until the
    // window reaches 740 by 675.
    content->setMinimumSize(740, 675);
    content->setMaximumSize(32000, 32000);
    content->resize(kWindowWidth, kWindowHeight);
    setCentralWidget(content);
    windowLayout = new AnchorLayout(content, QSize(kWindowWidth, kWindowHeight));
    const Container win { content, { 0, 0 }, windowLayout };

    // ---- The tab panel and its pages
    TabPanel1 = put(win,
        new TabPanel({ QStringLiteral("About"), QStringLiteral("Audio"), QStringLiteral("Image"),
            QStringLiteral("Options") }),
        "TabPanel1", kTabPanelRect, L | T | R | B);
    TabPanel1->layoutPages();
    // A page's window position is the panel's top-left plus the page's offset inside the panel.
    // For example, an offset of (0, 30) would put pages at (7, 83).
    const QPoint pageOrigin = kTabPanelRect.topLeft() + TabPanel1->pageOrigin();
    // Only the height loses the page offset; the pages keep the panel's full width.
    const QSize pageSize = kTabPanelRect.size() - QSize(0, TabPanel1->pageOrigin().y());
    // Each tab page gets its own AnchorLayout, sized to the page. Anchored list boxes and buttons
    // on a page therefore follow that page as the panel resizes.
    auto tabPage = [&](int i) {
        QWidget *p = TabPanel1->page(i);
        return Container { p, pageOrigin, new AnchorLayout(p, pageSize) };
    };
    // Page indices follow the caption order given to the TabPanel: About, Audio, Image, Options.
    const Container about = tabPage(0), audio = tabPage(1), image = tabPage(2), options = tabPage(3);

    // About
    StaticText1 = put(about, label(aboutText(), true), "StaticText1", { 20, 89, 526, 195 });
    Canvas3 = put(about, new PictureCanvas, "Canvas3", { 77, 288, 271, 111 });
    StaticText2 = put(about, label(QStringLiteral("2. Click on Images and import your images")),
        "StaticText2", { 77, 401, 304, 41 });
    // label() sets left alignment, so these two captions are re-aligned afterwards to sit right
    // and top.
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Canvas2 = put(about, new PictureCanvas, "Canvas2", { 160, 434, 249, 100 });
    StaticText3
        = put(about, label(QStringLiteral("3. Click create (it will ask you where to store your movie at)")),
            "StaticText3", { 86, 537, 427, 41 });
    StaticText3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Canvas4 = put(about, new PictureCanvas, "Canvas4", { 291, 577, 173, 58 });

    // Audio
    AudioBox = put(audio,
        new ListBox(
            { QStringLiteral("Audio file name"), QStringLiteral("Duration"), QStringLiteral("Start") }),
        "AudioBox", { 20, 89, 526, 508 }, L | T | R | B);
    AudioBox->setColumnPercentages({ 50, 25 });
    // Anchored only to the bottom, the four list buttons follow the page's lower edge and keep
    // their x position and size.
    audioRemoveButton = put(audio, bevel(28), "audioRemoveButton", { 20, 603, 28, 28 }, B);
    AudioDuplicateButton = put(audio, bevel(28), "AudioDuplicateButton", { 55, 603, 28, 28 }, B);
    AudioIndividualButton = put(audio, bevel(28), "AudioIndividualButton", { 91, 602, 28, 28 }, B);
    AudioFolderButton = put(audio, bevel(28), "AudioFolderButton", { 121, 602, 28, 28 }, B);

    // Image
    ImageBox = put(image,
        new ListBox({ QStringLiteral("Image File Name"), QStringLiteral("Description1"),
            QStringLiteral("Description2"), QStringLiteral("WMsettings") }),
        "ImageBox", { 20, 89, 359, 502 }, L | T | R | B);
    ImageBox->setColumnPercentages({ 30, 35, 35 });
    // Anchored top, right and bottom, the watermark list keeps its width and stays beside the
    // right edge while the image list takes the extra width.
    WatermarkBox = put(image, new ListBox({ QStringLiteral("Watermarks") }), "WatermarkBox",
        { 391, 89, 156, 502 }, T | R | B);
    WatermarkBox->verticalHeader()->setDefaultSectionSize(150);
    WatermarkBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ImgRemoveButton = put(image, bevel(28), "ImgRemoveButton", { 20, 604, 28, 28 }, B);
    ImgDuplicateButton = put(image, bevel(28), "ImgDuplicateButton", { 47, 604, 28, 28 }, B);
    ImgIndividualButton = put(image, bevel(28), "ImgIndividualButton", { 77, 604, 28, 28 }, B);
    ImgFolderButton = put(image, bevel(28), "ImgFolderButton", { 107, 604, 28, 28 }, B);
    ImageBlankButton = put(image, bevel(28), "ImageBlankButton", { 138, 604, 28, 28 }, B);

    // Options
    GroupBoxX[0]
        = put(options, new QGroupBox(QStringLiteral("Movie Size options")), "GroupBoxX", kGroupBoxRect);
    // The group box has no layout, so its labels, radios and fields keep fixed positions inside
    // it.
    const Container group { GroupBoxX[0], kGroupBoxRect.topLeft(), nullptr };
    // The labels are stored by index in StaticTextX and tagged with an "Index" property. The index
    // ranges are not contiguous: 0–3 size captions, 4–7 options, 8–11 audio preview, 13–15 picture
    // preview.
    auto staticX = [&](const Container &c, int index, const char *text, QRect r, bool multiLine = false) {
        StaticTextX[index] = put(c, label(QString::fromLatin1(text), multiLine), "StaticTextX", r);
        StaticTextX[index]->setProperty("Index", index);
    };
    // Each radio's id in sizeGroup equals its choice index, the same number stored in its "Index"
    // property.
    sizeGroup = new QButtonGroup(this);
    // The size captions reach up to their radio buttons, so "Extra Large
    // (1024x768)" is not cut with wider fonts.
    const QRect sizeLabels[]
        = { { 36, 118, 152, 20 }, { 36, 150, 152, 20 }, { 36, 178, 152, 20 }, { 36, 207, 152, 20 } };
    const QRect sizeButtons[]
        = { { 192, 118, 100, 20 }, { 192, 151, 100, 20 }, { 192, 178, 100, 20 }, { 192, 207, 81, 19 } };
    for (int i = 0; i < 4; ++i) {
        const movieoptions::SizeChoice &s = movieoptions::sizeChoice(i);
        staticX(group, i, s.label, sizeLabels[i]);
        SizeRadio[i]
            = put(group, new QRadioButton(QString::fromLatin1(s.button)), "SizeRadio", sizeButtons[i]);
        SizeRadio[i]->setProperty("Index", i);
        sizeGroup->addButton(SizeRadio[i], i);
    }
    // Exactly one size starts checked, movieoptions::kDefaultSize, and the button group keeps the
    // choice exclusive.
    SizeRadio[movieoptions::kDefaultSize]->setChecked(true);
    ctext1 = put(group, label(QStringLiteral("Width")), "ctext1", { 285, 206, 40, 20 });
    cwidthText = put(group, new QLineEdit(QStringLiteral("800")), "cwidthText", { 337, 206, 40, 22 });
    ctext2 = put(group, label(QStringLiteral("Height")), "ctext2", { 394, 206, 40, 20 });
    cHeightText = put(group, new QLineEdit(QStringLiteral("600")), "cHeightText", { 448, 206, 40, 22 });

    staticX(options, 7, "Color of background", { 19, 295, 342, 25 });
    BackgroundColorBox = put(options, new ColorSwatch, "BackgroundColorBox", { 413, 295, 20, 20 });
    BackGroundButtonButton = put(
        options, new QPushButton(QStringLiteral("Select")), "BackGroundButtonButton", { 439, 295, 69, 20 });
    staticX(options, 4, "Show each images for (seconds)", { 20, 333, 364, 20 });
    ShowDurationText = put(
        options, new QLineEdit(QStringLiteral("5.0")), "ShowDurationText", { 413, 333, 48, 20 });
    // The show duration takes up to 999.99, while the fade field below allows a single digit, up
    // to 9.99.
    ShowDurationText->setValidator(numberValidator(ShowDurationText, 3, 2));
    staticX(options, 5, "Duration for fade effect between images (in seconds)", { 20, 366, 382, 25 });
    FadeDurtationText = put(
        options, new QLineEdit(QStringLiteral("1.0")), "FadeDurtationText", { 413, 366, 48, 20 });
    FadeDurtationText->setValidator(numberValidator(FadeDurtationText, 1, 2));
    staticX(options, 6, "Effect Between images", { 20, 399, 191, 20 });
    EffectPopup = put(options, new QComboBox, "EffectPopup", { 300, 399, 208, 20 });
    EffectPopup->addItems(movieoptions::effectItems());
    EffectPopup->setCurrentIndex(movieoptions::kDefaultEffect);
    widthfield = put(options, new QLineEdit(QStringLiteral("800")), "widthfield", { 326, 485, 48, 20 });
    heightfield = put(options, new QLineEdit(QStringLiteral("600")), "heightfield", { 386, 487, 48, 20 });
    // widthfield and heightfield are created with values but start hidden.
    widthfield->hide();
    heightfield->hide();

    // ---- The side pane: 0 audio preview, 1 picture preview, 2 log, 3 empty
    LogPreviewPagePanel1 = put(win, new PagePanel(4), "LogPreviewPagePanel1", kSidePanelRect, R | B);
    LogPreviewPagePanel1->layoutPages();
    auto sidePage = [&](int i) {
        // Side pages have no layout and share the pane's origin. For example, fAudioFileName at
        // (597, 255) becomes (6, 27) inside its page.
        return Container { LogPreviewPagePanel1->page(i), kSidePanelRect.topLeft(), nullptr };
    };
    const Container audioPreview = sidePage(0), picturePreview = sidePage(1), logPage = sidePage(2);

    staticX(audioPreview, 8, "Audio File Name:", { 597, 234, 100, 20 });
    fAudioFileName
        = put(audioPreview, elidingLabel(Qt::ElideMiddle), "fAudioFileName", { 597, 255, 180, 20 });
    // The player area starts 175 wide, the same width loadAudioRow() restores through kPlayerWidth
    // when a file loads.
    MoviePlayer1 = put(audioPreview, new QWidget, "MoviePlayer1", { 602, 298, 175, 26 });
    staticX(audioPreview, 9, "Total Length (in seconds)", { 597, 336, 184, 17 });
    fAudioTotalLendth = put(audioPreview, label(QString()), "fAudioTotalLendth", { 597, 358, 184, 17 });
    staticX(audioPreview, 10, "Duration (in seconds)", { 597, 386, 184, 17 });
    fAudioDuration = put(audioPreview, new EditSelectAllField, "fAudioDuration", { 597, 413, 75, 22 });
    PreviewAudioDurationButton = put(audioPreview, new QPushButton(QStringLiteral("Use current")),
        "PreviewAudioDurationButton", { 684, 415, 90, 20 });
    staticX(audioPreview, 11, "Start Position (in seconds)", { 597, 452, 182, 20 });
    fAudioStart = put(audioPreview, new EditSelectAllField, "fAudioStart", { 597, 479, 75, 22 });
    PreviewAudioStartButton = put(audioPreview, new QPushButton(QStringLiteral("Use current")),
        "PreviewAudioStartButton", { 684, 481, 90, 20 });
    PreviewAudioCancelButton = put(audioPreview, new QPushButton(QStringLiteral("Cancel")),
        "PreviewAudioCancelButton", { 599, 609, 69, 20 });
    PreviewAudioSaveButton = put(audioPreview, new QPushButton(QStringLiteral("Save")),
        "PreviewAudioSaveButton", { 705, 608, 69, 20 });

    staticX(picturePreview, 13, "File Name", { 594, 236, 72, 15 }, true);
    fImageFileName = put(
        picturePreview, elidingLabel(Qt::ElideMiddle, Qt::AlignTop), "fImageFileName", { 657, 236, 117, 14 });
    fImageHeightWidth
        = put(picturePreview, label(QString(), true), "fImageHeightWidth", { 594, 256, 181, 20 });
    fImageCanvas = put(picturePreview, new PictureCanvas, "fImageCanvas", { 593, 292, 150, 150 });
    staticX(picturePreview, 14, "Description 1", { 600, 475, 90, 14 }, true);
    fImageDesc1 = put(picturePreview, new EditSelectAllField, "fImageDesc1", { 600, 500, 175, 20 });
    staticX(picturePreview, 15, "Description 2", { 600, 528, 90, 14 }, true);
    fImageDesc2 = put(picturePreview, new EditSelectAllField, "fImageDesc2", { 600, 546, 175, 20 });
    fImageWMsettings = put(picturePreview, new QPlainTextEdit, "fImageWMsettings", { 599, 571, 175, 33 });
    fImageWMsettings->hide();
    PreviewImgCancelButton = put(picturePreview, new QPushButton(QStringLiteral("Cancel")),
        "PreviewImgCancelButton", { 600, 609, 69, 20 });
    PreviewIMGSaveButton = put(picturePreview, new QPushButton(QStringLiteral("Save")),
        "PreviewIMGSaveButton", { 705, 609, 69, 20 });

    // The log shows one line per message, wrapped so that all of it can be
    // read, and follows the newest. It keeps no undo history, which would
    // otherwise grow with every line appended for as long as the program runs.
    QueField = put(logPage, new EditSelectAllTextArea, "QueField", { 591, 228, 186, 404 });
    QueField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QueField->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QueField->setUndoRedoEnabled(false);

    // ---- Top of the window: toolbar, logo, version, preview/log switch
    NewButton = put(win, bevel(35), "NewButton", { 7, 10, 35, 35 }, L | T);
    SaveButton = put(win, bevel(35), "SaveButton", { 45, 10, 35, 35 }, L | T);
    LoadButton = put(win, bevel(35), "LoadButton", { 83, 10, 35, 35 }, L | T);
    // Only element 3 of MainBevel is created here; its "Index" property records that slot.
    MainBevel[3] = put(win, bevel(35), "MainBevel", { 122, 10, 35, 35 }, L | T);
    MainBevel[3]->setProperty("Index", 3);
    MainBevel1 = put(win, bevel(35), "MainBevel1", { 160, 10, 35, 35 }, L | T);
    BevelButton1 = put(win, bevel(35), "BevelButton1", { 199, 10, 35, 35 }, L | T);

    Canvas1 = put(win, new PictureCanvas, "Canvas1", { 619, 3, 147, 127 }, T | R);
    VersionText = put(win, label(QStringLiteral("Label:")), "VersionText", { 622, 142, 146, 20 }, T | R);
    const char *const switchCaptions[] = { "Preview", "Log" };
    for (int i = 0; i < 2; ++i) {
        // The two switch buttons are 65 wide at a 67-pixel step, leaving a 2-pixel gap, at x 591
        // and 658. Only the first starts checked.
        QToolButton *b = put(win, new QToolButton, "LogPreviewBevel", { 591 + 67 * i, 194, 65, 22 }, R | B);
        b->setText(QString::fromLatin1(switchCaptions[i]));
        b->setCheckable(true);
        b->setChecked(i == 0);
        b->setProperty("Index", i);
        b->setFocusPolicy(Qt::NoFocus);
        LogPreviewBevel[i] = b;
    }

    // ---- Bottom: busy indicator, status line, progress bar, Create
    ChasingArrows1 = put(win, new BusyWheel, "ChasingArrows1", { 20, 655, 32, 32 });
    // The busy wheel stays hidden until an action shows it around work such as adding audio.
    ChasingArrows1->hide();
    // The status line reaches up to Create at the smallest window size; a longer
    // text shows where it was cut (the log keeps it whole).
    MsgText = put(win, elidingLabel(Qt::ElideRight), "MsgText", { 64, 649, 555, 22 });
    MsgText->setText(QStringLiteral("..."));
    bar = put(win, new ProgressBar, "bar", { 64, 675, 285, 12 }, L | B);
    // The progress bar starts hidden and is anchored left and bottom, so it follows the lower
    // edge.
    bar->hide();
    CreateButton = put(
        win, new QPushButton(QStringLiteral("3. Create")), "CreateButton", { 677, 655, 100, 20 }, R | B);
    CreateButton->setDefault(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 fires once, 2000 ms after it is started, and is not started here.
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);

    // Text sizes.
    for (QWidget *w : std::initializer_list<QWidget *> { ImageBox, AudioBox, WatermarkBox, GroupBoxX[0],
             ctext1, cwidthText, ctext2, cHeightText, BackGroundButtonButton, fAudioDuration, fAudioStart,
             PreviewAudioCancelButton, PreviewAudioSaveButton, fImageDesc1, fImageDesc2, fImageWMsettings,
             PreviewImgCancelButton, PreviewIMGSaveButton, fImageFileName, fImageHeightWidth,
             fAudioTotalLendth, fAudioFileName, VersionText })
        textSize(w, 12);
    // These are the indices of the size, audio-preview and picture-preview captions. The option
    // captions 4–7 keep their default text size.
    for (int i : { 0, 1, 2, 3, 8, 9, 10, 11, 13, 14, 15 })
        textSize(StaticTextX[i], 12);
    for (QRadioButton *r : SizeRadio)
        textSize(r, 12);
    // The two "Use current" buttons and the log get a smaller 10-pixel text.
    for (QWidget *w :
        std::initializer_list<QWidget *> { PreviewAudioDurationButton, PreviewAudioStartButton, QueField })
        textSize(w, 10);

    // The menu bar's height is added so the central widget still gets the full 700-pixel design
    // height.
    resize(kWindowWidth, kWindowHeight + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
}

// This uses the buttons and canvases created by buildControls(), so it can only run after that.
void MainWin2::loadProjectPictures()
{
    // A picture that cannot be loaded leaves its icon or backdrop empty.
    auto icon = [](QToolButton *b, const PicturePtr &p) {
        if (p)
            b->setIcon(QIcon(QPixmap::fromImage(DrawableImage(*p))));
    };
    icon(NewButton, BARpage());
    icon(SaveButton, BARsave());
    icon(LoadButton, BARfolder1());
    icon(MainBevel[3], BARadvanced());
    icon(MainBevel1, smBRQLogo());
    icon(BevelButton1, BARhelp());
    // The image and audio lists use matching buttons, so each pair shares one icon picture.
    for (QToolButton *b : { ImgRemoveButton, audioRemoveButton })
        icon(b, Barremove());
    for (QToolButton *b : { ImgDuplicateButton, AudioDuplicateButton })
        icon(b, Barduplicateadd());
    for (QToolButton *b : { ImgIndividualButton, AudioIndividualButton })
        icon(b, Baradd());
    for (QToolButton *b : { ImgFolderButton, AudioFolderButton })
        icon(b, Barfolderadd());
    icon(ImageBlankButton, BarcolorAdd());
    Canvas1->setBackdrop(trllogo());
    Canvas3->setBackdrop(audioImage());
    Canvas2->setBackdrop(ImageImage());
    Canvas4->setBackdrop(CreateImage());
}
