#pragma once
// Bringing numbers from the colour space an ICC profile describes to sRGB
// through Little CMS, which reads every kind of profile a picture file embeds:
// RGB and grey ones built from curves and a matrix or from tables, with XYZ or
// Lab as their connection space, and CMYK ones. Conversions use the relative
// colorimetric intent: a colour that sRGB can show keeps its measured value,
// the file's white becomes sRGB's white, and the rest is clipped at sRGB's
// edge. That is the default of common photo editors' conversions and what a
// matrix profile's only transform does, and it does not depend on which of
// the sRGB profile's versions is used.
// Little CMS's messages about a damaged profile are kept quiet: such a profile
// is simply not usable.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <memory>

class ProfileToSRgb {
public:
    enum class Space { Unusable, Rgb, Grey, Cmyk };

    explicit ProfileToSRgb(const QByteArray &icc);
    ~ProfileToSRgb();
    ProfileToSRgb(const ProfileToSRgb &) = delete;
    ProfileToSRgb &operator=(const ProfileToSRgb &) = delete;

    // The kind of numbers the profile describes; Unusable when Little CMS does
    // not read it, or it describes no picture's numbers (a device link, an
    // abstract or a Lab profile).
    Space space() const;

    // An RGB or grey profile's picture (its numbers as decoded) in sRGB. The
    // picture comes back untouched, pixel for pixel, when the profile leaves
    // every 8-bit number as it is (a profile of sRGB itself). Alpha is kept; an
    // RGB picture comes back with 8 bits a channel, a grey one keeps its depth.
    // A null image when no transform could be made
    // or no memory was left.
    QImage converted(QImage img) const;

    // A CMYK profile's ink numbers (count pixels of C, M, Y, K bytes, 255 for
    // full ink) as opaque sRGB pixels. False when no transform could be made.
    bool inksToSRgb(const uchar *inks, QRgb *out, int count) const;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};

// Colours that show whether a conversion leaves 8-bit sRGB numbers as they are:
// each primary's ramp, the grey ramp, and a lattice of mixed colours.
const QList<QRgb> &SRgbProbeColours();
