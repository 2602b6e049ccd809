#include "platform/picture/Graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kDefaultPoints = 12.0;
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

int pixelSizeOf(double points)
{
    // Held before rounding: a size beyond the whole numbers must not wrap around.
    return static_cast<int>(std::lround(std::max(1.0, DrawnTextSize(points))));
}

// A text shape as DrawObject lays it out: the font (its underline drawn apart,
// so that it lies exactly where the bounds say), where the text starts (centred
// on the point by its advance, baseline on the point), the underline, and the
// turn and scale about the point.
struct ShapeLayout {
    QFont font;
    QPointF start;
    QRectF underline; // empty when not underlined
    QTransform transform;
};

ShapeLayout layoutOf(const StringShape &shape)
{
    ShapeLayout l;
    l.font = MakeTextFont(shape.TextFont, shape.TextSize, shape.Bold, shape.Italic, false);
    const QFontMetricsF metrics(l.font);
    const double advance = metrics.horizontalAdvance(shape.Text);
    l.start = QPointF(-advance / 2.0, 0.0);
    if (shape.Underline)
        l.underline
            = QRectF(l.start.x(), metrics.underlinePos(), advance, std::max(1.0, metrics.lineWidth()));
    // Screen y grows downward, so a counter-clockwise turn is a negative angle here.
    l.transform.rotate(-shape.Rotation * kRadiansToDegrees);
    l.transform.scale(shape.Scale, shape.Scale);
    return l;
}

// How far drawn glyphs reach past their outlines: the anti-aliased edge pixel
// and hinting that may move an edge by up to a pixel (measured up to 1.9 pixels
// over sizes, scales, turns and styles), with a pixel to spare.
constexpr double kInkSpread = 3.0;

} // namespace

QRectF StringShapeBounds(const StringShape &shape)
{
    if (shape.Text.isEmpty())
        return {};
    const ShapeLayout l = layoutOf(shape);
    // The baseline across the advance, so that blanks and glyphs that stay
    // inside their advance measure as wide as the text they stand for.
    const QPointF from = l.transform.map(l.start);
    const QPointF to = l.transform.map(QPointF(-l.start.x(), 0.0));
    double left = std::min(from.x(), to.x()), right = std::max(from.x(), to.x());
    double top = std::min(from.y(), to.y()), bottom = std::max(from.y(), to.y());
    QPainterPath path;
    path.addText(l.start, l.font, shape.Text);
    if (!l.underline.isEmpty())
        path.addRect(l.underline);
    const QRectF ink = l.transform.map(path).boundingRect();
    if (!ink.isEmpty()) {
        left = std::min(left, ink.left() - kInkSpread);
        right = std::max(right, ink.right() + kInkSpread);
        top = std::min(top, ink.top() - kInkSpread);
        bottom = std::max(bottom, ink.bottom() + kInkSpread);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

double DrawnTextSize(double points)
{
    if (!(points > 0) || !std::isfinite(points))
        return kDefaultPoints;
    return std::min(points, double(kMaxTextPixels));
}

QSizeF DrawnTextExtent(const StringShape &shape)
{
    const QFont font
        = MakeTextFont(shape.TextFont, shape.TextSize, shape.Bold, shape.Italic, shape.Underline);
    const double scale = std::abs(shape.Scale);
    return QSizeF(QFontMetricsF(font).horizontalAdvance(shape.Text) * scale, font.pixelSize() * scale);
}

QFont MakeTextFont(const QString &family, double points, bool bold, bool italic, bool underline)
{
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSizeOf(points));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QImage CompositeSource(const Picture &pic)
{
    QImage src = pic.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool useMask = pic.hasMask() && pic.mask.size() == src.size();
    const bool whiteKey = pic.Transparent == 1;
    if (!useMask && !whiteKey)
        return src;
    for (int y = 0; y < src.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(src.scanLine(y));
        const uchar *m = useMask ? pic.mask.constScanLine(y) : nullptr;
        for (int x = 0; x < src.width(); ++x) {
            QRgb p = line[x];
            if (whiteKey && qAlpha(p) == 255 && (p & 0xFFFFFF) == 0xFFFFFF) {
                line[x] = 0;
                continue;
            }
            if (m && m[x]) {
                const int keep = 255 - m[x];
                line[x] = qRgba(qRed(p) * keep / 255, qGreen(p) * keep / 255, qBlue(p) * keep / 255,
                                qAlpha(p) * keep / 255);
            }
        }
    }
    return src;
}

Graphics::Graphics(Picture &pic, Target target) : pic_(pic), target_(target)
{
    if (target_ == Target::Mask) {
        maskCanvas_ = pic_.Mask().convertToFormat(QImage::Format_RGB32);
        painter_ = std::make_unique<QPainter>(&maskCanvas_);
    } else {
        painter_ = std::make_unique<QPainter>(&pic_.image);
    }
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

Graphics::~Graphics()
{
    painter_->end();
    if (target_ == Target::Mask)
        pic_.mask = maskCanvas_.convertToFormat(QImage::Format_Grayscale8);
}

QColor Graphics::toTarget(const QColor &c) const
{
    if (target_ == Target::Pixels)
        return c;
    const int g = qGray(c.red(), c.green(), c.blue());
    return QColor(g, g, g, c.alpha());
}

QImage Graphics::sourceFor(const Picture &pic) const
{
    // A picture without mask or white key is drawn as it is: its pixels are
    // opaque or already premultiplied, and a converted copy of a large photo
    // would cost more than the drawing itself.
    if (target_ == Target::Pixels && !pic.hasMask() && pic.Transparent != 1)
        return pic.image;
    QImage src = CompositeSource(pic);
    if (target_ == Target::Mask) {
        for (int y = 0; y < src.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = line[x];
                const int g = qGray(qRed(p), qGreen(p), qBlue(p)); // premultiplied grey stays premultiplied
                line[x] = qRgba(g, g, g, qAlpha(p));
            }
        }
    }
    return src;
}

void Graphics::FillRect(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->fillRect(QRect(left, top, width, height), toTarget(ForeColor));
    painter_->restore();
}

void Graphics::DrawPicture(const Picture &pic, int x, int y)
{
    painter_->drawImage(QPoint(x, y), sourceFor(pic));
}

void Graphics::DrawPicture(const Picture &pic, const QList<QPoint> &corners)
{
    const QImage src = sourceFor(pic);
    for (const QPoint &corner : corners)
        painter_->drawImage(corner, src);
}

void Graphics::DrawPicture(const Picture &pic, const QRect &dest, const QRect &src)
{
    const QRect clipped = src.intersected(QRect(0, 0, pic.Width(), pic.Height()));
    if (clipped.isEmpty() || dest.isEmpty())
        return;
    painter_->drawImage(dest, sourceFor(pic), clipped);
}

void Graphics::DrawObject(const StringShape &shape, double x, double y)
{
    if (shape.Text.isEmpty())
        return;
    const ShapeLayout l = layoutOf(shape);
    painter_->save();
    painter_->translate(x, y);
    painter_->setTransform(l.transform, true);
    painter_->setFont(l.font);
    painter_->setPen(toTarget(shape.FillColor));
    painter_->drawText(l.start, shape.Text);
    if (!l.underline.isEmpty())
        painter_->fillRect(l.underline, toTarget(shape.FillColor));
    painter_->restore();
}

void Graphics::DrawObject(const RectShape &shape, double x, double y)
{
    const double half = shape.BorderWidth > 0 ? shape.BorderWidth / 2.0 : 0.0;
    const QRectF edge(x - shape.Width / 2.0, y - shape.Height / 2.0, shape.Width, shape.Height);
    const QRectF inner = edge.adjusted(half, half, -half, -half);
    const QRectF outer = edge.adjusted(-half, -half, half, half);
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    if (inner.width() > 0 && inner.height() > 0)
        painter_->fillRect(inner, toTarget(shape.FillColor));
    const double opacity = std::clamp(shape.BorderOpacity, 0.0, 100.0) / 100.0;
    if (half > 0 && opacity > 0) {
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(outer);
        if (inner.width() > 0 && inner.height() > 0)
            band.addRect(inner);
        QColor c = toTarget(shape.BorderColor);
        c.setAlphaF(c.alphaF() * opacity);
        painter_->fillPath(band, c);
    }
    painter_->restore();
}

double Graphics::StringWidth(const QString &text) const
{
    return QFontMetricsF(MakeTextFont(TextFont, TextSize, Bold, Italic, Underline)).horizontalAdvance(text);
}

int Graphics::StringHeight(const QString &text, int wrapWidth) const
{
    const QFontMetrics fm(MakeTextFont(TextFont, TextSize, Bold, Italic, Underline));
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, wrapWidth), INT_MAX / 4),
                                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return r.height();
}
