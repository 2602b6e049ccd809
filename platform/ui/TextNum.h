#pragma once
// Number <-> text conversions used everywhere settings, fields and files meet numbers.

#include <QString>
#include <cstdint>

// The leading number of a text: blanks skipped, optional sign, decimals and an
// exponent, or "&h" / "&o" / "&b" followed by hexadecimal, octal or binary digits.
// 0 when the text starts with no number.
double Val(const QString &text);

// Decimal text of a whole number, "-" before a negative one.
QString Str(std::int64_t n);
// Text of a real number: up to seven significant digits, no trailing zeros,
// scientific notation only for very large or small magnitudes.
QString Str(double x);
inline QString Str(int n) { return Str(static_cast<std::int64_t>(n)); }

// Real to 32-bit integer: the fraction dropped (toward zero), clamped to the
// 32-bit range, NaN gives 0. The one conversion used wherever a real becomes Int32.
std::int32_t whole(double x);
