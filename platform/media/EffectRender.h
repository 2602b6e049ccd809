#pragma once
// Transition effects of the effect track, rendered on 32-bit pictures.
//
// RenderEffect(code, A, B, p) gives the picture of the transition `code` from A to
// B at progress p (0 shows A, 1 shows B). The effects take no parameters: each
// code has one fixed look. An unknown code renders as a cross-fade. Rendering is
// a pure function (no state, no randomness) and safe to call from several
// threads at once on shared source pictures.

#include <QImage>
#include <QtGlobal>

namespace media {

// Four-character code, first character most significant ("dslv" -> 'dslv').
constexpr quint32 FourCC(const char (&s)[5])
{
    return (quint32(quint8(s[0])) << 24) | (quint32(quint8(s[1])) << 16) | (quint32(quint8(s[2])) << 8) |
           quint32(quint8(s[3]));
}

// True for the codes that have an effect of their own (the rest cross-fade).
bool IsKnownEffect(quint32 code);

// A and B are used at the size of A; B is scaled to it when it differs. The result
// is Format_RGB32 of A's size. p is clamped to 0..1; p <= 0 gives A, p >= 1 gives B.
QImage RenderEffect(quint32 code, const QImage &a, const QImage &b, double p);

// The same, drawing into *scratch when it is an unshared Format_RGB32 picture of A's
// size (else a new one is made and kept there). A caller rendering many frames keeps
// one scratch picture and releases each result before the next call, so frames stop
// costing a new full-size picture each.
QImage RenderEffect(quint32 code, const QImage &a, const QImage &b, double p, QImage *scratch);

} // namespace media
