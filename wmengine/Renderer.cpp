// The watermark renderer: lays out the two text lines and the watermark picture,
// then draws bands, picture and lines onto the picture (brightness mode) or into
// its mask (transparency mode), and adds the frame.

#include "app/core/Prefs.h"
#include "platform/picture/Graphics.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/Placement.h"
#include "wmengine/WaterVars.h"

#include <algorithm>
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
};

LineDesign lineOne(const WaterVarsModule &w)
{
    return {w.W1Text, w.W1FontName, w.W1Size, w.W1Bold, w.W1Italic, w.W1Underline, w.W1Color,
            w.W1Transparency, w.W1Rotation, w.W1ScalePop, w.W1Scale, w.W1Position,
            w.w1Shadow, w.W1Bevel, w.W1Emboss, w.w1BevelColor, w.w1tile};
}

LineDesign lineTwo(const WaterVarsModule &w)
{
    return {w.W2Text, w.W2FontName, w.W2Size, w.W2Bold, w.W2Italic, w.W2Underline, w.W2Color,
            w.W2Transparency, w.W2Rotation, w.W2ScalePop, w.W2Scale, w.W2Position,
            w.w2Shadow, w.w2bevel, w.w2emboss, w.w2bevelcolor, w.w2tile};
}

// The line colour: each channel lightened by 255 - transparency.
QColor lineColour(const QColor &c, int transparency)
{
    const int lift = 255 - transparency;
    auto ch = [lift](int v) { return std::clamp(v + lift, 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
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
    Graphics measure(scratch);
    measure.Bold = d.bold;
    measure.Italic = d.italic;
    measure.TextFont = d.fontName;
    measure.TextSize = static_cast<float>(S * d.size);
    L.width = whole(measure.StringWidth(d.text));
    L.height = wm::LineHeight(L.firstHeight, S * d.size);
    L.tileWidth = wm::TileWidth(L.width, L.firstWidth);
    L.tileHeight = wm::TileHeight(d.scaleFlag, S, d.size);
    return L;
}

// One text line at one position: its effect first, then the line itself.
void drawLineAt(Graphics &g, LineLayout &L, const LineDesign &d, bool lineOneEmbossGrey57, bool maskMode,
                int X, int Y)
{
    const int o = wm::EffectOffset(L.shape.TextSize);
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
    const wm::TextTiling steps = wm::TextTileSteps(L.tileWidth, L.tileHeight);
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
    for (const QPoint &p : wm::PictureTilePositions(W, H, pic->Width(), pic->Height()))
        g.DrawPicture(*pic, p.x(), p.y());
}

} // namespace

PicturePtr WaterVarsModule::WaterMarkImg(const PicturePtr &pic, const FolderItem &f)
{
    // The texts of the design come back on every way out, failures included.
    const bool expand = !f.isNull();
    const QString designText1 = W1Text;
    const QString designText2 = W2Text;
    struct RestoreTexts {
        WaterVarsModule &w;
        bool active;
        const QString &t1, &t2;
        ~RestoreTexts()
        {
            if (active) {
                w.W1Text = t1;
                w.W2Text = t2;
            }
        }
    } restore{*this, expand, designText1, designText2};

    try {
        if (expand) {
            W1Text = Prefs.CreateNewDesc(f, W1Text);
            W2Text = Prefs.CreateNewDesc(f, W2Text);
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

        const LineDesign d1 = lineOne(*this);
        const LineDesign d2 = lineTwo(*this);
        LineLayout L1 = layoutLine(d1, true, W, H);
        LineLayout L2 = layoutLine(d2, false, W, H);

        if (L1.present) {
            const bool shared = L2.present && d2.position == d1.position;
            if (const auto x = wm::LineX(d1.position, W, L1.width))
                PicX = *x;
            if (const auto y = wm::Line1Y(d1.position, H, L1.height, shared, d1.size, d2.size))
                PicY = *y;
        }
        if (L2.present) {
            const bool shared = L1.present && d1.position == d2.position;
            if (const auto x = wm::LineX(d2.position, W, L2.width))
                PicX2 = *x;
            if (const auto y = wm::Line2Y(d2.position, H, L2.height, shared, d2.size))
                PicY2 = *y;
        }
        if (W1Custom) {
            PicX = whole(Val(W1PicX));
            PicY = whole(Val(W1PicY));
        }
        if (W2Custom) {
            PicX2 = whole(Val(W2PicX));
            PicY2 = whole(Val(W2PicY));
        }

        PicturePtr mark = WIpicture ? WaterMarkImgSubImg(H, W) : nullptr;

        const bool maskMode = W1Type;
        if (!maskMode) {
            Graphics g(*working);
            drawBands(g, *this, W, H);
            drawWatermarkPicture(g, mark, witile, PicX3, PicY3, W, H);
            drawLine(g, L1, d1, true, false, W, H, PicX, PicY);
            drawLine(g, L2, d2, false, false, W, H, PicX2, PicY2);
        } else {
            Graphics g(*working, Graphics::Target::Mask);
            g.ForeColor = QColor(0, 0, 0);
            g.FillRect(0, 0, W, H);
            drawBands(g, *this, W, H);
            if (mark)
                mark->Transparent = 1;
            drawWatermarkPicture(g, mark, witile, PicX3, PicY3, W, H);
            drawLine(g, L1, d1, true, true, W, H, PicX, PicY);
            drawLine(g, L2, d2, false, true, W, H, PicX2, PicY2);
        }

        if (ShowFrame) {
            working = FrameVars.DrawFrame(working);
            if (!working)
                return nullptr; // the frame has shown its own message
        }
        if (!maskMode)
            return working;

        // Flatten: the picture through its mask onto a new white picture.
        auto result = std::make_shared<Picture>(working->Width(), working->Height());
        {
            Graphics g(*result);
            g.DrawPicture(*working, 0, 0);
        }
        return result;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in watermarkImg"));
        return nullptr;
    }
}
