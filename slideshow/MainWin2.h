#pragma once
// The main window: the picture, audio and watermark lists, the movie options,
// the preview and log pane, and the making of the movie. Controls keep the
// names the rest of the program uses for them; control sets are arrays indexed
// like their members.

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"
#include "slideshow/AudioPlayer.h"
#include "slideshow/EditSelectAllField.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <atomic>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMimeData;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class AnchorLayout;
class BusyWheel;
class ColorSwatch;
class ListBox;
class PagePanel;
class PictureCanvas;
class ProgressBar;
class TabPanel;

struct FrameSettings;

class MainWin2 : public QMainWindow {
    Q_OBJECT
public:
    // The one main window, created on first use and after it was closed.
    static MainWin2 *instance();
    // The window that instance() would return, without creating one.
    static MainWin2 *existing();

    ~MainWin2() override;

    // ---- Properties
    QStringList LocalEffects; // effect codes, index = EffectPopup item
    PicturePtr CheckerBoxImage;
    bool PreviewIMGISDirty = false;
    bool PreviewAudioISDirty = false;

    // ---- Window events and handlers
    void Event_Open();
    void Timer1_Action();
    void TabPanel1_Change();
    void LogPreviewBevel_Action(int index);
    void SizeRadio_Action(int index);
    void cwidthText_TextChange();
    void cHeightText_TextChange();
    void BackGroundButtonButton_Action();
    void NewButton_Action();
    void SaveButton_Action();
    void LoadButton_Action();
    void MainBevel_Action(int index);
    void MainBevel1_Action();
    void BevelButton1_Action();
    void CreateButton_Action();

    int LookupEffectReturnIndex(const QString &name);
    QString LookupEffectReturnDesc(int index);

    // ---- Log and status line
    void AddToQue(const QString &message);

    // ---- Movie making
    void run();
    // The movie size and background a frame is made for, as the controls hold them.
    FrameSettings frameSettings() const;
    FolderItem MakeCopy(const FolderItem &pictureFile, const QString &setupText, const QString &description1,
        const QString &description2);
    PicturePtr ScalePicture(const PicturePtr &picture, int n);
    PicturePtr ScalePictureWithBox(const PicturePtr &picture, int n);
    // Lays the audio rows under the movie in that file. False (after a message)
    // when the sound track could not be written into it, and (without one) when
    // Close stopped the run: then it stops at the next row and writes nothing.
    bool AddAudio(const FolderItem &movieFile);
    // NextFile of the movie assembler: progress through the frames.
    void assemblerNextFile(int index, int count);
    // Converts a movie file into "<name>.mp4" in the destination folder (without
    // one: beside the movie), with the exporter settings of support/videoSettings.
    void ExportToMP4(const FolderItem &movieFile, const FolderItem &destinationFolder);

    // Files dropped on the window, of the types it accepts.
    void Event_DropObject(const QList<FolderItem> &items);
    // The file types that may be dropped on the window, registered when it opens.
    QStringList acceptedDropTypes;

    // True from the press of Create until the run has cleaned up.
    bool movieRunning() const { return running; }

    // ---- Lists, previews and the movie-settings file
    void CreatePreview(const PicturePtr &picture = nullptr);
    void CreateCheckerbox();
    void FileNewMenu();
    void FileSaveMenu();
    void FileLoadMenu();

    // ---- Picture list (MainWin2Pictures.cpp)
    void AddFileImage(const FolderItem &file);
    void AddFolderImage(const FolderItem &folder);
    void ImgIndividualButton_Action();
    void ImgFolderButton_Action();
    void ImgDuplicateButton_Action();
    void ImgRemoveButton_Action();
    void ImageBlankButton_Action();
    // ---- Picture row editing; the cell clicks answer true to keep the selection
    bool ImageBox_CellClick(int row, int column);
    void fImageDesc1_TextChange();
    void fImageDesc2_TextChange();
    void fImageWMsettings_TextChange();
    void fImageDesc1_LostFocus();
    void fImageDesc2_LostFocus();
    void PreviewIMGSaveButton_Action();
    void PreviewImgCancelButton_Action();
    // ---- Watermark list (MainWin2Watermarks.cpp)
    void WatermarkBox_Open();
    void WatermarkBox_CellTextPaint(QPainter &g, const QRect &cell, int row);
    bool WatermarkBox_CellClick(int row, int column);
    // ---- Audio list (MainWin2AudioList.cpp)
    void AddFileAudio(const FolderItem &file);
    void AddFolderAudio(const FolderItem &folder);
    void AudioIndividualButton_Action();
    void AudioFolderButton_Action();
    void AudioDuplicateButton_Action();
    void audioRemoveButton_Action();
    bool AudioBox_CellClick(int row, int column);
    void fAudioDuration_TextChange();
    void fAudioStart_TextChange();
    void PreviewAudioDurationButton_Action();
    void PreviewAudioStartButton_Action();
    void PreviewAudioSaveButton_Action();
    void PreviewAudioCancelButton_Action();
    AudioPlayer *audioPlayer() const { return player.get(); }

    // ---- Controls (on the window, on TabPanel1's pages, on LogPreviewPagePanel1's pages)
    TabPanel *TabPanel1 = nullptr;
    ListBox *ImageBox = nullptr;
    ListBox *AudioBox = nullptr;
    ListBox *WatermarkBox = nullptr;
    QLineEdit *FadeDurtationText = nullptr;
    QLineEdit *ShowDurationText = nullptr;
    QLineEdit *heightfield = nullptr;
    QLineEdit *widthfield = nullptr;
    std::array<QGroupBox *, 1> GroupBoxX {};
    std::array<QLabel *, 16> StaticTextX {}; // no member 12
    std::array<QRadioButton *, 4> SizeRadio {};
    QLineEdit *cwidthText = nullptr;
    QLabel *ctext1 = nullptr;
    QLineEdit *cHeightText = nullptr;
    QLabel *ctext2 = nullptr;
    QComboBox *EffectPopup = nullptr;
    ColorSwatch *BackgroundColorBox = nullptr;
    QPushButton *BackGroundButtonButton = nullptr;
    QLabel *StaticText1 = nullptr;
    PictureCanvas *Canvas2 = nullptr;
    PictureCanvas *Canvas3 = nullptr;
    PictureCanvas *Canvas4 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QToolButton *audioRemoveButton = nullptr;
    QToolButton *ImgRemoveButton = nullptr;
    QToolButton *ImgDuplicateButton = nullptr;
    QToolButton *ImgIndividualButton = nullptr;
    QToolButton *ImgFolderButton = nullptr;
    QToolButton *ImageBlankButton = nullptr;
    QToolButton *AudioDuplicateButton = nullptr;
    QToolButton *AudioIndividualButton = nullptr;
    QToolButton *AudioFolderButton = nullptr;
    PagePanel *LogPreviewPagePanel1 = nullptr;
    EditSelectAllField *fAudioDuration = nullptr;
    QPushButton *PreviewAudioDurationButton = nullptr;
    EditSelectAllField *fAudioStart = nullptr;
    QPushButton *PreviewAudioStartButton = nullptr;
    QPushButton *PreviewAudioCancelButton = nullptr;
    QPushButton *PreviewAudioSaveButton = nullptr;
    EditSelectAllTextArea *QueField = nullptr;
    PictureCanvas *fImageCanvas = nullptr;
    EditSelectAllField *fImageDesc1 = nullptr;
    EditSelectAllField *fImageDesc2 = nullptr;
    QPlainTextEdit *fImageWMsettings = nullptr;
    QPushButton *PreviewImgCancelButton = nullptr;
    QPushButton *PreviewIMGSaveButton = nullptr;
    QLabel *fImageFileName = nullptr;
    QLabel *fImageHeightWidth = nullptr;
    QWidget *MoviePlayer1 = nullptr;
    QLabel *fAudioTotalLendth = nullptr;
    QLabel *fAudioFileName = nullptr;
    QPushButton *CreateButton = nullptr;
    ProgressBar *bar = nullptr;
    std::array<QToolButton *, 2> LogPreviewBevel {};
    std::array<QToolButton *, 4> MainBevel {}; // member 3 only
    QLabel *VersionText = nullptr;
    QTimer *Timer1 = nullptr;
    PictureCanvas *Canvas1 = nullptr;
    QToolButton *MainBevel1 = nullptr;
    QToolButton *NewButton = nullptr;
    QToolButton *SaveButton = nullptr;
    QToolButton *LoadButton = nullptr;
    BusyWheel *ChasingArrows1 = nullptr;
    QLabel *MsgText = nullptr;
    QToolButton *BevelButton1 = nullptr;

signals:
    // A movie run started (true) or ended (false).
    void movieRunningChanged(bool running);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    MainWin2();
    void buildControls();
    void attachHandlers();
    void installHints();
    void loadProjectPictures();
    void setMovieRunning(bool on);
    // Lists, previews and the settings file (MainWin2Lists.cpp).
    void attachListHandlers();
    void setPictureEditPending(bool pending);
    void setAudioEditPending(bool pending);
    void setPicturePageUsable(bool usable);
    // Empties the audio page and its player, with no edit pending.
    void clearAudioPage();
    // Loading a row onto its page as a successful click does; tell: a file
    // that cannot be opened gives the click's message. False when the row's
    // file could not be shown.
    bool loadPictureRow(int row, bool tell);
    bool loadAudioRow(int row, bool tell);
    // The selection a list operation (add, duplicate, remove) moves to row.
    void moveImageSelection(int row);
    void moveAudioSelection(int row);
    QList<FolderItem> acceptedDrops(const QMimeData *data) const;

    QWidget *content = nullptr;
    AnchorLayout *windowLayout = nullptr;
    QButtonGroup *sizeGroup = nullptr;
    bool running = false;
    std::unique_ptr<AudioPlayer> player;
    double audioLength = 0; // seconds of the file loaded in the player
    // Set by Close during a run; the run's work aside reads it too.
    std::atomic<bool> cancelRequested = false;
    bool closeAfterRun = false;
    // Widgets disabled while a movie is made, with whether each was enabled.
    QList<QPair<QPointer<QWidget>, bool>> lockedWidgets;
};
