#pragma once
// Small helpers for render tests: a clean design, plain pictures, and where the
// pixels of a render differ from its input.

#include "app/core/App.h"
#include "app/core/Prefs.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QImage>
#include <QRect>

namespace fixtures {

// The start-up design with line 2 emptied, so that a test draws only what it sets.
inline void cleanDesign()
{
    WaterVars = WaterVarsModule();
    FrameVars = FrameVarsModule();
    App().XAvailable = true;
    CreateLoadSettingXMLonOpen();
    WaterVars.W2Text.clear();
}

inline PicturePtr solid(int w, int h, QColor c)
{
    return NewPicture(w, h, c);
}

// A picture with a grey gradient, so that every region is distinguishable.
inline PicturePtr gradient(int w, int h)
{
    auto pic = NewPicture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic->image.setPixel(x, y, qRgb(60 + 120 * x / w, 80 + 100 * y / h, 150));
    return pic;
}

// Bounding box of the pixels that differ from `base` by more than `tolerance`
// in any channel.
inline QRect changedBox(const QImage &a, const QImage &base, int tolerance = 8)
{
    QRect box;
    for (int y = 0; y < std::min(a.height(), base.height()); ++y)
        for (int x = 0; x < std::min(a.width(), base.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = base.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

inline bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Saves a render for looking at by eye when WM_SAMPLE_DIR is set.
inline void keepSample(const PicturePtr &pic, const QString &name)
{
    const QString dir = qEnvironmentVariable("WM_SAMPLE_DIR");
    if (!dir.isEmpty() && pic)
        pic->image.save(QDir(dir).filePath(name + ".png"));
}

} // namespace fixtures
