#pragma once
// The watermark designer window ("WaterMark Configuration"). It loads the one
// current design (WaterVars, FrameVars) into its controls, renders a live
// preview after every change and copies the controls back on Save.
//
// Controls keep the names the rest of the program uses for them; a control
// set is an array indexed like its members. Handlers are named after their
// control and event. The class spans several source files by concern:
//   watermark.cpp               accessor, opening, Save/Cancel, keys, resizing
//   watermarkLayout.cpp         top strip, text pages, area below the tabs
//   watermarkPagesLayout.cpp    picture, borders, frames, non-visual, tips pages
//   watermarkBinding.cpp        LoadControls / SaveAllControls
//   watermarkPreview.cpp        updatecanvas, updateControls, Canvas1_Paint
//   watermarkTextPages.cpp      handlers of the two text-line pages
//   watermarkPositions.cpp      custom positions, canvas colour, mode buttons
//   watermarkPictureHandlers.cpp   handlers of page "Image 1"
//   watermarkBorderHandlers.cpp    handlers of page "Image Borders"
//   watermarkFrameHandlers.cpp     handlers of page "Frames"
//   watermarkNonvisualHandlers.cpp handlers of page "Nonvisual"
//   watermarkSetupToolbar.cpp      the saved-setups toolbar

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class FormAnchors;
class FormCanvas;
class FormRectangle;
class FormTextField;

class watermark : public QWidget {
    Q_OBJECT
public:
    // The open designer, or a new one (built, loaded and rendered once) when
    // none is open. The caller shows it.
    static watermark *instance();
    // The open designer without creating one; null when none is open.
    static watermark *existing();
    watermark();
    ~watermark() override;

    // ---- Window properties
    bool WindowOpening = false; // true while the design is loaded into the controls
    PicturePtr TempPic; // what Canvas1 paints
    PicturePtr iWipicture; // the watermark picture of page "Image 1"
    // The frame picture of page "Frames" and its file; like every other value of
    // the window they reach the design with Save only.
    PicturePtr iFramePicture;
    FolderItem iFramePicturePath;
    // The saved setup whose design the window shows: the one loaded or saved
    // last in this window, by any way. The toolbar's Save writes over it.
    FolderItem PathToWatermark;
    int previewRenders = 0; // renders made by updatecanvas (watched by tests)

    // ---- Window methods
    void Event_Open();
    void Event_Resized();
    // Ctrl+W (with or without Shift) closes the window as Cancel does. Never consumes the key.
    bool Event_KeyDown(const QString &key, bool commandDown);
    void updatecanvas();
    void updateControls();
    void Canvas1_Paint(QPainter &g);
    // Design into controls; renders once at its end.
    void LoadControls();
    // Controls into design; false (after its message) when the copy failed.
    bool SaveAllControls();
    // Says once, when a design is opened or loaded here, which of its pictures
    // could not be read (they are not drawn; the design keeps their paths).
    void reportUnreadablePictures();
    void CancelButton1_Action();
    void SaveButton1_Action();

    // ---- Page "Text 1" handlers
    void WaterField_TextChange();
    void PushButton6_Action();
    void PopupMenu1_Change();
    void FontsPop_Open();
    void FontsPop_Change();
    void SizePop_Change();
    void BoldBox_Action();
    void ItalicBox_Action();
    void UnderlineBox_Action();
    bool Rectangle1_MouseDown(QPoint p);
    void Rectangle1_MouseUp(QPoint p);
    void ColorButton_Action();
    void CopyrightButton1_Action();
    void Slider1_ValueChanged();
    void RotationText_LostFocus();
    bool RotationText_KeyDown(const QString &key);
    void Slider3_ValueChanged();
    void TransField_LostFocus();
    bool TransField_KeyDown(const QString &key);
    void w1TileBox_Action();
    void ScalePop1_Change();
    void w1specialPop_Change();
    bool RectangleBevel1_MouseDown(QPoint p);
    void RectangleBevel1_MouseUp(QPoint p);

    // ---- Page "Text 2" handlers
    void WaterField2_TextChange();
    void PushButton7_Action();
    void PopupMenu2_Change();
    void FontsPop2_Open();
    void FontsPop2_Change();
    void SizePop2_Change();
    void BoldBox2_Action();
    void ItalicBox2_Action();
    void UnderlineBox2_Action();
    bool Rectangle2_MouseDown(QPoint p);
    void Rectangle2_MouseUp(QPoint p);
    void ColorButton2_Action();
    void BevelButton1_Action();
    void Slider2_ValueChanged();
    void RotationText2_LostFocus();
    bool RotationText2_KeyDown(const QString &key);
    void Slider4_ValueChanged();
    void TransField2_LostFocus();
    bool TransField2_KeyDown(const QString &key);
    void w2TileBox_Action();
    void ScalePop2_Change();
    void w2specialPop_Change();
    bool RectangleBevel2_MouseDown(QPoint p);
    void RectangleBevel2_MouseUp(QPoint p);

    // ---- Custom positions, canvas colour, transparency mode
    void CustomBox1_Action();
    void CustomBox2_Action();
    // Every position field (Text1X, Text1Y, Text2X, Text2Y, Text3X, Text3Y).
    void PositionField_LostFocus();
    bool PositionField_KeyDown(const QString &key);
    void CanvasColorButton_Action();
    void RadioButton3_Action();
    void RadioButton4_Action();

    // ---- Page "Image 1" handlers
    void imgSelectButton_Action();
    void PushButton5_Action();
    void ImgPosPop_Change();
    void CustomBox3_Action();
    void ImgScale_Action();
    void ImgScalePop_Change();
    void wiTileBox_Action();

    // ---- Page "Image Borders" handlers
    void BorderTopBox_Action();
    void BorderTopHeighttext_TextChange();
    void BorderTopColorBoxbutton_Action();
    void BorderLeftBox_Action();
    void BorderLeftHeighttext_TextChange();
    void BorderLeftColorBoxbutton_Action();
    void BorderRightBox_Action();
    void BorderRightHeighttext_TextChange();
    void BorderRightColorBoxbutton_Action();
    void BorderBottomBox_Action();
    void BorderBottomHeighttext_TextChange();
    void BorderBottomColorBoxbutton_Action();

    // ---- Page "Frames" handlers
    void ShowFrameBox_Action();
    void FrameTypeRadio_Action(int index);
    bool borderRect_MouseDown(QPoint p);
    void borderRect_MouseUp(QPoint p);
    void BorderColorButton_Action();
    void bWidthSlider1_ValueChanged();
    void MatteWidthSlider11_ValueChanged();
    void SingleImagePopup_Open();
    void SingleImagePopup_Change();
    void singleImageButton_Action();
    bool MatteFillRect_MouseDown(QPoint p);
    void MatteFillRect_MouseUp(QPoint p);
    void MatteColorButton1_Action();
    void bTransSlider_ValueChanged();
    void singleImageScaleRadio1_Action();
    void singleImageTileRadio1_Action();

    // ---- Page "Nonvisual" handlers
    void fNonvisual_created_LostFocus();
    void fNonvisual_createdbutton_Action();
    void fNonvisual_modified_LostFocus();
    void fNonvisual_modifiedbutton_Action();
    void StaticText16_Open();
    void fNonvisual_commentsbox_Open();
    void fNonvisual_comments_Open();
    void fNonvisual_commentsTextextra_Open();

    // ---- Saved-setups toolbar
    void NewBevelbutton_Action();
    void NewBevelbutton_Open();
    void SaveBevelButton_Action();
    void SaveBevelButton_Open();
    void BevelButton5_Action();
    void BevelButton5_Open();
    void WatermarkListPop_Open();
    void BevelButton4_Action();
    void BevelButton4_Open();
    void LoadWatermarkFiles();

    // ---- Control sets
    std::array<QGroupBox *, 7> GroupBoxx {};
    std::array<QLabel *, 25> StaticTextx {}; // members 13 to 24
    std::array<QLabel *, 4> framestatic {};
    std::array<QRadioButton *, 2> FrameTypeRadio {};

    // ---- Top strip and tabs
    QStackedWidget *PagePanel1 = nullptr;
    QToolButton *NewBevelbutton = nullptr;
    QToolButton *SaveBevelButton = nullptr;
    QToolButton *BevelButton5 = nullptr;
    QComboBox *WatermarkListPop = nullptr;
    QToolButton *BevelButton4 = nullptr;
    QTabWidget *TabPanel1 = nullptr;

    // ---- Page "Text 1"
    FormTextField *WaterField = nullptr;
    QPushButton *PushButton6 = nullptr;
    QComboBox *PopupMenu1 = nullptr;
    QComboBox *FontsPop = nullptr;
    QComboBox *SizePop = nullptr;
    QToolButton *BoldBox = nullptr;
    QToolButton *ItalicBox = nullptr;
    QToolButton *UnderlineBox = nullptr;
    FormRectangle *Rectangle1 = nullptr;
    QPushButton *ColorButton = nullptr;
    QToolButton *CopyrightButton1 = nullptr;
    QSlider *Slider1 = nullptr;
    FormTextField *RotationText = nullptr;
    QLabel *TransTextField = nullptr;
    QSlider *Slider3 = nullptr;
    FormTextField *TransField = nullptr;
    QCheckBox *w1TileBox = nullptr;
    QComboBox *ScalePop1 = nullptr;
    QComboBox *w1specialPop = nullptr;
    FormRectangle *RectangleBevel1 = nullptr;

    // ---- Page "Text 2"
    FormTextField *WaterField2 = nullptr;
    QPushButton *PushButton7 = nullptr;
    QComboBox *PopupMenu2 = nullptr;
    QComboBox *FontsPop2 = nullptr;
    QComboBox *SizePop2 = nullptr;
    QToolButton *BoldBox2 = nullptr;
    QToolButton *ItalicBox2 = nullptr;
    QToolButton *UnderlineBox2 = nullptr;
    FormRectangle *Rectangle2 = nullptr;
    QPushButton *ColorButton2 = nullptr;
    QToolButton *BevelButton1 = nullptr;
    QSlider *Slider2 = nullptr;
    FormTextField *RotationText2 = nullptr;
    QLabel *TransText2Field = nullptr;
    QSlider *Slider4 = nullptr;
    FormTextField *TransField2 = nullptr;
    QCheckBox *w2TileBox = nullptr;
    QComboBox *ScalePop2 = nullptr;
    QComboBox *w2specialPop = nullptr;
    FormRectangle *RectangleBevel2 = nullptr;

    // ---- Below the tabs
    FormCanvas *Canvas1 = nullptr;
    QCheckBox *CustomBox1 = nullptr;
    QLabel *CustomBox1text1 = nullptr; // "X"
    FormTextField *Text1X = nullptr;
    QLabel *CustomBox1text = nullptr; // "Y"
    FormTextField *Text1Y = nullptr;
    QCheckBox *CustomBox2 = nullptr;
    QLabel *CustomBox2text1 = nullptr;
    FormTextField *Text2X = nullptr;
    QLabel *CustomBox2text2 = nullptr;
    FormTextField *Text2Y = nullptr;
    QLabel *CustomCanvastext1 = nullptr;
    FormTextField *CanvasX = nullptr;
    QLabel *CustomCanvastext2 = nullptr;
    FormTextField *CanvasY = nullptr;
    QLabel *StaticText15 = nullptr;
    FormRectangle *Rectangle3 = nullptr;
    QPushButton *CanvasColorButton = nullptr;
    QPushButton *CancelButton1 = nullptr;
    QRadioButton *RadioButton4 = nullptr; // "Use Brightness"
    QRadioButton *RadioButton3 = nullptr; // "Use Transparency"
    QPushButton *SaveButton1 = nullptr;

    // ---- Page "Image 1"
    FormCanvas *Canvas2 = nullptr;
    QPushButton *imgSelectButton = nullptr;
    QComboBox *ImgPosPop = nullptr;
    QCheckBox *ImgScale = nullptr;
    QComboBox *ImgScalePop = nullptr;
    QCheckBox *wiTileBox = nullptr;
    QPushButton *PushButton5 = nullptr;
    QCheckBox *CustomBox3 = nullptr;
    QLabel *StaticText29 = nullptr;
    FormTextField *Text3X = nullptr;
    QLabel *StaticText30 = nullptr;
    FormTextField *Text3Y = nullptr;
    FormTextField *wiPathText = nullptr; // hidden

    // ---- Page "Image Borders" (one row per side)
    QCheckBox *BorderTopBox = nullptr, *BorderLeftBox = nullptr, *BorderRightBox = nullptr,
              *BorderBottomBox = nullptr;
    QLabel *BorderTopBoxtext1 = nullptr, *BorderLeftBoxtext1 = nullptr, *BorderRightBoxtext1 = nullptr,
           *BorderBottomBoxtext1 = nullptr;
    FormRectangle *BorderTopColorBox = nullptr, *BorderLeftColorBox = nullptr, *BorderRightColorBox = nullptr,
                  *BorderBottomColorBox = nullptr;
    QPushButton *BorderTopColorBoxbutton = nullptr, *BorderLeftColorBoxbutton = nullptr,
                *BorderRightColorBoxbutton = nullptr, *BorderBottomColorBoxbutton = nullptr;
    QLabel *BorderTopBoxtext2 = nullptr, *BorderLeftBoxtext2 = nullptr, *BorderRightBoxtext2 = nullptr,
           *BorderBottomBoxtext2 = nullptr;
    FormTextField *BorderTopHeighttext = nullptr, *BorderLeftHeighttext = nullptr,
                  *BorderRightHeighttext = nullptr, *BorderBottomHeighttext = nullptr;
    QLabel *BorderTopBoxtext3 = nullptr, *BorderLeftBoxtext3 = nullptr, *BorderRightBoxtext3 = nullptr,
           *BorderBottomBoxtext3 = nullptr;

    // ---- Page "Frames"
    QCheckBox *ShowFrameBox = nullptr;
    FormRectangle *borderRect = nullptr;
    QPushButton *BorderColorButton = nullptr;
    QSlider *bWidthSlider1 = nullptr;
    QLabel *bWidthSliderText = nullptr;
    QSlider *MatteWidthSlider11 = nullptr;
    QLabel *MatteWidthSliderText = nullptr;
    QComboBox *SingleImagePopup = nullptr;
    QPushButton *singleImageButton = nullptr;
    FormRectangle *MatteFillRect = nullptr;
    QPushButton *MatteColorButton1 = nullptr;
    QGroupBox *frameGroupbox = nullptr;
    QSlider *bTransSlider = nullptr;
    QLabel *bTransSliderText = nullptr;
    QRadioButton *singleImageScaleRadio1 = nullptr;
    QRadioButton *singleImageTileRadio1 = nullptr;

    // ---- Page "Nonvisual"
    QLabel *StaticText16 = nullptr;
    QCheckBox *fNonvisual_only = nullptr;
    QCheckBox *fNonvisual_createdbox = nullptr;
    FormTextField *fNonvisual_created = nullptr;
    QPushButton *fNonvisual_createdbutton = nullptr;
    QCheckBox *fNonvisual_modifiedbox = nullptr;
    FormTextField *fNonvisual_modified = nullptr;
    QPushButton *fNonvisual_modifiedbutton = nullptr;
    QCheckBox *fNonvisual_commentsbox = nullptr;
    QPlainTextEdit *fNonvisual_comments = nullptr;
    QLabel *fNonvisual_commentsTextextra = nullptr;

    // ---- Page "Tips"
    QLabel *StaticText2 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Form building (watermarkLayout.cpp, watermarkPagesLayout.cpp).
    void CreateControls();
    void createTopStrip();
    void createTextPage(int line, QWidget *page);
    void createBelowTabs();
    void createPicturePage(QWidget *page);
    void createBordersPage(QWidget *page);
    void createFramesPage(QWidget *page);
    void createNonvisualPage(QWidget *page);
    void createTipsPage(QWidget *page);
    void connectTextPage(int line);
    void connectBelowTabs();
    void connectPages();
    void RunOpenHandlers();

    // Binding (watermarkBinding.cpp).
    void resetCanvas(int width, int height);
    // Copies the controls into the design: the save's copy, or the preview's
    // (which also sets W1Scale/W2Scale and leaves the size lists alone).
    void copyControlsToDesign(bool forPreview);
    void requireControls() const;
    void applyLoadedEnableStates();

    // What a line's font and size were when the design was loaded: a save keeps
    // them unless the user picked another font or size in this window.
    struct FontChoice {
        int font = 0;
        QString fontName;
        int sizeList = 0;
        int size = 0;
        bool fontPicked = false;
        bool sizePicked = false;
    };
    FontChoice line1Choice, line2Choice;
    void loadFontAndSize(QComboBox *fonts, QComboBox *sizes, const FontChoice &design);

    // Text-line pages (watermarkTextPages.cpp).
    void sliderToField(QSlider *slider, FormTextField *field, int offset);
    void fieldToSlider(FormTextField *field, QSlider *slider, int offset, void (watermark::*handler)());
    void pickSwatchColour(FormRectangle *swatch);
    void openTagEditor(FormTextField *field);
    void appendCopyright(FormTextField *field);

    // Frames page (watermarkFrameHandlers.cpp): the list row of the frame
    // picture chosen last, shown again when a chosen file cannot be read.
    int frameListRow = 0;
    // A frame value the design may hold beyond its slider's range (the frame
    // code accepts wider frames than the slider offers): the slider shows the
    // nearest end, and the design keeps the loaded value until the user moves
    // the slider.
    struct SliderValue {
        int loaded = 0;
        bool moved = false;
        void load(QSlider *slider, QLabel *label, int value);
        int value(const QSlider *slider) const;
    };
    SliderValue frameTransparency, frameWidth, matteWidth;
    // Non-visual page (watermarkNonvisualHandlers.cpp).
    bool returningFocusToDate = false; // a date check is putting the focus back
    void checkDateField(FormTextField *field, const QString &which);
    void pickDateInto(FormTextField *field);
    // Saved-setups toolbar (watermarkSetupToolbar.cpp): the controls show the
    // design again after a setup was loaded into it.
    void reloadControlsFromDesign();
    // The setup last saved or loaded (App().WMfilePath) is the one the window shows.
    void showsLastSetup();

    std::unique_ptr<FormAnchors> anchors;
    QButtonGroup *modeGroup = nullptr;
    QButtonGroup *frameTypeGroup = nullptr;
    QButtonGroup *resizingGroup = nullptr;
    // Resizes are rendered once, when they settle.
    QTimer resizeSettle;
    QSize handledSize;
};
