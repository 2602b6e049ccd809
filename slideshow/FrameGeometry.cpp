#include "slideshow/FrameGeometry.h"
#include "platform/ui/TextNum.h"

#include <algorithm>
#include <cmath>

namespace {

// A product of a side and a ratio of sides is a whole number whenever that
// side decided the ratio, but floating point may give 599.99999: nudge by far
// less than any true fraction of pixel sizes can be before dropping it.
std::int32_t wholeSide(double v)
{
    return whole(v + 1e-7 * std::max(1.0, std::fabs(v)));
}

} // namespace

QSize FitIntoSquare(int w, int h, int n)
{
    if (w <= 0 || h <= 0)
        return { 0, 0 };
    const double r = std::min(double(n) / h, double(n) / w);
    return { wholeSide(w * r), wholeSide(h * r) };
}

QRect FitIntoFrame(double width, double height, int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};
    const double r = std::min(height / h, width / w);
    const int fw = wholeSide(w * r);
    const int fh = wholeSide(h * r);
    const int x = whole((width - fw) / 2);
    const int y = whole((height - fh) / 2);
    return { x, y, fw, fh };
}

QRect FitIntoSquareCentred(int w, int h, int n)
{
    const QSize s = FitIntoSquare(w, h, n);
    return { (n - s.width()) / 2, (n - s.height()) / 2, s.width(), s.height() };
}
