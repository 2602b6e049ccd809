/*
 * Computes the layout numbers of a watermark with plain arithmetic and draws nothing. A placement
 * code 0..8 picks a cell of a 3 x 3 grid: code / 3 is the column (left, centre, right) and code %
 * 3 the row (top, middle, bottom). Functions taking a code give nullopt or 0 for a code outside
 * the grid. Line anchors come from LineX and Line1Y / Line2Y, and are then shifted for turning by
 * TurnedRowShift and kept in the picture by KeptInside. Tilings stay under kMaxTileCopies because
 * tileCount is checked and spread widens the steps until they fit.
 */
#include "wmengine/Placement.h"

#include "platform/picture/Graphics.h"
#include "platform/ui/TextNum.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace wm {

namespace {

// The least step of a text tiling, even for a tiny or empty drawn copy.
constexpr int kMinTileStep = 4;
// The grid's margin along a side: 3 % of its length.
constexpr double kEdgeMargin = 0.03;
// The pixels between copies of a tiled watermark picture.
constexpr int kPictureGap = 5;

TextTiling textTiling(int stepX, int stepY)
{
    TextTiling t;
    t.stepX = stepX;
    t.stepY = stepY;
    // Start depends on step, so a spread tiling must be rebuilt through here. For steps 44 and 44,
    // start is (32, 22).
    t.startX = whole(10 + t.stepX * 0.5);
    t.startY = whole(t.stepY / 2.0);
    return t;
}

// Copies of a tiling from first by step while inside a W x H picture.
long long tileCount(QPoint first, QSize step, int W, int H)
{
    // The count includes both ends, matching the <= tests of the drawing loops: first 0, step 10
    // and W 100 give 11 columns. It uses long long so the product of two int-sized counts cannot
    // overflow.
    if (first.x() > W || first.y() > H)
        return 0;
    return (static_cast<long long>(W - first.x()) / step.width() + 1)
        * (static_cast<long long>(H - first.y()) / step.height() + 1);
}

// A step a quarter wider, for a tiling of too many copies.
int spread(int step)
{
    // The + 1 makes every step grow even when step / 4 is 0 (1 becomes 2, 3 becomes 4), so the
    // spreading loops always end. A step of 40 becomes 51.
    return static_cast<int>(std::min<long long>(step + step / 4 + 1, INT_MAX));
}

} // namespace

double FitFactor(int scaleChoice)
{
    switch (scaleChoice) {
    case 0: return 0.0;
    case 1: return 0.25;
    case 2: return 0.5;
    case 3: return 0.75;
    case 4: return 0.85;
    case 5: return 0.95;
    // Any choice outside 0..5 fits at one half.
    default: return 0.5;
    }
}

bool IsPlacementCode(int code)
{
    return code >= 0 && code <= 8;
}

double FitScale(double W, double H, double fitFactor, int firstWidth, int firstHeight, bool lineOne)
{
    // With W 1000, fitFactor 0.5 and firstWidth 250, byWidth is 1000 * 0.5 / 250 * 0.9 = 1.8.
    std::optional<double> byWidth, byHeight;
    if (firstWidth > 0)
        byWidth = (W * fitFactor / firstWidth) * 0.9;
    if (firstHeight > 0)
        byHeight = (H * fitFactor / firstHeight) * 0.9;
    if (!lineOne)
        return byWidth.value_or(1.0);
    if (byWidth && byHeight)
        return std::min(*byWidth, *byHeight);
    if (byWidth)
        return *byWidth;
    if (byHeight)
        return *byHeight;
    return 1.0;
}

int LineHeight(int firstHeight, double scaledSize)
{
    return scaledSize < firstHeight ? firstHeight : whole(scaledSize);
}

int TileWidth(int measuredWidth, int firstWidth)
{
    // The tile is 5 % of the first width narrower than measured: 200 measured and 100 first give
    // 195.
    return whole(measuredWidth - 0.05 * firstWidth);
}

int TileHeight(bool scaleFlag, double scale, int size)
{
    // A size of 0 or below is drawn at the default size, so it tiles at that size.
    const double drawn = DrawnTextSize(size);
    return scaleFlag ? whole(scale * drawn) : whole(drawn);
}

std::optional<int> LineX(int code, int W, int w)
{
    if (!IsPlacementCode(code))
        return std::nullopt;
    // The anchor is the line's centre. With W 1000 and w 200, the left column gives 10 + 100 + 30
    // = 140, the centre 500 and the right 1000 - 100 - 30 = 870.
    switch (code / 3) {
    case 0: return whole((10 + 0.5 * w) + 0.03 * W);
    case 1: return whole(0.5 * W);
    default: return whole((W - 0.5 * w) - 0.03 * W);
    }
}

std::optional<int> Line1Y(int code, int H, int h1, bool shared, int w1Size, int w2Size)
{
    if (!IsPlacementCode(code))
        return std::nullopt;
    switch (code % 3) {
    case 0: return whole((h1 - 0.25 * h1) + 0.03 * H);
    case 1:
        return shared ? whole(((H + 0.5 * h1) - w1Size) * 0.5) : whole((H + 0.5 * h1) * 0.5);
    default:
        return shared ? whole((static_cast<double>(H) - w2Size) - 0.03 * H)
                      : whole((static_cast<double>(H - 10) - 0.25 * h1) - 0.03 * H);
    }
}

std::optional<int> Line2Y(int code, int H, int h2, bool shared, int w2Size)
{
    if (!IsPlacementCode(code))
        return std::nullopt;
    switch (code % 3) {
    case 0:
        return shared ? whole((static_cast<double>(h2) + w2Size) + 0.03 * H)
                      : whole((h2 - 0.25 * h2) + 0.03 * H);
    case 1:
        return shared ? whole(((H + 0.5 * h2) + w2Size) * 0.5) : whole((H + 0.5 * h2) * 0.5);
    default: return whole((H - 0.25 * h2) - 0.03 * H);
    }
}

int TurnedRowShift(int code, const QRectF &turned, const QRectF &unturned)
{
    if (!IsPlacementCode(code) || turned == unturned)
        return 0;
    // Rounded away from the picture's edge that the row keeps to.
    switch (code % 3) {
    // With an unturned top of -30 and a turned top of -45.5, ceil(14.5) moves the anchor down 15.
    case 0: return whole(std::ceil(unturned.top() - turned.top()));
    case 1: return whole(std::round(unturned.center().y() - turned.center().y()));
    default: return whole(std::floor(unturned.bottom() - turned.bottom()));
    }
}

Side ColumnSide(int code)
{
    return code / 3 == 0 ? Side::Start : code / 3 == 1 ? Side::Middle : Side::End;
}

Side RowSide(int code)
{
    return code % 3 == 0 ? Side::Start : code % 3 == 1 ? Side::Middle : Side::End;
}

int KeptInside(int at, double from, double to, int length, Side side)
{
    // A line whose ink is already whole keeps its anchor, even if that is closer to the edge than
    // the margin.
    if (at + from >= 0 && at + to <= length)
        return at;
    const double reach = to - from;
    // Example: length 100, from -80, to 80 (reach 160). Start gives 80, so the ink begins at 0.
    // Middle gives round(100 / 2) = 50. End gives floor(100 - 80) = 20, so the ink ends at 100.
    if (reach > length) {
        switch (side) {
        case Side::Start:
            return whole(std::ceil(-from));
        case Side::Middle:
            return whole(std::round((length - from - to) / 2));
        case Side::End:
            return whole(std::floor(length - to));
        }
    }
    // Example: length 1000, from -50, to 50, at 980. The margin is min(30, 450) = 30, the far end
    // is cut, and the move is to floor(1000 - 30 - 50) = 920, so the ink ends at 970.
    const double margin = std::min(kEdgeMargin * length, (length - reach) / 2);
    if (at + to > length) {
        // Cut at the far edge: back until the far end keeps the margin, while
        // the near end stays inside (rounding can cost that with no room left).
        const int moved = whole(std::floor(length - margin - to));
        return moved + from < 0 ? whole(std::ceil(-from)) : moved;
    }
    // Cut at the near edge: with at 20 and the same ink, ceil(30 + 50) = 80 puts the ink's start
    // at 30.
    const int moved = whole(std::ceil(margin - from));
    return moved + to > length ? whole(std::floor(length - to)) : moved;
}

std::optional<QPoint> PictureCorner(int code, int W, int H, int w, int h)
{
    if (!IsPlacementCode(code))
        return std::nullopt;
    int x = 0, y = 0;
    switch (code / 3) {
    // Code 0 alone keeps 5 % from the left, while codes 1 and 2 keep 3 %: with W 1000 that is x 55
    // against 35. The top row keeps 5 %.
    case 0: x = code == 0 ? whole(0.05 * W + 5) : whole(0.03 * W + 5); break;
    case 1: x = whole(0.5 * W - 0.5 * w); break;
    default: x = whole(static_cast<double>(W - w - 5) - 0.03 * W); break;
    }
    switch (code % 3) {
    case 0: y = whole(0.05 * H + 5); break;
    case 1: y = whole(0.5 * H - 0.5 * h); break;
    default: y = whole(static_cast<double>(H - h - 5) - 0.03 * H); break;
    }
    return QPoint(x, y);
}

std::optional<QSize> WatermarkPictureSize(bool scale, int scaleChoice, int W, int H)
{
    if (!scale || scaleChoice == 0)
        return std::nullopt;
    const double f = FitFactor(scaleChoice);
    // Each side is held to at least 1 pixel, so a small picture with a small factor still yields a
    // drawable size.
    return QSize(std::max(1, whole(W * f)), std::max(1, whole(H * f)));
}

QSize ScaleImgSize(int w, int h, int size, int mode)
{
    if (w <= 0 || h <= 0)
        return QSize();
    // Products are taken in long long so size * w cannot overflow int. Any mode outside 0..2
    // leaves both at 0 and so gives the empty size.
    const long long s = size;
    long long nw = 0, nh = 0;
    switch (mode) {
    case 0:
        // Mode 0 fits the longer side to size: 400 x 200 at size 100 becomes 100 x 50, while mode
        // 1 makes it 200 x 100.
        if (w < h) {
            nw = s * w / h;
            nh = s;
        } else {
            nw = s;
            nh = s * h / w;
        }
        break;
    case 1: nw = s * w / h; nh = s; break;
    case 2: nw = s; nh = s * h / w; break;
    default: break;
    }
    // A side of 0, from integer division of a thin picture, or a side over 100000 gives the empty
    // size.
    if (nw <= 0 || nh <= 0 || nw > 100000 || nh > 100000)
        return QSize();
    return QSize(static_cast<int>(nw), static_cast<int>(nh));
}

int EffectOffset(double textSize)
{
    // The offset grows by one pixel for each 30 of text size, from 2: size 29 gives 2 and 45 gives
    // 3.
    return whole(std::floor(textSize / 30.0) + 2);
}

TextTiling TextTileSteps(int tileWidth, int tileHeight, const QSizeF &drawnCopy)
{
    // Tile sizes of 0 become 1. Whatever the sizes, each step is at least kMinTileStep.
    const int tw = tileWidth == 0 ? 1 : tileWidth;
    const int th = tileHeight == 0 ? 1 : tileHeight;
    // Copies nearer than half their drawn size would only paint over each other,
    // many times over for a tile size that does not match the drawn text: the
    // steps are held to at least that, so no tiling costs much more than one of
    // copies side by side.
    const int leastX = std::max(kMinTileStep, whole(std::ceil(drawnCopy.width() / 2)));
    const int leastY = std::max(kMinTileStep, whole(std::ceil(drawnCopy.height() / 2)));
    // A 100 x 40 tile with a 300 x 50 drawn copy steps max(150, 110) = 150 across and max(25, 44)
    // = 44 down.
    return textTiling(std::max(leastX, whole(tw + tw * 0.1)), std::max(leastY, whole(th + th * 0.1)));
}

QList<QPoint> TextTilePositions(const TextTiling &asked, int W, int H, int &endX, std::optional<int> &endY)
{
    TextTiling t = asked;
    // This terminates because spread strictly grows both steps, and each spread tiling recomputes
    // its start from the new steps.
    while (tileCount(QPoint(t.startX, t.startY), QSize(t.stepX, t.stepY), W, H) > kMaxTileCopies)
        t = textTiling(spread(t.stepX), spread(t.stepY));
    QList<QPoint> out;
    long long x = t.startX;
    // x and y are long long so adding a step near INT_MAX cannot overflow. With W 100, startX 32
    // and step 44, x takes 32 and 76, and endX is 120.
    for (; x <= W; x += t.stepX) {
        long long y = t.startY;
        for (; y <= H; y += t.stepY)
            out.append(QPoint(static_cast<int>(x), static_cast<int>(y)));
        // endY is set after each column, so it keeps the y that ended the last column, and it is
        // only set when at least one column runs.
        endY = static_cast<int>(std::min<long long>(y, INT_MAX));
    }
    endX = static_cast<int>(std::min<long long>(x, INT_MAX));
    return out;
}

QList<QPoint> PictureTilePositions(int W, int H, int w, int h)
{
    QList<QPoint> out;
    // A picture side of 0 or below still steps by 1 + kPictureGap.
    int sx = std::max(1, w) + kPictureGap;
    int sy = std::max(1, h) + kPictureGap;
    while (tileCount(QPoint(0, 0), QSize(sx, sy), W, H) > kMaxTileCopies) {
        sx = spread(sx);
        sy = spread(sy);
    }
    // These loops check both ends inclusively, as tileCount assumes, so the cap holds for the list
    // built here.
    for (long long x = 0; x <= W; x += sx)
        for (long long y = 0; y <= H; y += sy)
            out.append(QPoint(static_cast<int>(x), static_cast<int>(y)));
    return out;
}

int FrameCornerSize(int borderWidth, int fw, int fh)
{
    int c = borderWidth;
    // The height check uses c after any width cut: border 20, fw 30 and fh 15 give c = 10, then 5.
    if (fw < 2 * c)
        c = whole(fw / 3.0);
    if (fh < 2 * c)
        c = whole(fh / 3.0);
    return c;
}

} // namespace wm
