// Frames and mattes around a watermarked picture.

#include "platform/picture/Graphics.h"
#include "platform/ui/UiServices.h"
#include "wmengine/DesignLimits.h"
#include "wmengine/FrameVars.h"
#include "wmengine/Placement.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A picture of W x H that is transparent wherever nothing paints it.
PicturePtr clearPicture(int W, int H)
{
    if (W <= 0 || H <= 0)
        throw std::runtime_error("no picture of that size");
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    // A null image means the allocation failed. Throwing here sends it to the caller's catch, like
    // a size of 0 or below.
    if (img.isNull())
        throw std::runtime_error("picture too large");
    // The fill makes the surround transparent wherever the frame paints nothing.
    img.fill(Qt::transparent);
    return std::make_shared<Picture>(std::move(img));
}

} // namespace

int BoundedFrameWidth(int width)
{
    return wm::kFrameWidthRange.hold(width);
}

// The message is shown only when the frame could not be drawn.
PicturePtr FrameVarsModule::DrawFrame(const PicturePtr &P) const
{
    QString failure;
    PicturePtr out = DrawFrame(P, &failure);
    if (!out)
        ui::Ui().showMessage(failure);
    return out;
}

PicturePtr FrameVarsModule::DrawFrame(const PicturePtr &P, QString *failure) const
{
    try {
        if (!P)
            throw std::runtime_error("no picture");
        // The widths are held again here, so each side grows by at most 4 * kMaxFrameWidth pixels,
        // even if the record was never held.
        const int b = BoundedFrameWidth(Frame_border_width);
        const int m = BoundedFrameWidth(Matte_width);
        // A 100 x 80 picture with m = 5 and b = 2 gives a 114 x 94 result, with the picture at (7,
        // 7).
        const int W = P->Width() + 2 * m + 2 * b;
        const int H = P->Height() + 2 * m + 2 * b;
        // The surround keeps real transparency where nothing is painted; the
        // picture's own white pixels stay white (no white key on the result).
        PicturePtr out = clearPicture(W, H);
        {
            Graphics g(*out);
            if (Frame_Type == 0) {
                RectShape rect;
                // The rectangle is W - b by H - b and is centred at (W / 2, H / 2): (W - b) / 2 +
                // b / 2 reduces to W / 2. With W = 114 and b = 2, it is 112 wide and centred at
                // 57.
                rect.Width = W - b;
                rect.Height = H - b;
                rect.FillColor = Matte_color;
                rect.BorderColor = Frame_border_color;
                rect.BorderWidth = b;
                rect.BorderOpacity = Frame_transparency;
                g.DrawObject(rect, (W - b) / 2.0 + b / 2.0, (H - b) / 2.0 + b / 2.0);
            } else if (Frame_Type == 1 && Single_image_frame) {
                if (single_image_scaleup) {
                    // The whole frame picture is stretched over the whole result, and P covers its
                    // middle afterwards.
                    g.DrawPicture(*Single_image_frame, QRect(0, 0, W, H),
                        QRect(0, 0, Single_image_frame->Width(), Single_image_frame->Height()));
                } else {
                    const PicturePtr tiled = tileSingleImage(Single_image_frame, H, W);
                    g.DrawPicture(*tiled, 0, 0);
                }
            }
            // P is drawn last, so it covers the centre of whatever the frame or matte painted.
            g.DrawPicture(*P, m + b, m + b);
        }
        return out;
    } catch (...) {
        if (failure)
            *failure = QStringLiteral("error in drawbox");
        return nullptr;
    }
}

PicturePtr FrameVarsModule::tileSingleImage(const PicturePtr &F, int H, int W) const
{
    if (!F)
        throw std::runtime_error("no frame picture");
    PicturePtr out = clearPicture(W, H);
    const int fw = F->Width();
    const int fh = F->Height();
    // The corner size starts from the held border width and is shrunk to fit the frame picture.
    const int c = wm::FrameCornerSize(BoundedFrameWidth(Frame_border_width), fw, fh);
    // A corner size of 0 or below returns the empty, transparent picture.
    if (c <= 0)
        return out;
    // One length L serves all four edges, e.g. W 100, H 60, c 10 gives L = max(40, 80) = 80. Each
    // edge is drawn before the corner at its far end, so inside the picture an overrun is painted
    // over by that corner.
    const int L = std::max(H - 2 * c, W - 2 * c);
    Graphics g(*out);
    const Picture &src = *F;
    g.DrawPicture(src, QRect(0, 0, c, c), QRect(0, 0, c, c));
    // An edge is a c x c square taken 2 pixels past the source corner and stretched along L.
    g.DrawPicture(src, QRect(c, 0, L, c), QRect(c + 2, 0, c, c));
    g.DrawPicture(src, QRect(W - c, 0, c, c), QRect(fw - c, 0, c, c));
    g.DrawPicture(src, QRect(0, c, c, L), QRect(0, c + 2, c, c));
    g.DrawPicture(src, QRect(W - c, c, c, L), QRect(fw - c, c + 2, c, c));
    g.DrawPicture(src, QRect(0, H - c, c, c), QRect(0, fh - c, c, c));
    g.DrawPicture(src, QRect(c, H - c, L, c), QRect(c + 2, fh - c, c, c));
    g.DrawPicture(src, QRect(W - c, H - c, c, c), QRect(fw - c, fh - c, c, c));
    return out;
}
