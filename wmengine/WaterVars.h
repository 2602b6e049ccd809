#pragma once
// The one current watermark design: every property of the two text lines, the
// watermark picture, the bands, the frame switch and the values carried with the
// design, plus the renderer's output positions. It is a plain copyable record, so
// a whole design is saved and put back with one assignment:
//     WaterVarsModule saved = WaterVars;  ...  WaterVars = saved;
// The watermark picture is shared by reference; the renderer never changes it.

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

struct WaterVarsModule {
    // --- Text line 1 ---
    QString W1Text;
    int W1Size = 0;             // points (72 dpi); 0 draws at 12 points
    int W1SizeList = 0;         // row of the designer's size menu
    int W1Font = 0;             // row of the designer's font menu
    QString W1FontName;         // empty: the default font
    bool W1Bold = false;
    bool W1Underline = false;
    bool W1Italic = false;
    QColor W1Color = QColor(0, 0, 0);
    int W1Position = 0;         // placement code 0..8 (column = code / 3, row = code % 3)
    int W1Rotation = 0;         // degrees, counter-clockwise
    int W1Transparency = 0;     // 255 the colour itself, lower values lighter
    QString W1PicX, W1PicY;     // custom anchor, decimal text
    bool W1Custom = false;
    int W1ScalePop = 0;         // scale choice (fit factor)
    bool W1Scale = false;       // tile height: fitted size (true) or plain size
    bool w1Shadow = false;
    bool W1Bevel = false;
    QColor w1BevelColor = QColor(0, 0, 0);
    bool W1Emboss = false;
    bool w1tile = false;
    bool W1Type = false;        // transparency mode of the whole watermark

    // --- Text line 2 ---
    QString W2Text;
    int W2Size = 0;
    int W2SizeList = 0;
    int W2Font = 0;
    QString W2FontName;
    bool W2Bold = false;
    bool W2Underline = false;
    bool W2Italic = false;
    QColor W2Color = QColor(0, 0, 0);
    int W2Position = 0;
    int W2Rotation = 0;
    int W2Transparency = 0;
    QString W2PicX, W2PicY;
    bool W2Custom = false;
    int W2ScalePop = 0;
    bool W2Scale = false;
    bool w2Shadow = false;
    bool w2bevel = false;
    QColor w2bevelcolor = QColor(0, 0, 0);
    bool w2emboss = false;
    bool w2tile = false;

    // --- Watermark picture ---
    PicturePtr WIpicture;       // the picture as loaded; null: none
    QString WiPath;             // absolute path of its file
    int WIposition = 0;         // placement code
    bool WICustom = false;
    QString WIPicX, WIPicY;     // custom left and top edge, decimal text
    bool WiScale = false;
    int WiScalePop = 0;
    bool witile = false;
    int WITransparency = 0;     // kept for the designer; the renderer does not use it

    // --- Bands along the four edges ---
    bool BorderTop = false, BorderRight = false, BorderLeft = false, BorderBottom = false;
    QColor BorderTopColor = QColor(0, 0, 0), BorderRightColor = QColor(0, 0, 0),
           BorderLeftColor = QColor(0, 0, 0), BorderBottomColor = QColor(0, 0, 0);
    int BorderTopHeight = 0, BorderRightHeight = 0, BorderLeftHeight = 0, BorderBottomHeight = 0;

    // --- Frame switch (the frame itself is FrameVars) ---
    bool ShowFrame = false;

    // --- Non-visual block (stored with the design, applied to nothing) ---
    bool nonvisual_only = false;
    bool nonvisual_createdbox = false;
    QString nonvisual_created;
    bool nonvisual_modifiedbox = false;
    QString nonvisual_modified;
    bool nonvisual_commentbox = false;
    QString nonvisual_comment;

    // --- Renderer outputs (pixels of the last rendered picture) ---
    int PicX = 0, PicY = 0;     // line 1 anchor
    int PicX2 = 0, PicY2 = 0;   // line 2 anchor
    int PicX3 = 0, PicY3 = 0;   // top-left corner of the watermark picture

    // --- Option values of the options file ---
    bool BRQScale = false;
    int BRQscaleSize = 0;
    int BRQScaleSide = 0;
    bool BRQThumbs = false;
    int BRQThumbsSize = 0;
    int BRQThumbsSide = 0;

    // --- Saved setups: names and texts, entry k of each belongs together ---
    QStringList SavedSetupList;
    QStringList SavedSetupListText;
    // The real file name (in the folder "watermark") behind each entry.
    QStringList SavedSetupFileNames;

    // ===== Setup text (SetupText.cpp) =====
    // The setup text of the current design: 85 elements, each followed by App().KCr.
    QString CreateSaveSettingXML() const;
    // Applies one element (name compared without letter case) to the design.
    void CreateLoadSettingXML(const QString &name, const QString &value);
    // Applies every element of a setup text in text order.
    void LoadFromStringXML(const QString &text);
    static QString XMLCreateName(const QString &name, const QString &value);
    // Six upper-case hex digits, red, green, blue.
    QString wtrColorToString(const QColor &c) const;
    QColor wtrStringToColor(const QString &s) const;

    // ===== Renderer (Renderer.cpp) =====
    // A new picture with the design drawn on it (null after a failure, with the
    // message "Error in watermarkImg"). With a file, text tags are expanded for
    // this render only. pic is never changed; neither is the design apart from
    // the output positions PicX..PicY3.
    PicturePtr WaterMarkImg(const PicturePtr &pic, const FolderItem &f);

    // ===== Watermark picture (WatermarkPicture.cpp) =====
    // Prepares the watermark picture for a target of H x W: returns the picture
    // to draw (a scaled copy when scaling applies, WIpicture untouched) and sets
    // PicX3/PicY3. Null when there is no picture.
    PicturePtr WaterMarkImgSubImg(int H, int W);
    // Fits pic to size along its longer side (mode 0), height (1) or width (2).
    PicturePtr ScaleImg(const PicturePtr &pic, int size, int mode);

    // Quarter turns asked for by a file's EXIF orientation (see picinfo/Orientation.h).
    int GetOrientation(const FolderItem &file, bool flip) const;

    // ===== Saved-setups store (SavedSetups.cpp) =====
    // The folder "watermark" in the application folder, created when missing.
    bool CheckForWatermarkFolder();
    // Rebuilds the three lists from the folder.
    void SavedSetupsLoad();
    // Writes the current design as the setup file of that name; false (after a
    // message) when the name is refused or the file could not be written.
    bool SavedSetupsSave(const QString &name);
    // Reads the named setup into the design and records its path in
    // App().WMfilePath. False, with the design and the path unchanged, when the
    // setup's file is missing or cannot be read (no message: callers report).
    bool SavedSetupsLoadIndividual(const QString &name);
    // Deletes the named setup's file and lists the folder again; false when there
    // was no such file or it could not be deleted (the latter with a message).
    bool SavedSetupsDeleteIndividual(const QString &name);
    // The file name in the folder "watermark" that saving under name writes:
    // name itself when it ends in ".brqss", else name + ".brqss".
    static QString SavedSetupFileName(const QString &name);
    // Whether saving under name would replace an existing setup file.
    static bool SavedSetupExists(const QString &name);
    // Why a name cannot become a setup file name; empty when it can.
    static QString SavedSetupNameError(const QString &name);
    // Absolute path of the folder "watermark".
    static QString WatermarkFolderPath();
};

extern WaterVarsModule WaterVars;

struct FrameVarsModule;

// The anchors one render worked out; a field it did not work out stays unset
// (the design keeps its value there).
struct WatermarkPositions {
    std::optional<int> PicX, PicY, PicX2, PicY2, PicX3, PicY3;
    // Writes the worked-out anchors into a design.
    void applyTo(WaterVarsModule &w) const;
};

// One render: the picture (null after a failure), the failure messages in the
// order they arose (the caller shows them) and the anchors measured.
struct WatermarkRender {
    PicturePtr picture;
    QStringList messages;
    WatermarkPositions positions;
};

// Renders a design with its frame on pic. The design is taken as a value and no
// shared state is read or written, so renders may run on several threads at
// once. With a file, the text tags are expanded for this render; the expansion
// reports its own failures through the UI services.
WatermarkRender RenderWatermark(
    const WaterVarsModule &design, const FrameVarsModule &frame, const PicturePtr &pic, const FolderItem &f);

// True when a render of the design places something where an earlier render
// left its anchor (a line or the picture outside the grid, not at custom
// coordinates), so that it must wait for the renders before it.
bool RenderReadsCarriedPositions(const WaterVarsModule &design);

// The pictures a design names but holds no picture for (their files are missing
// or cannot be read), one line each ("Watermark picture: PATH"); nothing is drawn
// for them while the design keeps their paths. Empty when there are none.
QStringList UnreadablePictures(const WaterVarsModule &design, const FrameVarsModule &frame);

// A picture a render of the design would draw but has not got: the watermark
// picture, or the frame picture of a shown image frame, whose file is missing or
// could not be read. Found from the design alone: nothing is decoded.
struct UndrawnPicture {
    enum class Kind { Watermark, Frame };
    Kind kind;
    QString path;
    bool operator==(const UndrawnPicture &) const = default;
};
QList<UndrawnPicture> UndrawnPictures(const WaterVarsModule &design, const FrameVarsModule &frame);

// Reads the design's watermark picture and frame picture anew from the files
// their paths name, as reading a setup text does: a file that has gone or can
// no longer be read leaves no picture, and the paths stay. A picture decoded
// from its file before is kept while the file is unchanged.
void ReadDesignPictures(WaterVarsModule &design, FrameVarsModule &frame);

// Sets the start-up defaults of the design (also reachable as
// App().CreateLoadSettingXMLonOpen()). Reads App().XAvailable for the default
// transparency.
void CreateLoadSettingXMLonOpen();
