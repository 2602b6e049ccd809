/*
 * Builds pictures in the two 32-bit formats the drawing code works on, and creates the mask only
 * when it is first asked for.
 */
#include "platform/picture/Picture.h"

#include <algorithm>

Picture::Picture(int width, int height, const QColor &fill)
    : image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    image.fill(fill);
}

Picture::Picture(QImage source)
{
    if (source.hasAlphaChannel())
        image = std::move(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
        image = std::move(source).convertToFormat(QImage::Format_RGB32);
}

QImage &Picture::Mask()
{
    // A mask of another size is replaced as well; filled with 0, it keeps the whole picture
    // opaque.
    if (mask.isNull() || mask.size() != image.size()) {
        mask = QImage(image.size(), QImage::Format_Grayscale8);
        mask.fill(0);
    }
    return mask;
}
