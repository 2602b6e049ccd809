#include "platform/media/EffectRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace media {
namespace {

// Every effect works on rows of 32-bit pixels (0xffRRGGBB). Pixels are copied in
// spans or blended byte-wise so that the compiler can vectorise the loops; no
// effect draws pixel by pixel through QPainter.

QImage AsRgb32(const QImage &img)
{
    if (img.format() == QImage::Format_RGB32)
        return img;
    return img.convertToFormat(QImage::Format_RGB32);
}

inline const quint32 *Row(const QImage &img, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y));
}

inline quint32 *Row(QImage &img, int y)
{
    return reinterpret_cast<quint32 *>(img.scanLine(y));
}

// out = a * (256 - w) / 256 + b * w / 256, per byte; w in 0..256.
inline void BlendRow(quint32 *out, const quint32 *a, const quint32 *b, int n, int w)
{
    const uchar *pa = reinterpret_cast<const uchar *>(a);
    const uchar *pb = reinterpret_cast<const uchar *>(b);
    uchar *po = reinterpret_cast<uchar *>(out);
    const int wa = 256 - w;
    for (int i = 0; i < n * 4; ++i)
        po[i] = uchar((pa[i] * wa + pb[i] * w) >> 8);
}

inline void CopySpan(quint32 *out, const quint32 *src, int from, int to)
{
    if (to > from)
        std::memcpy(out + from, src + from, size_t(to - from) * 4);
}

inline int Weight256(double p)
{
    return std::clamp(int(std::lround(p * 256.0)), 0, 256);
}

void CrossFade(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int w = Weight256(p);
    for (int y = 0; y < out.height(); ++y)
        BlendRow(Row(out, y), Row(a, y), Row(b, y), out.width(), w);
}

// Wipe: B is uncovered from the left edge to the right.
void Wipe(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int W = out.width();
    const int edge = std::clamp(int(std::lround(p * W)), 0, W);
    for (int y = 0; y < out.height(); ++y) {
        CopySpan(Row(out, y), Row(b, y), 0, edge);
        CopySpan(Row(out, y), Row(a, y), edge, W);
    }
}

// Iris: a circle of B opening from the centre until it covers the corners.
void Iris(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int W = out.width(), H = out.height();
    const double cx = W / 2.0, cy = H / 2.0;
    const double r = p * std::sqrt(cx * cx + cy * cy);
    for (int y = 0; y < H; ++y) {
        quint32 *o = Row(out, y);
        std::memcpy(o, Row(a, y), size_t(W) * 4);
        const double dy = y + 0.5 - cy;
        if (dy * dy >= r * r)
            continue;
        const double half = std::sqrt(r * r - dy * dy);
        // Pixel x is inside when |x + 0.5 - cx| < half.
        const int x0 = std::max(0, int(std::floor(cx - half - 0.5)) + 1);
        const int x1 = std::min(W, int(std::ceil(cx + half - 0.5)));
        CopySpan(o, Row(b, y), x0, x1);
    }
}

// Radial: B sweeps in clockwise from twelve o'clock around the centre.
void Radial(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int W = out.width(), H = out.height();
    const float cx = W / 2.0f, cy = H / 2.0f;
    const float sweep = float(p * 2.0 * M_PI);
    for (int y = 0; y < H; ++y) {
        quint32 *o = Row(out, y);
        const quint32 *ra = Row(a, y), *rb = Row(b, y);
        const float up = cy - (y + 0.5f); // distance above the centre
        for (int x = 0; x < W; ++x) {
            float ang = std::atan2(x + 0.5f - cx, up); // 0 at twelve, clockwise positive
            if (ang < 0)
                ang += float(2.0 * M_PI);
            o[x] = ang < sweep ? rb[x] : ra[x];
        }
    }
}

// Matrix: a grid of blocks switches to B one block at a time, row by row.
void Matrix(QImage &out, const QImage &a, const QImage &b, double p)
{
    constexpr int cols = 8, rows = 6;
    const int W = out.width(), H = out.height();
    const int shown = std::clamp(int(std::floor(p * cols * rows)), 0, cols * rows);
    for (int y = 0; y < H; ++y) {
        const int r = int(qint64(y) * rows / H);
        int blocks = 0; // blocks of this grid row that show B
        if (r < shown / cols)
            blocks = cols;
        else if (r == shown / cols)
            blocks = shown % cols;
        // Column c covers x with x * cols / W == c: the first blocks cover x < ceil(blocks * W / cols).
        const int edge = int((qint64(blocks) * W + cols - 1) / cols);
        CopySpan(Row(out, y), Row(b, y), 0, edge);
        CopySpan(Row(out, y), Row(a, y), edge, W);
    }
}

// Push: B enters from the right and pushes A out to the left.
void Push(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int W = out.width();
    const int o = std::clamp(int(std::lround(p * W)), 0, W);
    for (int y = 0; y < out.height(); ++y) {
        quint32 *d = Row(out, y);
        if (W - o > 0)
            std::memcpy(d, Row(a, y) + o, size_t(W - o) * 4);
        if (o > 0)
            std::memcpy(d + (W - o), Row(b, y), size_t(o) * 4);
    }
}

// Slide: B slides in from the right over A, which stays in place.
void Slide(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int W = out.width();
    const int o = std::clamp(int(std::lround(p * W)), 0, W);
    for (int y = 0; y < out.height(); ++y) {
        quint32 *d = Row(out, y);
        if (W - o > 0)
            std::memcpy(d, Row(a, y), size_t(W - o) * 4);
        if (o > 0)
            std::memcpy(d + (W - o), Row(b, y), size_t(o) * 4);
    }
}

// Draws `top` scaled by `scale` (0..1) at the centre of `base`.
void CentredOver(QImage &out, const QImage &base, const QImage &top, double scale)
{
    const int W = out.width(), H = out.height();
    for (int y = 0; y < H; ++y)
        std::memcpy(Row(out, y), Row(base, y), size_t(W) * 4);
    const int w = std::clamp(int(std::lround(W * scale)), 0, W);
    const int h = std::clamp(int(std::lround(H * scale)), 0, H);
    if (w == 0 || h == 0)
        return;
    const QImage small = AsRgb32(top.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const int x0 = (W - w) / 2, y0 = (H - h) / 2;
    for (int y = 0; y < h; ++y)
        std::memcpy(Row(out, y0 + y) + x0, Row(small, y), size_t(w) * 4);
}

// p0 + (p1 - p0) * w / 256 on all four 8-bit channels at once (two per 32-bit half).
inline quint32 Lerp(quint32 p0, quint32 p1, quint32 w)
{
    const quint32 rb = ((p0 & 0x00FF00FF) * (256 - w) + (p1 & 0x00FF00FF) * w) >> 8;
    const quint32 ag = (((p0 >> 8) & 0x00FF00FF) * (256 - w) + ((p1 >> 8) & 0x00FF00FF) * w) >> 8;
    return (rb & 0x00FF00FF) | ((ag & 0x00FF00FF) << 8);
}

// Enlarges the centre of src (1/s of its width and height) to its whole size with
// bilinear sampling, for a picture that grows by the factor s >= 1.
QImage Grown(const QImage &src, double s)
{
    const int W = src.width(), H = src.height();
    QImage out(W, H, QImage::Format_RGB32);
    // Source coordinate of an output pixel centre, in 1/256 pixel.
    auto mapAxis = [s](int n, std::vector<int> &i0, std::vector<int> &frac) {
        i0.resize(size_t(n));
        frac.resize(size_t(n));
        const double c = n / 2.0;
        for (int o = 0; o < n; ++o) {
            const double src = std::clamp(c + (o + 0.5 - c) / s - 0.5, 0.0, double(n - 1));
            const int f = int(src * 256.0);
            i0[size_t(o)] = std::min(f >> 8, n - 1);
            frac[size_t(o)] = i0[size_t(o)] >= n - 1 ? 0 : (f & 255);
        }
    };
    std::vector<int> x0, fx, y0, fy;
    mapAxis(W, x0, fx);
    mapAxis(H, y0, fy);
    std::vector<int> x1(x0.size());
    for (size_t x = 0; x < x0.size(); ++x)
        x1[x] = std::min(x0[x] + 1, W - 1);
    for (int y = 0; y < H; ++y) {
        const quint32 *r0 = Row(src, y0[size_t(y)]);
        const quint32 *r1 = Row(src, std::min(y0[size_t(y)] + 1, H - 1));
        const quint32 wy = quint32(fy[size_t(y)]);
        quint32 *o = Row(out, y);
        for (int x = 0; x < W; ++x) {
            const int a = x0[size_t(x)], b = x1[size_t(x)];
            const quint32 wx = quint32(fx[size_t(x)]);
            o[x] = Lerp(Lerp(r0[a], r0[b], wx), Lerp(r1[a], r1[b], wx), wy);
        }
    }
    return out;
}

// Explode: A grows from the centre (up to twice its size) while it fades out over B.
void Explode(QImage &out, const QImage &a, const QImage &b, double p)
{
    const QImage grown = Grown(a, 1.0 + p);
    const int w = Weight256(p);
    for (int y = 0; y < out.height(); ++y)
        BlendRow(Row(out, y), Row(grown, y), Row(b, y), out.width(), w);
}

// Blinds: horizontal slats in which B widens from the top of each slat.
void Blinds(QImage &out, const QImage &a, const QImage &b, double p)
{
    constexpr int slats = 12;
    const int H = out.height(), W = out.width();
    const int h = std::max(1, H / slats);
    const double open = p * h;
    for (int y = 0; y < H; ++y) {
        const QImage &src = (y % h) < open ? b : a;
        std::memcpy(Row(out, y), Row(src, y), size_t(W) * 4);
    }
}

// Channel composite: red, then green, then blue change from A to B, each in its third.
void Channels(QImage &out, const QImage &a, const QImage &b, double p)
{
    auto third = [p](int k) { return Weight256(std::clamp(p * 3.0 - k, 0.0, 1.0)); };
    // Byte order of a 32-bit pixel in memory: blue, green, red, alpha.
    const int wt[4] = {third(2), third(1), third(0), 256};
    const int W = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const uchar *pa = reinterpret_cast<const uchar *>(Row(a, y));
        const uchar *pb = reinterpret_cast<const uchar *>(Row(b, y));
        uchar *po = reinterpret_cast<uchar *>(Row(out, y));
        for (int x = 0; x < W * 4; x += 4)
            for (int c = 0; c < 4; ++c)
                po[x + c] = uchar((pa[x + c] * (256 - wt[c]) + pb[x + c] * wt[c]) >> 8);
    }
}

// Luminance key: pixels of A darker than a threshold that rises with p show B.
void LumaKey(QImage &out, const QImage &a, const QImage &b, double p)
{
    const int threshold = int(std::lround(p * 256.0));
    const int W = out.width();
    for (int y = 0; y < out.height(); ++y) {
        quint32 *o = Row(out, y);
        const quint32 *ra = Row(a, y), *rb = Row(b, y);
        for (int x = 0; x < W; ++x) {
            const quint32 c = ra[x];
            const int luma = (77 * int((c >> 16) & 0xff) + 150 * int((c >> 8) & 0xff) + 29 * int(c & 0xff)) >> 8;
            o[x] = luma < threshold ? rb[x] : c;
        }
    }
}

// Gradient wipe: a soft diagonal edge runs from the top left to the bottom right.
void GradientWipe(QImage &out, const QImage &a, const QImage &b, double p)
{
    constexpr float soft = 0.15f;
    const int W = out.width(), H = out.height();
    const float front = float(p) * (1.0f + soft);
    std::vector<float> gx(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x)
        gx[size_t(x)] = 0.5f * (x + 0.5f) / W;
    std::vector<int> wrow(static_cast<size_t>(W));
    for (int y = 0; y < H; ++y) {
        const float gy = 0.5f * (y + 0.5f) / H;
        for (int x = 0; x < W; ++x) {
            const float v = (front - gx[size_t(x)] - gy) / soft;
            wrow[size_t(x)] = int(std::clamp(v, 0.0f, 1.0f) * 256.0f + 0.5f);
        }
        const uchar *pa = reinterpret_cast<const uchar *>(Row(a, y));
        const uchar *pb = reinterpret_cast<const uchar *>(Row(b, y));
        uchar *po = reinterpret_cast<uchar *>(Row(out, y));
        for (int x = 0; x < W; ++x) {
            const int w = wrow[size_t(x)];
            for (int c = 0; c < 4; ++c)
                po[x * 4 + c] = uchar((pa[x * 4 + c] * (256 - w) + pb[x * 4 + c] * w) >> 8);
        }
    }
}

} // namespace

bool IsKnownEffect(quint32 code)
{
    switch (code) {
    case FourCC("dslv"): case FourCC("smpt"): case FourCC("smp2"): case FourCC("smp3"):
    case FourCC("smp4"): case FourCC("push"): case FourCC("slid"): case FourCC("zoom"):
    case FourCC("mplo"): case FourCC("xplo"): case FourCC("blnd"): case FourCC("chan"):
    case FourCC("ckey"): case FourCC("matt"):
        return true;
    default:
        return false;
    }
}

QImage RenderEffect(quint32 code, const QImage &aIn, const QImage &bIn, double p)
{
    return RenderEffect(code, aIn, bIn, p, nullptr);
}

QImage RenderEffect(quint32 code, const QImage &aIn, const QImage &bIn, double p, QImage *scratch)
{
    if (aIn.isNull())
        return AsRgb32(bIn);
    const QImage a = AsRgb32(aIn);
    QImage b = bIn.isNull() ? QImage(a.size(), QImage::Format_RGB32) : AsRgb32(bIn);
    if (bIn.isNull())
        b.fill(Qt::black);
    if (b.size() != a.size())
        b = AsRgb32(b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!(p > 0.0)) // also catches NaN
        return a;
    if (p >= 1.0)
        return b;

    // Every effect writes every pixel of out, so a reused picture needs no clearing.
    QImage out;
    if (scratch && scratch->size() == a.size() && scratch->format() == QImage::Format_RGB32 &&
        scratch->isDetached())
        out.swap(*scratch);
    else
        out = QImage(a.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    switch (code) {
    case FourCC("smpt"): Wipe(out, a, b, p); break;
    case FourCC("smp2"): Iris(out, a, b, p); break;
    case FourCC("smp3"): Radial(out, a, b, p); break;
    case FourCC("smp4"): Matrix(out, a, b, p); break;
    case FourCC("push"): Push(out, a, b, p); break;
    case FourCC("slid"): Slide(out, a, b, p); break;
    case FourCC("zoom"): CentredOver(out, a, b, p); break;
    case FourCC("mplo"): CentredOver(out, b, a, 1.0 - p); break;
    case FourCC("xplo"): Explode(out, a, b, p); break;
    case FourCC("blnd"): Blinds(out, a, b, p); break;
    case FourCC("chan"): Channels(out, a, b, p); break;
    case FourCC("ckey"): LumaKey(out, a, b, p); break;
    case FourCC("matt"): GradientWipe(out, a, b, p); break;
    default: CrossFade(out, a, b, p); break;
    }
    if (scratch)
        *scratch = out; // shared until the caller lets go of the result
    return out;
}

} // namespace media
