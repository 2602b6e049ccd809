#include "platform/picture/PictureColour.h"
#include "platform/ui/WholeFile.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <functional>
#include <optional>

namespace {

// Reads n bytes at offset from the start of a TIFF structure; an empty array
// when they are not all there.
using BytesAt = std::function<QByteArray(qint64 offset, int n)>;

// The few steps through a TIFF structure (a TIFF file, or the EXIF block of a
// JPEG) that lead to its colour marks: the first directory, its EXIF
// directory, and that one's interoperability directory. Every count and offset
// is checked against what is there; nothing is followed twice.
class TiffMarks {
public:
    explicit TiffMarks(BytesAt bytesAt)
        : at(std::move(bytesAt))
    {
    }

    bool adobeRgb()
    {
        const QByteArray head = at(0, 8);
        if (head.size() != 8)
            return false;
        if (head.startsWith(QByteArray("II*\0", 4)))
            little = true;
        else if (head.startsWith(QByteArray("MM\0*", 4)))
            little = false;
        else
            return false;
        const std::optional<qint64> exif = pointer(u32(head.constData() + 4), 0x8769);
        if (!exif)
            return false;
        const std::optional<Entry> space = find(*exif, 0xA001);
        if (!space || space->count < 1)
            return false;
        const quint32 value = space->type == kShort ? u16(space->value.constData())
            : space->type == kLong                  ? u32(space->value.constData())
                                                    : 0;
        if (value != 0xFFFF) // uncalibrated: the interoperability index says which space
            return false;
        const std::optional<qint64> interop = pointer(*exif, 0xA005);
        if (!interop)
            return false;
        const std::optional<Entry> index = find(*interop, 0x0001);
        if (!index || (index->type != kAscii && index->type != kUndefined) || index->count < 3)
            return false;
        const QByteArray text = index->count <= 4 ? index->value : at(u32(index->value.constData()), 3);
        return text.startsWith("R03");
    }

private:
    static constexpr quint16 kAscii = 2, kShort = 3, kLong = 4, kUndefined = 7, kIfd = 13;
    // More entries than any directory holds: the directory is damaged.
    static constexpr int kMaxEntries = 1000;

    struct Entry {
        quint16 type = 0;
        quint32 count = 0;
        QByteArray value; // the entry's four value bytes, as stored
    };

    quint16 u16(const char *p) const
    {
        const auto b = reinterpret_cast<const uchar *>(p);
        return little ? quint16(b[0] | b[1] << 8) : quint16(b[0] << 8 | b[1]);
    }

    quint32 u32(const char *p) const
    {
        const auto b = reinterpret_cast<const uchar *>(p);
        return little ? quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24
                      : quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }

    std::optional<Entry> find(qint64 directory, quint16 tag) const
    {
        const QByteArray countBytes = at(directory, 2);
        if (countBytes.size() != 2)
            return std::nullopt;
        const int count = u16(countBytes.constData());
        if (count < 1 || count > kMaxEntries)
            return std::nullopt;
        const QByteArray entries = at(directory + 2, 12 * count);
        if (entries.size() != 12 * count)
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            const char *e = entries.constData() + 12 * i;
            if (u16(e) == tag)
                return Entry { u16(e + 2), u32(e + 4), QByteArray(e + 8, 4) };
        }
        return std::nullopt;
    }

    // The offset of the sub-directory an entry points to.
    std::optional<qint64> pointer(qint64 directory, quint16 tag) const
    {
        const std::optional<Entry> e = find(directory, tag);
        if (!e || (e->type != kLong && e->type != kIfd) || e->count != 1)
            return std::nullopt;
        return qint64(u32(e->value.constData()));
    }

    BytesAt at;
    bool little = true;
};

// The TIFF block of a JPEG's EXIF segment (APP1 "Exif"), looked for among the
// segments before the picture data; empty when there is none.
QByteArray jpegExifBlock(QFile &file)
{
    if (file.read(2) != QByteArray("\xFF\xD8", 2))
        return QByteArray();
    // Every segment before the picture data has a length; a camera writes a
    // handful. Far more than that is a damaged file.
    for (int segments = 0; segments < 256; ++segments) {
        char c = 0;
        if (!file.getChar(&c) || uchar(c) != 0xFF)
            return QByteArray();
        do {
            if (!file.getChar(&c))
                return QByteArray();
        } while (uchar(c) == 0xFF); // fill bytes before a marker
        const int code = uchar(c);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue; // markers without a segment
        if (code == 0xDA || code == 0xD9)
            return QByteArray(); // the picture data: no EXIF before it
        const QByteArray lengthBytes = file.read(2);
        if (lengthBytes.size() != 2)
            return QByteArray();
        const int length = (uchar(lengthBytes[0]) << 8 | uchar(lengthBytes[1])) - 2;
        if (length < 0)
            return QByteArray();
        if (code == 0xE1 && length >= 6) {
            const QByteArray body = file.read(length);
            if (body.size() != length)
                return QByteArray();
            if (body.startsWith(QByteArray("Exif\0\0", 6)))
                return body.mid(6);
            continue; // another APP1 (XMP)
        }
        if (file.pos() + length > file.size() || !file.seek(file.pos() + length))
            return QByteArray();
    }
    return QByteArray();
}

bool isTiffStart(const QByteArray &head)
{
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4);
}

// True when a transform from cs to sRGB leaves 8-bit numbers as they are: the
// colour space is sRGB, or a profile of sRGB that the decoder did not name so.
// Each primary's and the grey ramp, and a lattice of mixed colours, are tried.
bool drawsAsSRgb(const QColorSpace &cs)
{
    if (cs == QColorSpace::SRgb)
        return true;
    const QColorTransform toSRgb = cs.transformationToColorSpace(QColorSpace::SRgb);
    for (int v = 0; v < 256; ++v) {
        for (const QRgb c : { qRgb(v, 0, 0), qRgb(0, v, 0), qRgb(0, 0, v), qRgb(v, v, v) })
            if (toSRgb.map(c) != c)
                return false;
    }
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                if (toSRgb.map(qRgb(r, g, b)) != qRgb(r, g, b))
                    return false;
    return true;
}

// img's numbers taken as numbers of from, brought to sRGB in place. Formats the
// colour transform does not work on directly are first made 32-bit, as every
// picture becomes anyway. Null when no memory was left for the picture.
QImage convertedToSRgb(QImage img, const QColorSpace &from)
{
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        break;
    default: {
        const QImage::Format wide = img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        img = std::move(img).convertToFormat(wide);
        break;
    }
    }
    if (img.isNull())
        return img;
    img.setColorSpace(from);
    img.convertToColorSpace(QColorSpace::SRgb);
    return img;
}

} // namespace

bool ExifMarksAdobeRgb(const QString &path)
{
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return false;
    const QByteArray head = file.peek(4);
    if (isTiffStart(head)) {
        // A TIFF file is itself the structure that holds the marks.
        return TiffMarks([&file](qint64 offset, int n) {
            if (offset < 0 || n < 0 || offset + n > file.size() || !file.seek(offset))
                return QByteArray();
            return file.read(n);
        }).adobeRgb();
    }
    const QByteArray block = jpegExifBlock(file);
    if (block.isEmpty())
        return false;
    return TiffMarks([&block](qint64 offset, int n) {
        if (offset < 0 || n < 0 || offset + n > block.size())
            return QByteArray();
        return block.mid(offset, n);
    }).adobeRgb();
}

bool PngHoldsIccProfile(const QString &path)
{
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return false;
    if (file.read(8) != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return false;
    // The profile comes before the image data; the chunks before it are few.
    for (int chunks = 0; chunks < 1000; ++chunks) {
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        const qint64 length
            = qint64(uchar(head[0])) << 24 | uchar(head[1]) << 16 | uchar(head[2]) << 8 | uchar(head[3]);
        const QByteArray type = head.mid(4);
        if (type == "iCCP")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        const qint64 next = file.pos() + length + 4; // the data, then its CRC
        if (next > file.size() || !file.seek(next))
            return false;
    }
    return false;
}

QImage InSRgb(QImage img, const QString &path, const QByteArray &format)
{
    if (img.isNull())
        return img;
    QColorSpace from = img.colorSpace();
    // A PNG's gamma and chromaticity chunks alone are the file's hint at sRGB
    // written by tools that have no profile at hand: drawn as they always were.
    if (from.isValid() && format == "png" && !PngHoldsIccProfile(path))
        return img;
    if (!from.isValid()) {
        if ((format == "jpeg" || format == "tiff") && ExifMarksAdobeRgb(path))
            from = QColorSpace(QColorSpace::AdobeRgb);
        else
            return img;
    }
    if (drawsAsSRgb(from))
        return img;
    return convertedToSRgb(std::move(img), from);
}
