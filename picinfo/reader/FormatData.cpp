// Display text of one EXIF entry: units, enumeration labels, versions and the
// raw forms of everything else.

#include "picinfo/reader/IPTCpicture.h"
#include "picinfo/reader/MetaText.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Compares case-insensitively against an ASCII name, so the type names and the hex tag strings
// match whatever letter case the reader hands in ("829A" matches "829a").
bool is(const QString &text, const char *name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The caller must supply four readable bytes at p; intel selects little-endian, otherwise the
// bytes are read big-endian.
quint32 readU32(const char *p, bool intel)
{
    return intel ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

quint16 readU16(const char *p, bool intel)
{
    return intel ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

// ---- rationals -------------------------------------------------------------

// An exposure time as photographers write it: below 0.3 seconds "1/N" with N
// rounded (1000/30000 is 1/30, 10/601 is 1/60), from 0.3 seconds on the
// seconds with one decimal at most (0.3, 1.3, 2). A zero denominator keeps the
// stored fraction.
QString exposureTime(qint64 num, qint64 den)
{
    // A zero or negative part cannot be turned into a meaningful time, so the fraction is shown as
    // stored, e.g. 1/0 gives "1/0 sec".
    if (den == 0 || num < 0 || den < 0)
        return QStringLiteral("%1/%2 sec").arg(num).arg(den);
    const double seconds = double(num) / double(den);
    // A zero numerator gives 0 seconds, which skips this branch and is shown through the rounding
    // below rather than as a division by zero.
    if (seconds > 0 && seconds < 0.3)
        return QStringLiteral("1/") + metatext::number(std::round(1.0 / seconds)) + QStringLiteral(" sec");
    return metatext::number(std::round(seconds * 10.0) / 10.0) + QStringLiteral(" sec");
}

QString rational(const QString &typeName, const QString &tag, bool intel, const QByteArray &value)
{
    // Only the first rational (8 bytes) is read; any further items in the value are ignored, and a
    // value shorter than one item shows nothing.
    if (value.size() < 8)
        return QString(); // a rational with no item: nothing to show
    const bool isSigned = is(typeName, "SRATIONAL");
    const quint32 rawNum = readU32(value.constData(), intel);
    const quint32 rawDen = readU32(value.constData() + 4, intel);
    // For SRATIONAL the 32-bit words are reinterpreted as signed, so a raw 0xFFFFFFFF becomes -1;
    // unsigned values up to 4294967295 still fit in qint64.
    const qint64 num = isSigned ? qint64(qint32(rawNum)) : qint64(rawNum);
    const qint64 den = isSigned ? qint64(qint32(rawDen)) : qint64(rawDen);

    // The plain text: the quotient, "0" for 0/0, "n/0" for a zero denominator.
    QString plain;
    // Left empty when the denominator is zero; the APEX branches below use that to fall back to
    // the plain text instead of computing a power.
    std::optional<double> quotient;
    if (den != 0) {
        quotient = double(num) / double(den);
        plain = metatext::number(*quotient);
    } else if (num == 0) {
        plain = QStringLiteral("0");
    } else {
        plain = QStringLiteral("%1/%2").arg(num).arg(den);
    }

    // ExposureTime is built from num and den directly rather than from the plain text, so it keeps
    // its own handling of zero and negative parts.
    if (is(tag, "829a")) // ExposureTime
        return exposureTime(num, den);
    if (is(tag, "829d")) // FNumber
        return QStringLiteral("f ") + plain;
    if (is(tag, "920a")) // FocalLength
        return plain + QStringLiteral(" mm");
    if (is(tag, "9204")) // ExposureBiasValue
        return plain + QStringLiteral(" EV");
    if (is(tag, "9205") || is(tag, "9202")) { // MaxApertureValue, AperatureValue (APEX)
        if (!quotient)
            return QStringLiteral("f ") + plain;
        // APEX aperture to f-number is 2^(v/2). For v = 5 that is 5.657, rounded to one decimal as
        // 5.7.
        const double fNumber = std::pow(2.0, *quotient / 2.0);
        return QStringLiteral("f ") + metatext::number(std::round(fNumber * 10.0) / 10.0);
    }
    if (is(tag, "9201")) { // ShutterSpeedValue (APEX): 1 / 2^v seconds
        if (!quotient)
            return plain + QStringLiteral(" sec");
        // APEX shutter speed v means 2^-v seconds. For v = 6 that is 1/64 s, shown as "1/64 sec";
        // for v = -2 it is 4 s. The switch to a fraction happens below 1 second, not at 0.3 as in
        // exposureTime.
        const double seconds = std::pow(2.0, -*quotient);
        if (seconds > 0 && seconds < 1) {
            const double denominator = std::round(1.0 / seconds);
            return QStringLiteral("1/") + metatext::number(denominator) + QStringLiteral(" sec");
        }
        return metatext::number(std::round(seconds * 10.0) / 10.0) + QStringLiteral(" sec");
    }
    return plain; // the resolutions and every other rational
}

// ---- integer and floating types -------------------------------------------

struct Numbers {
    // Filled for every type; for FLOAT and DOUBLE, first stays empty, so floating values never
    // match a label.
    QStringList texts; // every item in decimal
    std::optional<qint64> first; // the first item when it is a whole number
};

// Reads as many complete items as the value holds. A trailing partial item is dropped, and an
// empty value gives no texts and no first. Any type not named in the earlier branches is read as
// 8-byte doubles.
Numbers numbers(const QString &typeName, bool intel, const QByteArray &value)
{
    Numbers out;
    const char *p = value.constData();
    const qsizetype n = value.size();
    // Records only the first whole number; later items go only into the text list.
    auto addWhole = [&](qint64 v) {
        if (!out.first)
            out.first = v;
        out.texts.append(QString::number(v));
    };
    if (is(typeName, "USHORT") || is(typeName, "SSHORT")) {
        const bool isSigned = is(typeName, "SSHORT");
        for (qsizetype i = 0; i + 2 <= n; i += 2) {
            const quint16 raw = readU16(p + i, intel);
            addWhole(isSigned ? qint64(qint16(raw)) : qint64(raw));
        }
    } else if (is(typeName, "ULONG") || is(typeName, "SLONG")) {
        const bool isSigned = is(typeName, "SLONG");
        for (qsizetype i = 0; i + 4 <= n; i += 4) {
            const quint32 raw = readU32(p + i, intel);
            addWhole(isSigned ? qint64(qint32(raw)) : qint64(raw));
        }
    } else if (is(typeName, "FLOAT")) {
        for (qsizetype i = 0; i + 4 <= n; i += 4) {
            const quint32 raw = readU32(p + i, intel);
            float f;
            std::memcpy(&f, &raw, sizeof f);
            out.texts.append(metatext::number(f));
        }
    } else { // DOUBLE
        for (qsizetype i = 0; i + 8 <= n; i += 8) {
            const quint64 raw = intel ? qFromLittleEndian<quint64>(p + i) : qFromBigEndian<quint64>(p + i);
            double d;
            std::memcpy(&d, &raw, sizeof d);
            out.texts.append(metatext::number(d));
        }
    }
    return out;
}

struct Label {
    qint64 number;
    const char *text;
};

// Chooses what integer() returns when a tag has a table but its first item matches no label.
enum class Fallback { FieldText, UnknownJoined, UnknownBlank, Uncalibrated };

// The tag is a four-digit hex string compared with is(); each tag appears in at most one table, so
// the first match in the search is the only one.
struct LabelTable {
    const char *tag;
    Fallback fallback;
    std::initializer_list<Label> labels;
};

// clang-format off
const LabelTable kLabelTables[] = {
    {"0112", Fallback::FieldText,
     {{1, "Normal (0 deg)"}, {2, "Mirrored"}, {3, "Upsidedown"}, {4, "Upsidedown Mirrored"},
      {5, "90 deg CW Mirrored"}, {6, "90 deg CCW"}, {7, "90 deg CCW Mirrored"}, {8, "90 deg CW"}}},
    {"0128", Fallback::FieldText, {{1, "No Unit"}, {2, "Inch"}}},
    {"0213", Fallback::FieldText, {{1, "Center of Pixel Array"}, {2, "Datum Point"}}},
    {"8822", Fallback::UnknownJoined,
     {{1, "Manual"}, {2, "Program"}, {3, "Aperature Priority"}, {4, "Shutter Priority"},
      {5, "Program Creative"}, {6, "Program Action"}, {7, "Portrait"}, {8, "Landscape"}}},
    {"9207", Fallback::UnknownBlank,
     {{1, "Average"}, {2, "Center Weighted Average"}, {3, "Spot"}, {4, "Multi-Spot"},
      {5, "Multi-Segment"}, {6, "Partial"}, {255, "Other"}}},
    {"9208", Fallback::UnknownBlank,
     {{0, "Unknown or Auto"}, {1, "Daylight"}, {2, "Flourescent"}, {3, "Tungsten"}, {10, "Flash"},
      {17, "Standard Light A"}, {18, "Standard Light B"}, {19, "Standard Light C"}, {20, "D55"},
      {21, "D65"}, {22, "D75"}, {255, "Other"}}},
    // Every value of the EXIF flash table: fired or not, the flash mode
    // (compulsory on, compulsory off, auto), the return light, red-eye reduction.
    {"9209", Fallback::UnknownBlank,
     {{0, "No Flash"}, {1, "Flash"}, {5, "Flash but no strobe return light detected"},
      {7, "Flash and strobe return light detected"}, {8, "No Flash, compulsory flash mode"},
      {9, "Flash"}, {13, "Flash, compulsory flash mode, but no strobe return light detected"},
      {15, "Flash, compulsory flash mode, strobe return light detected"}, {16, "No Flash"},
      {20, "No Flash, compulsory flash suppression, no strobe return light detected"},
      {24, "No Flash, auto mode"}, {25, "Flash, auto mode"},
      {29, "Flash, auto mode, but no strobe return light detected"},
      {31, "Flash, auto mode, strobe return light detected"}, {32, "No flash function"},
      {48, "No flash function, compulsory flash suppression"}, {65, "Flash, red-eye reduction"},
      {69, "Flash, red-eye reduction, but no strobe return light detected"},
      {71, "Flash, red-eye reduction, strobe return light detected"},
      {73, "Flash, compulsory flash mode, red-eye reduction"},
      {77, "Flash, compulsory flash mode, red-eye reduction, but no strobe return light detected"},
      {79, "Flash, compulsory flash mode, red-eye reduction, strobe return light detected"},
      {80, "No Flash, compulsory flash suppression, red-eye reduction"},
      {88, "No Flash, auto mode, red-eye reduction"}, {89, "Red Eye"},
      {93, "Flash, auto mode, red-eye reduction, but no strobe return light detected"},
      {95, "Flash, auto mode, red-eye reduction, strobe return light detected"}}},
    {"a001", Fallback::Uncalibrated, {{1, "sRGB"}}},
    {"0103", Fallback::UnknownBlank, {{1, "No Compression"}, {6, "JPEG Compression"}}},
    {"a217", Fallback::UnknownBlank, {{2, "1 Chip Color Area Sensor"}}},
    {"0106", Fallback::UnknownBlank, {{1, "Monochrome"}, {2, "RGB"}, {6, "YCbCr"}}},
};
// clang-format on

QString integer(const QString &typeName, const QString &tag, bool intel, const QByteArray &value)
{
    // Decodes every item for the joined field text, but label lookup uses only the first whole
    // number.
    const Numbers items = numbers(typeName, intel, value);
    const QString fieldText = items.texts.join(QLatin1Char(' '));

    // Only the first item is shown; an empty value yields just " pixels".
    if (is(tag, "a002") || is(tag, "a003")) // ExifImageWidth, ExifImageHeight
        return items.texts.value(0) + QStringLiteral(" pixels");

    for (const LabelTable &table : kLabelTables) {
        if (!is(tag, table.tag))
            continue;
        // For example, tag 9209 with a first item of 24 returns "No Flash, auto mode"; extra items
        // are ignored once a label matches.
        if (items.first) {
            for (const Label &label : table.labels) {
                if (label.number == *items.first)
                    return QString::fromLatin1(label.text);
            }
        }
        switch (table.fallback) {
        case Fallback::FieldText:
            return fieldText;
        case Fallback::UnknownJoined:
            // The number follows the word with no space, so 8822 with value 9 gives "Unknown9".
            return QStringLiteral("Unknown") + fieldText;
        case Fallback::UnknownBlank:
            return QStringLiteral("Unknown ") + fieldText;
        case Fallback::Uncalibrated:
            // The stored number is not shown at all: a001 with value 2 gives "Uncalibrated ".
            return QStringLiteral("Uncalibrated ");
        }
    }
    // Multiple items are joined with single spaces, e.g. two USHORTs 2 and 1 give "2 1".
    return fieldText; // ExifOffset and every tag without labels: the number(s) in decimal
}

// ---- undefined -------------------------------------------------------------

QString hexWithoutZeroBytes(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        // Zero bytes are dropped, so zero padding around a single code byte does not affect the
        // comparisons in undefinedValue.
        if (c != 0)
            out += IPTCpicture::Hex2(static_cast<uchar>(c));
    }
    return out;
}

QString undefinedValue(const QString &tag, const QByteArray &value)
{
    // Parsing stops at the first non-digit, so "02a0" reads as 2 and shows as version 0.02. A
    // shorter or empty value uses only the bytes present; an empty one gives version 0.
    if (is(tag, "9000") || is(tag, "a000") || is(tag, "0002")) { // the three version tags
        // The leading decimal number of the first four bytes: "0220" -> 220 -> 2.2.
        const QByteArray head = value.left(4);
        qint64 n = 0;
        for (char c : head) {
            if (c < '0' || c > '9')
                break;
            n = n * 10 + (c - '0');
        }
        return QStringLiteral("version ") + metatext::number(double(n) / 100.0);
    }
    if (is(tag, "a300")) { // FileSource
        const QString hex = hexWithoutZeroBytes(value);
        return hex == QLatin1String("03") ? QStringLiteral("Digital Still Camera") : hex;
    }
    if (is(tag, "a301")) { // SceneType
        const QString hex = hexWithoutZeroBytes(value);
        return hex == QLatin1String("01") ? QStringLiteral("Directly Photographed") : hex;
    }
    if (is(tag, "9101")) { // ComponentsConfiguration
        // Indexed by the byte value 0..6. Byte 0 adds nothing and bytes above 6 appear as hex, so
        // 01 02 03 00 gives "YCbCr".
        static const char *const names[] = { "", "Y", "Cb", "Cr", "R", "G", "B" };
        QString out;
        for (char c : value.left(4)) {
            const uchar b = static_cast<uchar>(c);
            out += b <= 6 ? QString::fromLatin1(names[b]) : IPTCpicture::Hex2(b);
        }
        return out;
    }
    // Anything else as it is stored: the value field as hex digits when the data
    // fits in it, else the bytes themselves, one character each.
    if (value.size() <= 4) {
        QString hex;
        for (int i = 0; i < 4; ++i)
            hex += IPTCpicture::Hex2(i < value.size() ? static_cast<uchar>(value[i]) : 0);
        return hex;
    }
    // Longer values are shown byte for byte as Latin-1 characters, including any control or zero
    // bytes.
    return QString::fromLatin1(value);
}

} // namespace

// Dispatches on the TIFF type name. Only the ASCII branch changes the caller's value; typeName is
// taken by reference but not changed here.
QString IPTCpicture::FormatData(QString &typeName, const QString &tag, bool intel, QByteArray &value)
{
    if (is(typeName, "ASCII")) {
        // Stored text ends with a NUL; what follows the first NUL is not text.
        const qsizetype nul = value.indexOf('\0');
        const QString text = metatext::decode(nul < 0 ? value : value.left(nul));
        // The value is replaced with the decoded text as UTF-8, so the caller sees the text
        // without the terminator and trailing bytes.
        value = text.toUtf8();
        return text;
    }
    if (is(typeName, "URATIONAL") || is(typeName, "SRATIONAL"))
        return rational(typeName, tag, intel, value);
    // FLOAT and DOUBLE are routed through integer() as well, so they get the same tag lookup,
    // though never a label match.
    if (is(typeName, "USHORT") || is(typeName, "SSHORT") || is(typeName, "ULONG") || is(typeName, "SLONG")
        || is(typeName, "FLOAT") || is(typeName, "DOUBLE"))
        return integer(typeName, tag, intel, value);
    if (is(typeName, "UNDEFINED"))
        return undefinedValue(tag, value);
    // Byte and unknown types produce an empty string, which readIfd then stores as the entry's
    // display text.
    return QString(); // UBYTE, SBYTE, UNKNOWN
}
