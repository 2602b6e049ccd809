/*
 * Turns raw file bytes and real numbers into display text for the metadata reader.
 */
#include "picinfo/reader/MetaText.h"

#include <QLocale>
#include <QStringDecoder>
#include <cmath>

namespace metatext {

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sets hasError; Latin-1 then maps each byte to one character, so the
    // fallback always yields text.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QString number(double x)
{
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (x == 0)
        return QStringLiteral("0"); // no "-0"
    // Plain digits for everyday magnitudes, exponent form only for extreme ones.
    const double magnitude = std::fabs(x);
    // Example: 0.5 uses 'f' and gives "0.5"; 1e20 uses 'g' and gives "1e+20".
    const char format = magnitude >= 1e-6 && magnitude < 1e15 ? 'f' : 'g';
    return QString::number(x, format, QLocale::FloatingPointShortest);
}

} // namespace metatext
