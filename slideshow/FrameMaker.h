#pragma once
// The work of one movie frame, in the two halves a run can spread over threads:
// the picture (opened at the size the frame needs, turned upright, brought to the
// movie width on its longer side) and the frame (the watermark drawn with the
// row's design, the canvas, the JPEG file). Neither half shows anything, touches
// a widget or reads the current design: what they need comes in as values and
// what went wrong goes back as messages for the window's thread to show.

#include "app/core/FolderItem.h"
#include "platform/picture/Picture.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QColor>
#include <QRect>
#include <QStringList>

// The movie size (reals, as read from the size fields) and the background.
struct FrameSettings {
    double width = 0;
    double height = 0;
    QColor background = Qt::black;
};

struct FramePicture {
    enum class Status {
        Missing, // no file, or the file is gone: no frame, design untouched
        Unreadable, // no reader opens it: the same
        FailedBeforeDesign, // the frame failed before the row's design was loaded
        FailedAfterDesign, // the frame failed once the row's design was loaded
        Ready,
    };
    Status status = Status::Missing;
    QString logLine; // Missing and Unreadable: the line for the log (none for a row without file)
    PicturePtr scaled; // Ready: the turned picture with its longer side at the movie width
    PicturePtr canvas; // Ready: the movie size filled with the background
    QRect fitted; // where the frame shows it
    QStringList messages; // the failures' messages, in order
};

// The first half of a frame.
FramePicture PrepareFramePicture(const FolderItem &file, const FrameSettings &settings);

// The memory the first half takes to decode the file's picture: the picture the
// decoder makes (a large JPEG at a fraction of its size) and what the decoder
// keeps beside it (a progressive JPEG's coefficients at full size), from the
// file's header.
// 0 when nothing will be decoded (no file, no picture, or one the readers refuse
// from its header); a picture whose header is not read here counts as one at the
// readers' limit.
qint64 FramePictureDecodeBytes(const FolderItem &file, const FrameSettings &settings);

struct FrameFile {
    bool written = false;
    QString path; // written: where, framePath or a new name in the folder that replaced a removed one
    QStringList messages; // the failures' messages, in order
    WatermarkPositions positions; // what the renderer measured
};

// A path for a new frame file in the run's temporary folder; empty when there
// is no usable folder (the user is told once).
QString NewFramePath();

// The second half: the watermark of design and frame drawn on the prepared
// picture, placed on the prepared canvas and written as a JPEG of quality 88 to
// framePath (removed again on failure). A frame whose temporary folder a cleaner
// removed on the way goes under a new name into the folder made in its place.
// The canvas is drawn on where it is (a fresh copy of a whole frame costs as
// much as its watermark): a prepared picture makes one frame.
FrameFile WriteFrameFile(FramePicture &picture, const WaterVarsModule &design,
    const FrameVarsModule &frame, const FolderItem &file, const QString &framePath);

// A w x h picture fitted into an n x n square, aspect kept, longer side n (so
// smaller pictures are enlarged); null when n is out of range or on failure.
PicturePtr ScaleIntoSquare(const PicturePtr &picture, int n);

// The design a row's frame is drawn with: the setup text loaded over the design
// the previous row left, then the non-empty descriptions as the two lines.
void ApplyRowDesign(const QString &setupText, const QString &description1, const QString &description2);
