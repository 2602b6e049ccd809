#pragma once
// The frame and matte put around a watermarked picture. One copyable record, like
// WaterVars, so a design's frame is saved and restored with one assignment.

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"

#include <QColor>
#include <QString>

// Widest frame band or matte in pixels. Widths read from setup texts, and those
// the frame is drawn with, are held to 0..kMaxFrameWidth: wider ones would only
// allocate pictures far beyond any real frame.
inline constexpr int kMaxFrameWidth = 2000;

// A frame band or matte width held to 0..kMaxFrameWidth.
int BoundedFrameWidth(int width);

struct FrameVarsModule {
    int Frame_Type = 0;                     // 0 colour frame, 1 image frame
    int Frame_border = 0;                   // always written as 0
    QColor Frame_border_color = QColor(0, 0, 0);
    int Frame_border_width = 2;             // pixels; corner size of the tiled image frame
    int Frame_transparency = 0;             // opacity of the frame band, percent
    QColor Matte_color = QColor(0, 0, 0);
    int Matte_width = 5;                    // pixels
    PicturePtr Single_image_frame;          // picture of the image frame
    FolderItem Single_image_frame_path;     // its file
    bool single_image_scaleup = false;      // stretch (true) or build from corners and edges

    // Elements of the frame in a setup text, each followed by App().KCr.
    QString CreateSaveSettingXML() const;
    // A new, larger picture: P inside the matte and the frame. Null after a
    // failure (message "error in drawbox"). P is not changed.
    PicturePtr DrawFrame(const PicturePtr &P) const;
    // The same, with the failure message handed back in failure instead of shown.
    PicturePtr DrawFrame(const PicturePtr &P, QString *failure) const;
    // The tiled image frame of W x H built from F's corners and edges.
    PicturePtr tileSingleImage(const PicturePtr &F, int H, int W) const;
};

extern FrameVarsModule FrameVars;
