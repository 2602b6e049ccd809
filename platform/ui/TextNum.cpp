#include "platform/ui/TextNum.h"

#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int digitValue(QChar c)
{
    // Lower-casing lets 'A'-'F' count as well; any other character gives -1 and ends the run of
    // digits.
    const char16_t u = c.toLower().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return 10 + (u - u'a');
    return -1;
}

double radixValue(const QString &t, int pos, int radix)
{
    double value = 0;
    for (; pos < t.size(); ++pos) {
        const int d = digitValue(t.at(pos));
        if (d < 0 || d >= radix)
            break;
        // Summed in a double, so a very long digit run loses precision instead of overflowing; no
        // sign is read after the prefix. Example: "&hFF" gives 15*16+15 = 255.
        value = value * radix + d;
    }
    return value;
}

} // namespace

double Val(const QString &text)
{
    int pos = 0;
    const int n = text.size();
    while (pos < n && isBlank(text.at(pos)))
        ++pos;
    // A lone "&" at the end falls through to the decimal scan and yields 0; an unknown kind such
    // as "&x1" yields 0 here.
    if (pos + 1 < n && text.at(pos) == QLatin1Char('&')) {
        const QChar kind = text.at(pos + 1).toLower();
        if (kind == QLatin1Char('h'))
            return radixValue(text, pos + 2, 16);
        if (kind == QLatin1Char('o'))
            return radixValue(text, pos + 2, 8);
        if (kind == QLatin1Char('b'))
            return radixValue(text, pos + 2, 2);
        return 0;
    }
    const int start = pos;
    if (pos < n && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-')))
        ++pos;
    int digits = 0;
    while (pos < n && text.at(pos).isDigit()) {
        ++pos;
        ++digits;
    }
    if (pos < n && text.at(pos) == QLatin1Char('.')) {
        ++pos;
        while (pos < n && text.at(pos).isDigit()) {
            ++pos;
            ++digits;
        }
    }
    // A sign or point with no digit, as "-" or ".", is no number; ".5" and "5." both count.
    if (digits == 0)
        return 0;
    int end = pos;
    // The exponent is taken only when a digit follows it, so "2e+" converts just "2"; "1.5e3x"
    // gives 1500.
    if (pos < n && (text.at(pos) == QLatin1Char('e') || text.at(pos) == QLatin1Char('E'))) {
        int e = pos + 1;
        if (e < n && (text.at(e) == QLatin1Char('+') || text.at(e) == QLatin1Char('-')))
            ++e;
        if (e < n && text.at(e).isDigit()) {
            while (e < n && text.at(e).isDigit())
                ++e;
            end = e;
        }
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toDouble(&ok);
    return ok ? v : 0;
}

QString Str(std::int64_t n)
{
    return QString::number(n);
}

QString Str(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Whole values below 1e15 print as integers: 3.0 gives "3" and -0.0 gives "0"; others take
    // seven significant digits, so 1e15 gives "1e+15" and 0.1 gives "0.1".
    if (x == std::trunc(x) && std::fabs(x) < 1e15)
        return QString::number(static_cast<std::int64_t>(x));
    return QString::number(x, 'g', 7);
}

std::int32_t whole(double x)
{
    if (std::isnan(x))
        return 0;
    const double t = std::trunc(x);
    // The int32 limits are exact as doubles, so the comparisons clamp precisely: whole(3e9) is
    // 2147483647 and whole(-2.7) is -2.
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}
