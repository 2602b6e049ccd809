#include "info/AboutPlacement.h"

#include <algorithm>

namespace info {

QPoint AboutPlacement(const QRect &screen, const QRect &usable, const QSize &window)
{
    const int top = static_cast<int>(screen.height() / 2.0 - window.height() / 2.0 - 50);
    const int left = static_cast<int>(screen.width() / 2.0 - window.width() / 2.0);
    QPoint place(screen.x() + left, screen.y() + top);
    // Keep it on the usable area; a window larger than the area keeps its top left corner visible.
    place.setX(std::max(usable.left(), std::min(place.x(), usable.x() + usable.width() - window.width())));
    place.setY(std::max(usable.top(), std::min(place.y(), usable.y() + usable.height() - window.height())));
    return place;
}

} // namespace info
