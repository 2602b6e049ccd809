/*
 * Brings decoded pictures and CMYK ink numbers from an embedded ICC profile's space to sRGB
 * through Little CMS. The constructor opens the profile in a context of its own. For RGB and CMYK
 * profiles it builds one 8-bit transform into QRgb pixels; for grey profiles it builds a table of
 * sRGB levels. space() reports which of these was made. converted() first asks whether the profile
 * leaves 8-bit sRGB numbers unchanged and, if so, returns the picture as it came; otherwise it
 * rewrites the pixels. CMYK numbers go through inksToSRgb instead.
 */
#include "platform/picture/ProfileToSRgb.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <vector>

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;

// QRgb pixels (0xAARRGGBB) as they lie in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number kQRgbLayout = TYPE_BGRA_8;
constexpr int kAlphaByte = 3;
#else
constexpr cmsUInt32Number kQRgbLayout = TYPE_ARGB_8;
constexpr int kAlphaByte = 0;
#endif

// Installed on each context so that a damaged profile shows up only as a null handle, with no
// message.
void quiet(cmsContext, cmsUInt32Number, const char *) { }

// Applies levels to every sample of the picture but its alpha.
template <typename Sample>
void applyLevels(QImage &img, const std::vector<Sample> &levels, int samplesPerPixel, int alphaIndex)
{
    // Each sample's value indexes levels, so levels needs an entry for every value the sample type
    // can hold: 256 for uchar, 65536 for quint16. An alphaIndex of -1 skips no channel.
    for (int y = 0; y < img.height(); ++y) {
        auto *s = reinterpret_cast<Sample *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x, s += samplesPerPixel)
            for (int c = 0; c < samplesPerPixel; ++c)
                if (c != alphaIndex)
                    s[c] = levels[s[c]];
    }
}

} // namespace

const QList<QRgb> &SRgbProbeColours()
{
    // Built once: 4 × 256 ramp colours plus a 6 × 6 × 6 lattice (0, 51, …, 255) makes 1240
    // colours.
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
    cmsHPROFILE sRgb = nullptr;
    cmsHTRANSFORM eightBit = nullptr; // RGB and CMYK numbers to QRgb pixels
    Space space = Space::Unusable;
    // A grey profile's levels in sRGB, worked out in floating point: the 8- and
    // 16-bit transforms lose several levels where sRGB's curve is steep.
    std::vector<uchar> greyLevels;
    std::vector<quint16> greyLevels16; // made when a 16-bit picture needs them

    ~Engine()
    {
        if (eightBit)
            cmsDeleteTransform(eightBit);
        // Profiles are closed before the context they were created in is deleted.
        for (cmsHPROFILE p : { profile, sRgb })
            if (p)
                cmsCloseProfile(p);
        if (context)
            cmsDeleteContext(context);
    }

    bool start(const QByteArray &icc)
    {
        context = cmsCreateContext(nullptr, nullptr);
        if (!context)
            return false;
        cmsSetLogErrorHandlerTHR(context, quiet);
        profile = cmsOpenProfileFromMemTHR(context, icc.constData(), cmsUInt32Number(icc.size()));
        sRgb = cmsCreate_sRGBProfileTHR(context);
        if (!profile || !sRgb)
            return false;
        const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
        // These classes convert between profiles rather than describing a picture's numbers, so no
        // picture can be read through them.
        if (kind == cmsSigLinkClass || kind == cmsSigAbstractClass || kind == cmsSigNamedColorClass)
            return false;
        switch (cmsGetColorSpace(profile)) {
        case cmsSigRgbData:
            // Input and output share one layout, so COPY_ALPHA carries each pixel's alpha byte
            // through unchanged.
            eightBit = transform(kQRgbLayout, kQRgbLayout, cmsFLAGS_COPY_ALPHA);
            space = eightBit ? Space::Rgb : Space::Unusable;
            break;
        case cmsSigGrayData:
            greyLevels = levels<uchar>(256);
            space = greyLevels.empty() ? Space::Unusable : Space::Grey;
            break;
        case cmsSigCmykData:
            // Without COPY_ALPHA the output's alpha byte keeps whatever was in the buffer, which
            // is why inksToSRgb sets it afterwards.
            eightBit = transform(TYPE_CMYK_8, kQRgbLayout, 0);
            space = eightBit ? Space::Cmyk : Space::Unusable;
            break;
        default:
            break;
        }
        return space != Space::Unusable;
    }

    cmsHTRANSFORM transform(cmsUInt32Number in, cmsUInt32Number out, cmsUInt32Number flags)
    {
        return cmsCreateTransformTHR(context, profile, in, sRgb, out, kIntent, flags);
    }

    // The sRGB level of each of count grey levels; empty when no transform could be made.
    template <typename Level> std::vector<Level> levels(int count)
    {
        cmsHTRANSFORM t = transform(TYPE_GRAY_FLT, TYPE_RGB_FLT, 0);
        if (!t)
            return {};
        std::vector<float> grey(count), rgb(3 * count);
        // count must be at least 2. With count 256, level 128 goes in as 128/255 ≈ 0.502, and the
        // green result is clamped to 0..1, scaled by 255 and rounded.
        for (int v = 0; v < count; ++v)
            grey[v] = float(v) / float(count - 1);
        cmsDoTransform(t, grey.data(), rgb.data(), cmsUInt32Number(count));
        cmsDeleteTransform(t);
        std::vector<Level> out(count);
        for (int v = 0; v < count; ++v) // green: the grey axis comes out neutral
            out[v] = Level(std::lround(std::clamp(rgb[3 * v + 1], 0.0f, 1.0f) * float(count - 1)));
        return out;
    }

    bool leavesSRgbAsIs() const
    {
        // The identity test uses only the 8-bit table, even when the picture that follows is
        // 16-bit.
        if (space == Space::Grey) {
            for (int v = 0; v < 256; ++v)
                if (greyLevels[v] != v)
                    return false;
            return true;
        }
        const QList<QRgb> &probe = SRgbProbeColours();
        QList<QRgb> out(probe.size());
        // The probe colours are QRgb values, so they already match the transform's input layout.
        cmsDoTransform(eightBit, probe.constData(), out.data(), cmsUInt32Number(probe.size()));
        return out == probe;
    }

    QImage convertedGrey(QImage img)
    {
        const QImage::Format format = img.format();
        const bool sixteenBit = format == QImage::Format_Grayscale16 || format == QImage::Format_RGBX64
            || format == QImage::Format_RGBA64 || format == QImage::Format_RGBA64_Premultiplied;
        // The 65536-entry table costs a float transform of that many levels, so it is built only
        // when the first 16-bit picture arrives, then kept for later ones.
        if (sixteenBit && greyLevels16.empty()) {
            greyLevels16 = levels<quint16>(65536);
            if (greyLevels16.empty())
                return QImage();
        }
        if (format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16) {
            // Detaching before writing through scanLine keeps other QImage copies that share the
            // data unchanged. A null result here means the copy could not be allocated.
            img.detach();
            if (img.isNull())
                return img;
            if (sixteenBit)
                applyLevels(img, greyLevels16, 1, -1);
            else
                applyLevels(img, greyLevels, 1, -1);
            return img;
        }
        // A grey profile's picture decoded as colour (with alpha, or a palette):
        // each channel holds a grey level.
        const bool alpha = img.hasAlphaChannel();
        if (sixteenBit) {
            // RGBA64 and RGBX64 hold R, G, B, A as 16-bit samples, so alpha is index 3. The 8-bit
            // formats below use the byte order's alpha position.
            img = std::move(img).convertToFormat(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
            if (!img.isNull())
                applyLevels(img, greyLevels16, 4, 3); // R, G, B, A
        } else {
            img = std::move(img).convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            if (!img.isNull())
                applyLevels(img, greyLevels, 4, kAlphaByte);
        }
        return img;
    }

    QImage convertedRgb(QImage img)
    {
        // Worked on as 8-bit pixels, which every picture becomes anyway.
        img = std::move(img).convertToFormat(
            img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        uchar *bits = img.isNull() ? nullptr : img.bits();
        if (!bits)
            return QImage();
        // The stride is passed because lines may be padded beyond width × 4 bytes. Input and
        // output are the same buffer, so the transform works in place.
        const auto stride = cmsUInt32Number(img.bytesPerLine());
        cmsDoTransformLineStride(eightBit, bits, bits, cmsUInt32Number(img.width()),
            cmsUInt32Number(img.height()), stride, stride, 0, 0);
        return img;
    }
};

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
    // A CMYK profile gives a null image here; its numbers go through inksToSRgb.
    if (img.isNull() || (engine->space != Space::Rgb && engine->space != Space::Grey))
        return QImage();
    if (engine->leavesSRgbAsIs())
        return img;
    return engine->space == Space::Grey ? engine->convertedGrey(std::move(img))
                                        : engine->convertedRgb(std::move(img));
}

bool ProfileToSRgb::inksToSRgb(const uchar *inks, QRgb *out, int count) const
{
    if (engine->space != Space::Cmyk || count < 0)
        return false;
    cmsDoTransform(engine->eightBit, inks, out, cmsUInt32Number(count));
    // The CMYK transform was made without COPY_ALPHA, so each pixel is made opaque here.
    for (int i = 0; i < count; ++i)
        out[i] |= 0xFF000000u; // the transform leaves the alpha byte as it was
    return true;
}
