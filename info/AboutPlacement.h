#pragma once
// Where the About window goes: centred horizontally on the screen, its centre 50
// pixels above the screen's middle, then moved so that it lies on the screen's
// usable area.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace info {

// screen: the screen's whole area; usable: the part not taken by panels; window:
// the window's frame size. Fractions are cut off toward zero.
QPoint AboutPlacement(const QRect &screen, const QRect &usable, const QSize &window);

} // namespace info
