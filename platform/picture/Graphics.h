#pragma once
// Drawing onto a Picture: filled rectangles, pictures (through their masks and
// the white key), text shapes and rectangle shapes, and text measures.
//
// A Graphics draws either onto the picture's pixels or into its mask. Drawing into
// the mask turns every colour into its grey: black keeps the picture, white makes
// it transparent, greys in between are partly transparent.
//
// Text sizes are points at 72 dpi, so one point is one pixel; a size of 0 (or
// less) draws at 12 points, the default size.

#include "platform/picture/Picture.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <memory>

// The largest text drawn, in pixels (points at 72 dpi): larger sizes draw at it.
inline constexpr int kMaxTextPixels = 20000;

// The font for a text: family (empty: the default font), size in points at 72 dpi.
QFont MakeTextFont(const QString &family, double points, bool bold = false, bool italic = false,
                   bool underline = false);

// A text as a shape. Drawn at a point, it is centred horizontally on the point with
// its baseline on the point's y, scaled by Scale and turned by Rotation about the
// point (radians; positive turns counter-clockwise as seen on screen).
struct StringShape {
    QString Text;
    QString TextFont;       // empty: the default font
    double TextSize = 0;    // points; 0 draws at 12 points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor FillColor = QColor(0, 0, 0);
    double Rotation = 0;
    double Scale = 1;
};

// How far a text shape drawn at (0, 0) reaches: the outlines of its glyphs and
// its underline, widened by what anti-aliasing may touch, and the baseline across
// its advance, all scaled and turned as DrawObject draws them. Null for an empty
// text.
QRectF StringShapeBounds(const StringShape &shape);

// A rectangle of Width x Height drawn centred on a point: the inside filled with
// FillColor, and an outline BorderWidth wide centred on the rectangle's edge in
// BorderColor at BorderOpacity percent (0 not painted, 100 solid). The outline
// is painted over what lies beneath it, not over the fill, so it looks the same
// along its whole width.
struct RectShape {
    double Width = 0;
    double Height = 0;
    QColor FillColor = QColor(0, 0, 0);
    QColor BorderColor = QColor(0, 0, 0);
    double BorderWidth = 0;
    double BorderOpacity = 100;
};

// The size a text shape of `points` points is drawn at, in pixels: the default 12
// for 0, less or no number, at most kMaxTextPixels.
double DrawnTextSize(double points);
// Width (advance) and height (its drawn size) of a text shape as drawn, its scale
// applied, before it is turned.
QSizeF DrawnTextExtent(const StringShape &shape);

// The pixels of a picture ready to be composited: premultiplied ARGB with the
// picture's mask and, when its Transparent flag is 1, its white key applied.
QImage CompositeSource(const Picture &pic);

class Graphics {
public:
    enum class Target { Pixels, Mask };

    // Draws onto pic until the Graphics is destroyed. Drawing into the mask creates
    // an opaque mask when the picture has none.
    explicit Graphics(Picture &pic, Target target = Target::Pixels);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    // Text settings used by StringWidth and StringHeight.
    QString TextFont;
    double TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    // Colour of FillRect.
    QColor ForeColor = QColor(0, 0, 0);

    void FillRect(int left, int top, int width, int height);
    // A picture at its own size with its top-left corner at (x, y).
    void DrawPicture(const Picture &pic, int x, int y);
    // The same at each corner; the picture is prepared for drawing once.
    void DrawPicture(const Picture &pic, const QList<QPoint> &corners);
    // The part src of a picture stretched into dest. A source rectangle that
    // reaches past the picture is cut to the picture.
    void DrawPicture(const Picture &pic, const QRect &dest, const QRect &src);
    void DrawObject(const StringShape &shape, double x, double y);
    void DrawObject(const RectShape &shape, double x, double y);

    // Advance width of a text in the current text settings.
    double StringWidth(const QString &text) const;
    // Height of a text wrapped at wrapWidth pixels in the current text settings.
    int StringHeight(const QString &text, int wrapWidth) const;

private:
    QColor toTarget(const QColor &c) const;
    QImage sourceFor(const Picture &pic) const;

    Picture &pic_;
    Target target_;
    QImage maskCanvas_;     // RGB32 stand-in for the mask while drawing into it
    std::unique_ptr<QPainter> painter_;
};
