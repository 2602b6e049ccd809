// The watermark renderer: lays out the two text lines and the watermark picture,
// then draws bands, picture and lines onto the picture (brightness mode) or into
// its mask (transparency mode), and adds the frame.

#include "app/core/Prefs.h"
#include "platform/picture/Graphics.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/DesignLimits.h"
#include "wmengine/FrameVars.h"
#include "wmengine/Placement.h"
#include "wmengine/WaterVars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Degrees to the shape's rotation, with the factor the design has always used.
constexpr double kRotationFactor = 0.017444444444;

const QColor kGrey107(107, 107, 107);
const QColor kGrey57(57, 57, 57);

// The design values of one text line, gathered so both lines share one code path.
struct LineDesign {
    QString text;
    QString fontName;
    int size = 0;
    bool bold = false, italic = false, underline = false;
    QColor color;
    int transparency = 0;
    int rotation = 0;
    int scalePop = 0;
    bool scaleFlag = false;
    int position = 0;
    bool shadow = false, bevel = false, emboss = false;
    QColor bevelColor;
    bool tile = false;
};

// What one render works out for a line.
struct LineLayout {
    bool present = false;
    StringShape shape;
    QColor colour;
    int firstWidth = 0, firstHeight = 0;
    int width = 0, height = 0;
    int tileWidth = 0, tileHeight = 0;
    int rowShift = 0; // moves a turned line's anchor down (negative: up) from its row's Y
    QRectF reach; // where the line puts ink when drawn at (0, 0)
};

LineDesign lineOne(const WaterVarsModule &w)
{
    return { w.W1Text, w.W1FontName, w.W1Size, w.W1Bold, w.W1Italic, w.W1Underline, w.W1Color,
        w.W1Transparency, w.W1Rotation, w.W1ScalePop, w.W1Scale, w.W1Position, w.w1Shadow, w.W1Bevel,
        w.W1Emboss, w.w1BevelColor, w.w1tile };
}

LineDesign lineTwo(const WaterVarsModule &w)
{
    return { w.W2Text, w.W2FontName, w.W2Size, w.W2Bold, w.W2Italic, w.W2Underline, w.W2Color,
        w.W2Transparency, w.W2Rotation, w.W2ScalePop, w.W2Scale, w.W2Position, w.w2Shadow, w.w2bevel,
        w.w2emboss, w.w2bevelcolor, w.w2tile };
}

// The line colour: each channel lightened by 255 - transparency.
QColor lineColour(const QColor &c, int transparency)
{
    const int lift = 255 - transparency;
    auto ch = [lift](int v) { return std::clamp(v + lift, 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

// Where the line puts ink when drawn at (0, 0): the shape and its effect copies.
QRectF drawnBounds(const StringShape &shape, const LineDesign &d)
{
    const QRectF ink = StringShapeBounds(shape);
    const int o = wm::EffectOffset(shape.TextSize);
    QRectF all = ink;
    if (d.shadow) {
        all |= ink.translated(0, o);
    } else if (d.bevel || d.emboss) {
        for (const QPointF at : { QPointF(o, o), QPointF(-o, o), QPointF(o, -o), QPointF(-o, -o) })
            all |= ink.translated(at);
    }
    return all;
}

// Width of the narrowest box centred on x = 0 that holds the bounds.
int centredWidth(const QRectF &bounds)
{
    return whole(std::ceil(2.0 * std::max(-bounds.left(), bounds.right())));
}

LineLayout layoutLine(const LineDesign &d, bool isLineOne, int W, int H)
{
    LineLayout L;
    if (d.text.isEmpty())
        return L;
    L.present = true;
    L.shape.Text = d.text;
    L.shape.Rotation = d.rotation * kRotationFactor;
    L.shape.Bold = d.bold;
    L.shape.Italic = d.italic;
    L.shape.Underline = d.underline;
    L.shape.TextFont = d.fontName;
    L.colour = lineColour(d.color, d.transparency);
    L.shape.FillColor = L.colour;
    L.shape.TextSize = d.size;

    // A scratch picture only serves the text measures; its size does not matter.
    Picture scratch(1, 1);
    if (d.scalePop != 0) {
        // Fitting measures the text in the settings of a fresh graphics.
        Graphics fresh(scratch);
        L.firstWidth = whole(fresh.StringWidth(d.text));
        L.firstHeight = fresh.StringHeight(d.text, 80);
        L.shape.Scale = wm::FitScale(W, H, wm::FitFactor(d.scalePop), L.firstWidth, L.firstHeight, isLineOne);
    }
    const double S = L.shape.Scale;
    // The line is placed by what is drawn: its width is that of the narrowest
    // box centred on the anchor that holds all of its ink (effect copies, scale
    // and rotation included), and its height follows the size it is drawn at.
    const QRectF drawn = drawnBounds(L.shape, d);
    L.reach = drawn;
    L.width = centredWidth(drawn);
    // The rows' Y is made for the line unturned; a turned line reaches further
    // up or down from its anchor, so it moves until its ink keeps to the row as
    // the unturned line's does.
    if (L.shape.Rotation != 0) {
        StringShape upright = L.shape;
        upright.Rotation = 0;
        L.rowShift = wm::TurnedRowShift(d.position, drawn, drawnBounds(upright, d));
    }
    L.height = wm::LineHeight(L.firstHeight, S * DrawnTextSize(d.size));
    L.tileWidth = wm::TileWidth(L.width, L.firstWidth);
    L.tileHeight = wm::TileHeight(d.scaleFlag, S, d.size);
    return L;
}

// One text line at one position: its effect first, then the line itself.
void drawLineAt(
    Graphics &g, LineLayout &L, const LineDesign &d, bool lineOneEmbossGrey57, bool maskMode, int X, int Y)
{
    // Real arithmetic: an anchor may lie anywhere in the whole numbers.
    const double o = wm::EffectOffset(L.shape.TextSize);
    auto four = [&](const QColor &c) {
        L.shape.FillColor = c;
        g.DrawObject(L.shape, X + o, Y + o);
        g.DrawObject(L.shape, X - o, Y + o);
        g.DrawObject(L.shape, X + o, Y - o);
        g.DrawObject(L.shape, X - o, Y - o);
    };
    if (d.shadow) {
        L.shape.FillColor = maskMode ? kGrey57 : kGrey107;
        g.DrawObject(L.shape, X, Y + o);
    } else if (d.bevel) {
        four(d.bevelColor);
    } else if (d.emboss) {
        four(maskMode && lineOneEmbossGrey57 ? kGrey57 : kGrey107);
    }
    L.shape.FillColor = L.colour;
    g.DrawObject(L.shape, X, Y);
}

// A line once at its anchor, or tiled over the picture with the anchor as the
// running position (it keeps the values that ended the tiling).
void drawLine(Graphics &g, LineLayout &L, const LineDesign &d, bool isLineOne, bool maskMode, int W, int H,
    int &anchorX, int &anchorY)
{
    if (!L.present)
        return;
    if (!d.tile) {
        drawLineAt(g, L, d, isLineOne, maskMode, anchorX, anchorY);
        return;
    }
    const wm::TextTiling steps = wm::TextTileSteps(L.tileWidth, L.tileHeight, DrawnTextExtent(L.shape));
    int endX = anchorX;
    std::optional<int> endY;
    const QList<QPoint> at = wm::TextTilePositions(steps, W, H, endX, endY);
    for (const QPoint &p : at)
        drawLineAt(g, L, d, isLineOne, maskMode, p.x(), p.y());
    anchorX = endX;
    if (endY)
        anchorY = *endY;
}

void drawBands(Graphics &g, const WaterVarsModule &w, int W, int H)
{
    if (w.BorderTop) {
        g.ForeColor = w.BorderTopColor;
        g.FillRect(0, 0, W, w.BorderTopHeight);
    }
    if (w.BorderRight) {
        g.ForeColor = w.BorderRightColor;
        g.FillRect(W - w.BorderRightHeight, 0, w.BorderRightHeight, H);
    }
    if (w.BorderLeft) {
        g.ForeColor = w.BorderLeftColor;
        g.FillRect(0, 0, w.BorderLeftHeight, H);
    }
    if (w.BorderBottom) {
        g.ForeColor = w.BorderBottomColor;
        g.FillRect(0, H - w.BorderBottomHeight, W, w.BorderBottomHeight);
    }
}

void drawWatermarkPicture(Graphics &g, const PicturePtr &pic, bool tiled, int x, int y, int W, int H)
{
    if (!pic)
        return;
    if (!tiled) {
        g.DrawPicture(*pic, x, y);
        return;
    }
    g.DrawPicture(*pic, wm::PictureTilePositions(W, H, pic->Width(), pic->Height()));
}

} // namespace

namespace {

// The anchors of one render, with a note of those it worked out.
struct Anchors {
    WaterVarsModule &w;
    WatermarkPositions &set;
    void line1(std::optional<int> x, std::optional<int> y)
    {
        if (x)
            set.PicX = w.PicX = *x;
        if (y)
            set.PicY = w.PicY = *y;
    }
    void line2(std::optional<int> x, std::optional<int> y)
    {
        if (x)
            set.PicX2 = w.PicX2 = *x;
        if (y)
            set.PicY2 = w.PicY2 = *y;
    }
};

// The watermark picture to draw for a W x H target (a copy; the design's picture
// is shared and stays as loaded) and its corner.
PicturePtr placedWatermarkPicture(
    const WaterVarsModule &w, int W, int H, Anchors &anchors, QStringList &messages)
{
    PicturePtr pic;
    try {
        if (w.WIpicture) {
            pic = std::make_shared<Picture>(*w.WIpicture);
            if (const auto size = wm::WatermarkPictureSize(w.WiScale, w.WiScalePop, W, H)) {
                PicturePtr scaled = ScaleKit(pic, size->width(), size->height(), true, 0);
                if (!scaled)
                    throw std::runtime_error("scaling failed");
                pic = scaled;
            }
            if (const auto corner = wm::PictureCorner(w.WIposition, W, H, pic->Width(), pic->Height())) {
                anchors.set.PicX3 = anchors.w.PicX3 = corner->x();
                anchors.set.PicY3 = anchors.w.PicY3 = corner->y();
            }
        }
        if (w.WICustom) {
            anchors.set.PicX3 = anchors.w.PicX3 = whole(Val(w.WIPicX));
            anchors.set.PicY3 = anchors.w.PicY3 = whole(Val(w.WIPicY));
        }
    } catch (...) {
        messages << QStringLiteral("Error in watermarkImgSubImg");
    }
    return pic;
}

// A tiled line moves its anchor to where the tiling ended.
void drawLineNoting(Graphics &g, LineLayout &L, const LineDesign &d, bool isLineOne, bool maskMode, int W,
    int H, int &anchorX, int &anchorY, std::optional<int> &setX, std::optional<int> &setY)
{
    if (!L.present || !d.tile) {
        drawLine(g, L, d, isLineOne, maskMode, W, H, anchorX, anchorY);
        return;
    }
    // The tiling sets Y only when it drew a column: watch for that through a
    // value no tiling produces (the tiling does not read Y).
    const int y = anchorY;
    anchorY = std::numeric_limits<int>::min();
    drawLine(g, L, d, isLineOne, maskMode, W, H, anchorX, anchorY);
    setX = anchorX;
    if (anchorY != std::numeric_limits<int>::min())
        setY = anchorY;
    else
        anchorY = y;
}

// Bands, watermark picture, then the two lines; the anchors of w move with the tiling.
void drawPasses(WaterVarsModule &w, Graphics &g, bool maskMode, const PicturePtr &mark, LineLayout &L1,
    const LineDesign &d1, LineLayout &L2, const LineDesign &d2, int W, int H, WatermarkPositions &set)
{
    drawBands(g, w, W, H);
    drawWatermarkPicture(g, mark, w.witile, w.PicX3, w.PicY3, W, H);
    drawLineNoting(g, L1, d1, true, maskMode, W, H, w.PicX, w.PicY, set.PicX, set.PicY);
    drawLineNoting(g, L2, d2, false, maskMode, W, H, w.PicX2, w.PicY2, set.PicX2, set.PicY2);
}

} // namespace

bool RenderReadsCarriedPositions(const WaterVarsModule &w)
{
    // A line or the picture placed outside the grid, and not at custom
    // coordinates, is drawn where the previous render left its anchor.
    const bool line1 = !w.W1Text.isEmpty() && !w.W1Custom && !wm::IsPlacementCode(w.W1Position);
    const bool line2 = !w.W2Text.isEmpty() && !w.W2Custom && !wm::IsPlacementCode(w.W2Position);
    const bool picture = w.WIpicture && !w.WICustom && !wm::IsPlacementCode(w.WIposition);
    return line1 || line2 || picture;
}

void WatermarkPositions::applyTo(WaterVarsModule &w) const
{
    auto put = [](int &field, const std::optional<int> &v) {
        if (v)
            field = *v;
    };
    put(w.PicX, PicX);
    put(w.PicY, PicY);
    put(w.PicX2, PicX2);
    put(w.PicY2, PicY2);
    put(w.PicX3, PicX3);
    put(w.PicY3, PicY3);
}

WatermarkRender RenderWatermark(
    const WaterVarsModule &design, const FrameVarsModule &frame, const PicturePtr &pic, const FolderItem &f)
{
    WatermarkRender result;
    // A copy of our own: the texts take the tags' values and the anchors move
    // for this render only.
    WaterVarsModule w = design;
    // Values typed into the designer reach here unchecked: held to what can be
    // drawn, as values read from a setup text are.
    wm::HoldToRanges(w);
    try {
        if (!f.isNull()) {
            w.W1Text = Prefs.CreateNewDesc(f, w.W1Text);
            w.W2Text = Prefs.CreateNewDesc(f, w.W2Text);
            // A tag's value (a caption, a list of keywords) can make a line long.
            wm::HoldLineTexts(w);
        }
        if (!pic || pic->image.isNull())
            throw std::runtime_error("no picture");
        const int W = pic->Width();
        const int H = pic->Height();

        // The working picture: a copy of pic (its pixels are shared until written).
        PicturePtr working;
        if (!pic->hasMask() && pic->Transparent != 1 && !pic->image.hasAlphaChannel()) {
            working = std::make_shared<Picture>(pic->image);
        } else {
            working = std::make_shared<Picture>(W, H);
            Graphics g(*working);
            g.DrawPicture(*pic, 0, 0);
        }

        const LineDesign d1 = lineOne(w);
        const LineDesign d2 = lineTwo(w);
        LineLayout L1 = layoutLine(d1, true, W, H);
        LineLayout L2 = layoutLine(d2, false, W, H);

        Anchors anchors { w, result.positions };
        auto shifted = [](std::optional<int> y, int shift) -> std::optional<int> {
            if (!y)
                return y;
            return whole(static_cast<double>(*y) + shift);
        };
        // A line the grid would put partly outside the picture (a long turned
        // line in the top or bottom row, say) moves in as far as it must.
        auto insideX = [W](std::optional<int> x, const LineLayout &L, int code) -> std::optional<int> {
            if (!x)
                return x;
            return wm::KeptInside(*x, L.reach.left(), L.reach.right(), W, wm::ColumnSide(code));
        };
        auto insideY = [H](std::optional<int> y, const LineLayout &L, int code) -> std::optional<int> {
            if (!y)
                return y;
            return wm::KeptInside(*y, L.reach.top(), L.reach.bottom(), H, wm::RowSide(code));
        };
        if (L1.present) {
            const int code = d1.position;
            const bool shared = L2.present && d2.position == code;
            anchors.line1(insideX(wm::LineX(code, W, L1.width), L1, code),
                insideY(shifted(wm::Line1Y(code, H, L1.height, shared, d1.size, d2.size), L1.rowShift), L1,
                    code));
        }
        if (L2.present) {
            const int code = d2.position;
            const bool shared = L1.present && d1.position == code;
            anchors.line2(insideX(wm::LineX(code, W, L2.width), L2, code),
                insideY(shifted(wm::Line2Y(code, H, L2.height, shared, d2.size), L2.rowShift), L2, code));
        }
        if (w.W1Custom)
            anchors.line1(whole(Val(w.W1PicX)), whole(Val(w.W1PicY)));
        if (w.W2Custom)
            anchors.line2(whole(Val(w.W2PicX)), whole(Val(w.W2PicY)));

        PicturePtr mark = w.WIpicture ? placedWatermarkPicture(w, W, H, anchors, result.messages) : nullptr;

        const bool maskMode = w.W1Type;
        if (!maskMode) {
            Graphics g(*working);
            drawPasses(w, g, false, mark, L1, d1, L2, d2, W, H, result.positions);
        } else {
            Graphics g(*working, Graphics::Target::Mask);
            g.ForeColor = QColor(0, 0, 0);
            g.FillRect(0, 0, W, H);
            if (mark)
                mark->Transparent = 1;
            drawPasses(w, g, true, mark, L1, d1, L2, d2, W, H, result.positions);
        }

        if (w.ShowFrame) {
            QString failure;
            working = frame.DrawFrame(working, &failure);
            if (!working) {
                result.messages << failure; // the frame's own message
                return result;
            }
        }
        if (!maskMode) {
            result.picture = working;
            return result;
        }

        // Flatten: the picture through its mask onto a new white picture.
        auto flat = std::make_shared<Picture>(working->Width(), working->Height());
        {
            Graphics g(*flat);
            g.DrawPicture(*working, 0, 0);
        }
        result.picture = flat;
        return result;
    } catch (...) {
        result.picture = nullptr;
        result.messages << QStringLiteral("Error in watermarkImg");
        return result;
    }
}

PicturePtr WaterVarsModule::WaterMarkImg(const PicturePtr &pic, const FolderItem &f)
{
    const WatermarkRender r = RenderWatermark(*this, FrameVars, pic, f);
    r.positions.applyTo(*this);
    for (const QString &m : r.messages)
        ui::Ui().showMessage(m);
    return r.picture;
}
