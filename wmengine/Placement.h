#pragma once
// The arithmetic of the watermark layout: fit factors, anchors of the text lines,
// the corner of the watermark picture, effect offsets and tiling steps. Pure
// functions, so that the numbers can be checked without drawing anything.

#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace wm {

// The fit factor of a scale choice; 0 for choice 0 (no fitting).
double FitFactor(int scaleChoice);

// True for a placement code of the 3 x 3 grid (0..8).
bool IsPlacementCode(int code);

// The scale of a fitted line: width and height ratios of the fit box to the first
// measures, times 0.9. Line 1 takes the smaller ratio, line 2 the width ratio.
// A measure of 0 (or less) gives no ratio; with no ratio at all the scale is 1.
double FitScale(double W, double H, double fitFactor, int firstWidth, int firstHeight, bool lineOne);

// Line height: the first height when the scaled size is below it, else the scaled size.
int LineHeight(int firstHeight, double scaledSize);

// Tile width and height of a line. A size of 0 or below tiles at the default
// size it is drawn at.
int TileWidth(int measuredWidth, int firstWidth);
int TileHeight(bool scaleFlag, double scale, int size);

// Anchor X of a line of measured width w for a placement code; nullopt for a code
// outside the grid.
std::optional<int> LineX(int code, int W, int w);
// Anchor Y of line 1 / line 2. shared: the other line has the same code and a text.
std::optional<int> Line1Y(int code, int H, int h1, bool shared, int w1Size, int w2Size);
std::optional<int> Line2Y(int code, int H, int h2, bool shared, int w2Size);

// How far down (negative: up) a turned line's anchor moves from the row's Y, so
// that its ink keeps to the row as the same line unturned does: in the top row
// the ink's top stays where the unturned ink's top is, in the bottom row its
// bottom, in the middle row its middle. The bounds are those of the ink drawn
// at (0, 0), turned and unturned; equal bounds give 0, so an unturned line stays
// where the row puts it. 0 for a code outside the grid.
int TurnedRowShift(int code, const QRectF &turned, const QRectF &unturned);

// The side of the picture a placement code keeps a line to, across (its
// column) and down (its row): the start is the left or the top.
enum class Side { Start, Middle, End };
Side ColumnSide(int code);
Side RowSide(int code);

// One coordinate (X or Y) of a line's anchor, so that the grid cuts no line
// that fits the picture: `at` is where the placement put it, the line's ink
// reaches from at + from to at + to, and the picture's side is `length` pixels.
// A line inside the picture keeps `at`. A line cut at one edge moves back in by
// no more than it must: until its far end keeps the grid's margin (3 % of the
// side) from that edge, or half of the room the line leaves, when that is less.
// A line longer than the side cannot be whole: it keeps to its side of the
// picture, its start or its end at the edge, or its middle on the middle.
int KeptInside(int at, double from, double to, int length, Side side);

// Top-left corner of a w x h watermark picture on a W x H target; nullopt for a
// code outside the grid.
std::optional<QPoint> PictureCorner(int code, int W, int H, int w, int h);

// Scaled size of the watermark picture on a W x H target: nullopt when it is not
// scaled. Each side is at least 1 pixel.
std::optional<QSize> WatermarkPictureSize(bool scale, int scaleChoice, int W, int H);

// New size of ScaleImg (mode 0 longer side, 1 height, 2 width); an empty size when
// no picture can be made of it.
QSize ScaleImgSize(int w, int h, int size, int mode);

// Distance of the shadow, bevel and emboss copies from the anchor.
int EffectOffset(double textSize);

// Most copies of one tiling (a text line or the watermark picture) in one
// picture: a tiling that would need more is spread wider, its steps growing
// alike, so that no design costs more to draw than about this many copies.
inline constexpr long long kMaxTileCopies = 100'000;

// Positions of a tiled line: X from 10 + half a step, Y from half a step, each
// step a tile size plus a tenth, within a W x H picture. A step is at least 4
// pixels and at least half the drawn copy (its width across, its height down).
struct TextTiling {
    int stepX = 0, stepY = 0;
    int startX = 0, startY = 0;
};
TextTiling TextTileSteps(int tileWidth, int tileHeight, const QSizeF &drawnCopy = QSizeF());
// The anchors of the copies, column by column (spread wider beyond
// kMaxTileCopies copies). endX and endY receive the values that ended the loops
// (endY stays unset when no column was drawn).
QList<QPoint> TextTilePositions(const TextTiling &t, int W, int H, int &endX, std::optional<int> &endY);

// Corners of the copies of a tiled w x h watermark picture, 5 pixels apart,
// from the top-left corner while x <= W and y <= H (spread wider beyond
// kMaxTileCopies copies, as a text tiling is).
QList<QPoint> PictureTilePositions(int W, int H, int w, int h);

// Corner size of the tiled image frame for a fw x fh frame picture.
int FrameCornerSize(int borderWidth, int fw, int fh);

} // namespace wm
