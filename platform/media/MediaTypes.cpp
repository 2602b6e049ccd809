/*
 * Conversions between the engine's number forms: four-character codes to text, ratios and doubles
 * to 16.16 fixed point clamped to ±0x7FFFFFFF, 16.16 back to whole numbers, and times between time
 * scales rounded to the nearest unit.
 */
#include "platform/media/MediaTypes.h"

#include <cmath>
#include <limits>

namespace media {

QString fourCCText(OSType code)
{
    QString text;
    // The most significant byte is taken first, so each byte becomes one Latin-1 character in
    // reading order.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char16_t((code >> shift) & 0xFF));
    return text;
}

Fixed FixRatio(std::int32_t numer, std::int32_t denom)
{
    if (denom == 0)
        return numer < 0 ? -0x7FFFFFFF : 0x7FFFFFFF;
    // Example: FixRatio(1, 3) computes 65536 / 3 = 21845.33, which rounds to 21845.
    const double value = std::round(double(numer) * 65536.0 / double(denom));
    if (value >= 2147483647.0)
        return 0x7FFFFFFF;
    if (value <= -2147483647.0)
        return -0x7FFFFFFF;
    return Fixed(value);
}

std::int16_t FixRound(Fixed value)
{
    const std::int64_t v = value;
    // Half a unit (0x8000) is added before shifting, and negatives are rounded on their magnitude
    // so halves go away from zero: 0x18000 (1.5) gives 2 and -0x18000 gives -2.
    const std::int64_t rounded = v >= 0 ? (v + 0x8000) >> 16 : -((-v + 0x8000) >> 16);
    return std::int16_t(rounded);
}

Fixed DoubleToFixed(double d)
{
    if (std::isnan(d))
        return 0;
    const double v = std::round(d * 65536.0);
    if (v >= 2147483647.0)
        return 0x7FFFFFFF;
    if (v <= -2147483647.0)
        return -0x7FFFFFFF;
    return Fixed(v);
}

TimeValue convertTime(TimeValue value, TimeScale from, TimeScale to)
{
    if (from == to || from <= 0 || to <= 0)
        return value;
    // Rounded to the nearest; 128-bit product so long movies do not overflow.
    const __int128 num = static_cast<__int128>(value) * to;
    __int128 q = num / from;
    const __int128 r = num % from;
    // The quotient grows by one in magnitude when the remainder is at least half the divisor.
    // Example: 1000 units from scale 600 to 1000 gives 1000000 / 600 = 1666 remainder 400, and 800
    // >= 600, so the result is 1667.
    if (2 * (r < 0 ? -r : r) >= from)
        q += (num < 0 ? -1 : 1);
    if (q > std::numeric_limits<TimeValue>::max())
        q = std::numeric_limits<TimeValue>::max();
    if (q < std::numeric_limits<TimeValue>::min())
        q = std::numeric_limits<TimeValue>::min();
    TimeValue result = TimeValue(q);
    // A non-zero value that rounds to 0 keeps one unit of its sign: 1 unit from scale 600 to scale
    // 1 gives 0, and it is forced to 1.
    if (value > 0 && result == 0)
        result = 1;
    if (value < 0 && result == 0)
        result = -1;
    return result;
}

} // namespace media
