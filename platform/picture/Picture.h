#pragma once
// A picture as the program draws and passes it around: 32-bit pixels, an optional
// mask, and the white-key flag. Pictures are shared by reference (PicturePtr);
// a null PicturePtr is "no picture".

#include <QColor>
#include <QImage>
#include <memory>

class Picture {
public:
    // A new picture of the given size, filled with `fill` (never uninitialised).
    // Sizes below 1 are raised to 1.
    Picture(int width, int height, const QColor &fill = Qt::white);
    // Takes over an image; it is converted to a 32-bit format.
    explicit Picture(QImage image);

    int Width() const { return image.width(); }
    int Height() const { return image.height(); }

    // The pixels: QImage::Format_RGB32, or Format_ARGB32_Premultiplied when the
    // picture carries real alpha.
    QImage image;
    // Optional mask of the same size, QImage::Format_Grayscale8: 0 (black) is
    // opaque, 255 (white) is fully transparent, values between are partly
    // transparent. Null when the picture has no mask.
    QImage mask;
    // 1: drawn onto another picture without its pure white pixels.
    int Transparent = 0;

    bool hasMask() const { return !mask.isNull(); }
    // The mask, created opaque on first use.
    QImage &Mask();
};

using PicturePtr = std::shared_ptr<Picture>;

inline PicturePtr NewPicture(int width, int height, const QColor &fill = Qt::white)
{
    return std::make_shared<Picture>(width, height, fill);
}
