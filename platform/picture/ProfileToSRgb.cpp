#include "platform/picture/ProfileToSRgb.h"

#include <QList>
#include <QtEndian>
#include <lcms2.h>
#include <vector>

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;

// QRgb pixels (0xAARRGGBB) as they lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number kQRgbLayout = TYPE_BGRA_8;
#else
constexpr cmsUInt32Number kQRgbLayout = TYPE_ARGB_8;
#endif

void quiet(cmsContext, cmsUInt32Number, const char *) { }

// sRGB's tone curve, for a grey picture's numbers in sRGB.
cmsToneCurve *sRgbCurve(cmsContext context)
{
    const cmsFloat64Number parameters[5] = { 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045 };
    return cmsBuildParametricToneCurve(context, 4, parameters);
}

} // namespace

const QList<QRgb> &SRgbProbeColours()
{
    static const QList<QRgb> colours = [] {
        QList<QRgb> list;
        for (int v = 0; v < 256; ++v)
            list << qRgb(v, 0, 0) << qRgb(0, v, 0) << qRgb(0, 0, v) << qRgb(v, v, v);
        for (int r = 0; r < 256; r += 51)
            for (int g = 0; g < 256; g += 51)
                for (int b = 0; b < 256; b += 51)
                    list << qRgb(r, g, b);
        return list;
    }();
    return colours;
}

// One Little CMS context per profile, so that pictures read on several threads
// share nothing; its profiles and transforms go with it.
struct ProfileToSRgb::Engine {
    cmsContext context = nullptr;
    cmsHPROFILE profile = nullptr;
    cmsHPROFILE target = nullptr; // sRGB, or for grey numbers a grey profile with sRGB's curve
    cmsHTRANSFORM eightBit = nullptr;
    cmsHTRANSFORM sixteenBit = nullptr; // made when a 16-bit picture needs it
    Space space = Space::Unusable;
    std::vector<uchar> greyLevels; // a grey profile's 256 levels in sRGB
    std::vector<quint16> greyLevels16; // and its 65536, made when needed

    ~Engine()
    {
        for (cmsHTRANSFORM t : { eightBit, sixteenBit })
            if (t)
                cmsDeleteTransform(t);
        for (cmsHPROFILE p : { profile, target })
            if (p)
                cmsCloseProfile(p);
        if (context)
            cmsDeleteContext(context);
    }

    cmsHTRANSFORM transform(cmsUInt32Number in, cmsUInt32Number out, cmsUInt32Number flags)
    {
        return cmsCreateTransformTHR(context, profile, in, target, out, kIntent, flags);
    }

    bool start(const QByteArray &icc)
    {
        context = cmsCreateContext(nullptr, nullptr);
        if (!context)
            return false;
        cmsSetLogErrorHandlerTHR(context, quiet);
        profile = cmsOpenProfileFromMemTHR(context, icc.constData(), cmsUInt32Number(icc.size()));
        if (!profile)
            return false;
        const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
        if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass)
            return false;
        switch (cmsGetColorSpace(profile)) {
        case cmsSigRgbData:
            target = cmsCreate_sRGBProfileTHR(context);
            eightBit = transform(kQRgbLayout, kQRgbLayout, cmsFLAGS_COPY_ALPHA);
            space = eightBit ? Space::Rgb : Space::Unusable;
            break;
        case cmsSigGrayData: {
            cmsToneCurve *curve = sRgbCurve(context);
            if (curve)
                target = cmsCreateGrayProfileTHR(context, cmsD50_xyY(), curve);
            cmsFreeToneCurve(curve);
            eightBit = target ? transform(TYPE_GRAY_8, TYPE_GRAY_8, 0) : nullptr;
            if (eightBit) {
                uchar levels[256];
                for (int v = 0; v < 256; ++v)
                    levels[v] = uchar(v);
                greyLevels.resize(256);
                cmsDoTransform(eightBit, levels, greyLevels.data(), 256);
                space = Space::Grey;
            }
            break;
        }
        case cmsSigCmykData:
            target = cmsCreate_sRGBProfileTHR(context);
            eightBit = transform(TYPE_CMYK_8, kQRgbLayout, 0);
            space = eightBit ? Space::Cmyk : Space::Unusable;
            break;
        default:
            break;
        }
        return space != Space::Unusable;
    }

    bool makeSixteenBit()
    {
        if (sixteenBit)
            return true;
        if (space == Space::Rgb) {
            sixteenBit = transform(TYPE_RGBA_16, TYPE_RGBA_16, cmsFLAGS_COPY_ALPHA);
        } else if (space == Space::Grey) {
            sixteenBit = transform(TYPE_GRAY_16, TYPE_GRAY_16, 0);
            if (sixteenBit) {
                std::vector<quint16> levels(65536);
                for (int v = 0; v < 65536; ++v)
                    levels[v] = quint16(v);
                greyLevels16.resize(65536);
                cmsDoTransform(sixteenBit, levels.data(), greyLevels16.data(), 65536);
            }
        }
        return sixteenBit != nullptr;
    }

    bool leavesSRgbAsIs() const
    {
        if (space == Space::Grey) {
            for (int v = 0; v < 256; ++v)
                if (greyLevels[v] != v)
                    return false;
            return true;
        }
        const QList<QRgb> &probe = SRgbProbeColours();
        QList<QRgb> out(probe.size());
        cmsDoTransform(eightBit, probe.constData(), out.data(), cmsUInt32Number(probe.size()));
        return out == probe;
    }
};

namespace {

bool isSixteenBit(QImage::Format format)
{
    return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64
        || format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

// The picture in the layout the transforms work on, alpha not premultiplied.
QImage inWorkingLayout(QImage img, bool sixteenBit)
{
    const bool alpha = img.hasAlphaChannel();
    const QImage::Format wanted = sixteenBit ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                             : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.format() == wanted)
        return img;
    return std::move(img).convertToFormat(wanted);
}

template <typename Sample>
void applyLevels(QImage &img, const std::vector<Sample> &levels, int samplesPerPixel, int alphaIndex)
{
    for (int y = 0; y < img.height(); ++y) {
        auto *s = reinterpret_cast<Sample *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x, s += samplesPerPixel)
            for (int c = 0; c < samplesPerPixel; ++c)
                if (c != alphaIndex)
                    s[c] = levels[s[c]];
    }
}

} // namespace

ProfileToSRgb::ProfileToSRgb(const QByteArray &icc)
    : engine(std::make_unique<Engine>())
{
    if (!engine->start(icc))
        engine->space = Space::Unusable;
}

ProfileToSRgb::~ProfileToSRgb() = default;

ProfileToSRgb::Space ProfileToSRgb::space() const
{
    return engine->space;
}

QImage ProfileToSRgb::converted(QImage img) const
{
    Engine &e = *engine;
    if (img.isNull() || (e.space != Space::Rgb && e.space != Space::Grey))
        return QImage();
    if (e.leavesSRgbAsIs())
        return img;
    const bool sixteenBit = isSixteenBit(img.format());
    if (sixteenBit && !e.makeSixteenBit())
        return QImage();
    if (e.space == Space::Grey
        && (img.format() == QImage::Format_Grayscale8 || img.format() == QImage::Format_Grayscale16)) {
        img.detach();
        if (img.isNull())
            return img;
        if (sixteenBit)
            applyLevels(img, e.greyLevels16, 1, -1);
        else
            applyLevels(img, e.greyLevels, 1, -1);
        return img;
    }
    img = inWorkingLayout(std::move(img), sixteenBit);
    if (img.isNull())
        return img;
    if (e.space == Space::Grey) {
        // A grey profile's picture decoded as colour: each channel is a grey level.
        if (sixteenBit)
            applyLevels(img, e.greyLevels16, 4, 3); // R, G, B, A
        else
            applyLevels(img, e.greyLevels, 4, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0);
        return img;
    }
    uchar *bits = img.bits(); // detaches: the transform works in place
    if (!bits)
        return QImage();
    cmsDoTransformLineStride(sixteenBit ? e.sixteenBit : e.eightBit, bits, bits, cmsUInt32Number(img.width()),
        cmsUInt32Number(img.height()), cmsUInt32Number(img.bytesPerLine()),
        cmsUInt32Number(img.bytesPerLine()), 0, 0);
    return img;
}

bool ProfileToSRgb::inksToSRgb(const uchar *inks, QRgb *out, int count) const
{
    if (engine->space != Space::Cmyk || count < 0)
        return false;
    cmsDoTransform(engine->eightBit, inks, out, cmsUInt32Number(count));
    for (int i = 0; i < count; ++i)
        out[i] |= 0xFF000000u; // the transform leaves the alpha byte as it was
    return true;
}
