// The watermark picture: its scaled copy and its corner for one render, and the
// general fitting of a picture to a size.

#include "platform/picture/PictureFiles.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/Placement.h"
#include "wmengine/WaterVars.h"

#include <stdexcept>

PicturePtr WaterVarsModule::WaterMarkImgSubImg(int H, int W)
{
    PicturePtr pic;
    try {
        if (WIpicture) {
            // A copy of our own: the loaded picture stays as it is, so every render
            // scales the original and the white key of one render stays in it.
            pic = std::make_shared<Picture>(*WIpicture);
            if (const auto size = wm::WatermarkPictureSize(WiScale, WiScalePop, W, H)) {
                PicturePtr scaled = ScaleKit(pic, size->width(), size->height(), true, 0);
                if (!scaled)
                    throw std::runtime_error("scaling failed");
                pic = scaled;
            }
            if (const auto corner = wm::PictureCorner(WIposition, W, H, pic->Width(), pic->Height())) {
                PicX3 = corner->x();
                PicY3 = corner->y();
            }
        }
        if (WICustom) {
            PicX3 = whole(Val(WIPicX));
            PicY3 = whole(Val(WIPicY));
        }
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in watermarkImgSubImg"));
    }
    return pic;
}

PicturePtr WaterVarsModule::ScaleImg(const PicturePtr &pic, int size, int mode)
{
    if (!pic) {
        ui::Ui().showMessage(QStringLiteral("unable to open picture"));
        return nullptr;
    }
    try {
        const QSize target = wm::ScaleImgSize(pic->Width(), pic->Height(), size, mode);
        if (target.isEmpty())
            throw std::runtime_error("no picture of that size");
        PicturePtr out = ScaleKit(pic, target.width(), target.height(), true, 0);
        if (!out)
            throw std::runtime_error("scaling failed");
        return out;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Problems making image in ScaleImg"));
        return nullptr;
    }
}

QStringList UnreadablePictures(const WaterVarsModule &design, const FrameVarsModule &frame)
{
    QStringList out;
    if (!design.WiPath.isEmpty() && !design.WIpicture)
        out << QStringLiteral("Watermark picture: ") + design.WiPath;
    if (!frame.Single_image_frame_path.isNull() && !frame.Single_image_frame)
        out << QStringLiteral("Frame picture: ") + frame.Single_image_frame_path.AbsolutePath();
    return out;
}

QList<UndrawnPicture> UndrawnPictures(const WaterVarsModule &design, const FrameVarsModule &frame)
{
    QList<UndrawnPicture> out;
    if (!design.WiPath.isEmpty() && !design.WIpicture)
        out.append({ UndrawnPicture::Kind::Watermark, design.WiPath });
    // The frame picture is drawn only for a shown image frame.
    if (design.ShowFrame && frame.Frame_Type == 1 && !frame.Single_image_frame_path.isNull()
        && !frame.Single_image_frame)
        out.append({ UndrawnPicture::Kind::Frame, frame.Single_image_frame_path.AbsolutePath() });
    return out;
}
