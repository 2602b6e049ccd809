// Hex text helpers and the tag, type and dataset tables of the metadata reader.
// The names below are the keys users type inside "<!--EXIF...name-->" tags, so
// they are kept exactly as the program has always spelled them.

#include "picinfo/reader/IPTCpicture.h"

#include <QHash>

namespace {

// One table row: the hex key as stored (four digits for tags, two for IPTC datasets) and the name
// returned for it.
struct NamePair {
    const char *key;
    const char *name;
};

// clang-format off
// Tag table, in stored order. Keys are compared without regard to letter case.
constexpr NamePair kTags[] = {
    {"010e", "ImageDescription"}, {"010f", "Make"}, {"0110", "Model"},
    {"0112", "Orientation"}, {"011a", "xResolution"}, {"011b", "yResolution"},
    {"0128", "ResultionUnit"}, {"0131", "Software"}, {"0132", "DateTime"},
    {"013e", "WhitePoint"}, {"013f", "PrimaryChromaticities"}, {"0211", "YCbCrCoefficients"},
    {"0213", "YCbCrPositioning"}, {"0214", "ReferenceBlackWhite"}, {"8298", "Copyright"},
    {"8769", "ExifOffset"}, {"9C9B", "Title"}, {"9C9C", "Comments"},
    {"9C9D", "Author"}, {"9C9E", "Keywords"}, {"9C9F", "Subject"},
    {"829a", "ExposureTime"}, {"829d", "FNumber"}, {"8822", "ExposureProgram"},
    {"8827", "ISOSpeedRatings"}, {"9000", "ExifVersion"}, {"9003", "DateTimeOriginal"},
    {"9004", "DateTimeDigitized"}, {"9101", "ComponentsConfiguration"}, {"9102", "CompressedBitsPerPixel"},
    {"9201", "ShutterSpeedValue"}, {"9202", "AperatureValue"}, {"9203", "BrightnessValue"},
    {"9204", "ExposureBiasValue"}, {"9205", "MaxApertureValue"}, {"9206", "SubjectDistance"},
    {"9207", "MeteringMode"}, {"9208", "LightSource"}, {"9209", "Flash"},
    {"920a", "FocalLength"}, {"927c", "MakerNote"}, {"9286", "UserComment"},
    {"9290", "SubsecTime"}, {"9291", "SubSecTimeOriginal"}, {"9292", "SubsecTimeDigitized"},
    {"a000", "FlashPixVersion"}, {"a001", "ColorSpace"}, {"a002", "ExifImageWidth"},
    {"a003", "ExifImageHeight"}, {"a004", "RelatedSoundFile"}, {"a005", "ExifInteroperabilityOffset"},
    {"a20e", "FocalPlaneXResolution"}, {"a20f", "FocalPlaneYResolution"}, {"a210", "FocalPlaneResolutionUnit"},
    {"a215", "ExposureIndex"}, {"a217", "SensingMethod"}, {"a300", "FileSource"},
    {"a301", "SceneType"}, {"a302", "CFAPattern"}, {"0001", "InteroperabilityIndex"},
    {"0002", "InteroperabilityVersion"}, {"1000", "RelatedImageFileFormat"}, {"1001", "RelatedImageWidth"},
    {"1002", "RelatedImageLength"}, {"0100", "ImageWidth"}, {"0101", "ImageLength"},
    {"0102", "BitsPerSample"}, {"0103", "Compression"}, {"0106", "PhotometricInterpreatation"},
    {"0111", "StripOffsets"}, {"0115", "SamplesPerPixel"}, {"0116", "RowsPerStrip"},
    {"0117", "StripByteCounts"}, {"011c", "PlanarConfiguration"}, {"0201", "JPEGIFOffset"},
    {"0202", "JPEGIFByteCount"}, {"0212", "YCbCrSubSampling"}, {"00fe", "NewSubfileType"},
    {"00ff", "SubfileType"}, {"012d", "TransferFunction"}, {"013b", "Artist"},
    {"013d", "Predictor"}, {"0142", "TileWidth"}, {"0143", "TileLength"},
    {"0144", "TileOffsets"}, {"0145", "TileByteCounts"}, {"014a", "SubIFDs"},
    {"015b", "JPEGTables"}, {"828d", "CFARepeatPatternDim"}, {"828e", "CFAPattern"},
    {"828f", "BatteryLevel"}, {"83bb", "IPTC/NAA"}, {"8773", "InterColorProfile"},
    {"8824", "SpectralSensitivity"}, {"8825", "GPSInfo"}, {"8828", "OECF"},
    {"8829", "Interlace"}, {"882a", "TimeZoneOffset"}, {"882b", "SelfTimerMode"},
    {"920b", "FlashEnergy"}, {"920c", "SpatialFrequencyResponse"}, {"920d", "Noise"},
    {"9211", "ImageNumber"}, {"9212", "SecurityClassification"}, {"9213", "ImageHistory"},
    {"9214", "SubjectLocation"}, {"9215", "ExposureIndex"}, {"9216", "TIFF/EPStandardID"},
    {"a20b", "FlashEnergy"}, {"a20c", "SpatialFrequencyResponse"}, {"a214", "SubjectLocation"},
};

// A type row also holds the byte size of one item, which LookUpType returns.
struct TypeEntry {
    const char *key;
    const char *name;
    int size;
};

// Example: "0005" gives URATIONAL with 8 bytes per item, so an entry with a count of 2 holds 16
// data bytes.
constexpr TypeEntry kTypes[] = {
    {"0001", "UBYTE", 1}, {"0002", "ASCII", 1}, {"0003", "USHORT", 2},
    {"0004", "ULONG", 4}, {"0005", "URATIONAL", 8}, {"0006", "SBYTE", 1},
    {"0007", "UNDEFINED", 1}, {"0008", "SSHORT", 2}, {"0009", "SLONG", 4},
    {"000a", "SRATIONAL", 8}, {"000b", "FLOAT", 4}, {"000c", "DOUBLE", 8},
};

// Keys here are upper-case hex, while most tag keys are lower-case; both lookups fold case, so
// either spelling matches.
constexpr NamePair kDatasets[] = {
    {"50", "Byline"}, {"55", "BylineTitle"}, {"6E", "Credits"},
    {"73", "Source"}, {"05", "ObjectName"}, {"37", "DateCreated"},
    {"5A", "City"}, {"5F", "State"}, {"65", "Country"},
    {"67", "OriginalTransmissionReference"}, {"74", "CopyrightNotice"}, {"78", "Caption"},
    {"7A", "CaptionWriter"}, {"69", "Headline"}, {"28", "SpecialInstructions"},
    {"0F", "Category"}, {"14", "SupplementalCategories"}, {"19", "Keywords"},
};
// clang-format on

// A case-blind index over one table, built once. The argument is matched as it
// is: no trimming, no added zeros.
template <class Entry, std::size_t N> QHash<QString, const Entry *> buildIndex(const Entry (&table)[N])
{
    QHash<QString, const Entry *> index;
    for (const Entry &e : table)
        index.insert(QString::fromLatin1(e.key).toCaseFolded(), &e);
    return index;
}

} // namespace

QString IPTCpicture::Hex2(int b)
{
    // Masking keeps only the low byte, so a signed char of -1 gives "FF"; 10 gives "a",
    // upper-cased to "A" and padded below to "0A".
    QString hex = QString::number(b & 0xFF, 16).toUpper();
    if (hex.size() < 2)
        hex.prepend(QLatin1Char('0'));
    return hex;
}

QString IPTCpicture::intel2Moto(const QString &s)
{
    QString out;
    out.reserve(s.size());
    // Walks the digit pairs from the end: "12345678" becomes "78563412", turning little-endian hex
    // into big-endian order; "123" comes out as "231".
    for (qsizetype i = s.size() - 2; i >= 0; i -= 2)
        out += s.mid(i, 2);
    if (s.size() % 2)
        out += s.left(1); // texts of odd length are not passed; keep every digit anyway
    return out;
}

QString IPTCpicture::LookupTag(const QString &tagHex)
{
    // Built on the first call and reused after that, with thread-safe static initialisation;
    // "9C9B" and "9c9b" both give Title, while "112" gives "unknown tag" because only "0112" is
    // stored.
    static const auto index = buildIndex(kTags);
    const auto found = index.constFind(tagHex.toCaseFolded());
    return found == index.constEnd() ? QStringLiteral("unknown tag") : QString::fromLatin1((*found)->name);
}

// Both outcomes set JType, so lastTypeName reflects the latest call only and must be read before
// the next LookUpType.
int IPTCpicture::LookUpType(const QString &typeHex)
{
    static const auto index = buildIndex(kTypes);
    const auto found = index.constFind(typeHex.toCaseFolded());
    if (found == index.constEnd()) {
        JType = QStringLiteral("UNKNOWN");
        // A size of 0 makes any count times the size come to 0 bytes.
        return 0;
    }
    JType = QString::fromLatin1((*found)->name);
    return (*found)->size;
}

QString IPTCpicture::LookupIPTCTag(const QString &datasetHex)
{
    // Unlike LookupTag, a miss gives an empty string, so callers can test isEmpty; "0f" or "0F"
    // gives Category.
    static const auto index = buildIndex(kDatasets);
    const auto found = index.constFind(datasetHex.toCaseFolded());
    return found == index.constEnd() ? QString() : QString::fromLatin1((*found)->name);
}
