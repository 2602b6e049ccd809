#include "platform/picture/ColourMarks.h"
#include "platform/ui/WholeFile.h"

#include <QFile>
#include <QList>
#include <functional>
#include <optional>
#include <zlib.h>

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
        const std::optional<qint64> first = firstDirectory();
        if (!first)
            return false;
        const std::optional<qint64> exif = pointer(*first, 0x8769);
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

    // The ICC profile entry of the first directory (a TIFF file's picture).
    QByteArray iccProfile()
    {
        const std::optional<qint64> first = firstDirectory();
        if (!first)
            return QByteArray();
        const std::optional<Entry> icc = find(*first, 34675);
        if (!icc || (icc->type != kUndefined && icc->type != kByte) || icc->count <= 4
            || icc->count > quint32(kMaxIccProfileBytes))
            return QByteArray();
        return at(u32(icc->value.constData()), int(icc->count));
    }

private:
    static constexpr quint16 kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kUndefined = 7, kIfd = 13;
    // More entries than any directory holds: the directory is damaged.
    static constexpr int kMaxEntries = 1000;

    struct Entry {
        quint16 type = 0;
        quint32 count = 0;
        QByteArray value; // the entry's four value bytes, as stored
    };

    std::optional<qint64> firstDirectory()
    {
        const QByteArray head = at(0, 8);
        if (head.size() != 8)
            return std::nullopt;
        if (head.startsWith(QByteArray("II*\0", 4)))
            little = true;
        else if (head.startsWith(QByteArray("MM\0*", 4)))
            little = false;
        else
            return std::nullopt;
        return qint64(u32(head.constData() + 4));
    }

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

// The bodies of a JPEG's APPn segments of the given marker code that start with
// prefix (the prefix taken off), in file order, among the segments before the
// picture data; only the first such one when firstOnly. Empty when the
// segments before the picture data are damaged.
QList<QByteArray> jpegAppSegments(QFile &file, int marker, const QByteArray &prefix, bool firstOnly)
{
    QList<QByteArray> found;
    if (file.read(2) != QByteArray("\xFF\xD8", 2))
        return {};
    // Every segment before the picture data has a length; a camera writes a
    // handful, a large profile up to 255 more. Far more than that is a damaged file.
    for (int segments = 0; segments < 1024; ++segments) {
        char c = 0;
        if (!file.getChar(&c) || uchar(c) != 0xFF)
            return {};
        do {
            if (!file.getChar(&c))
                return {};
        } while (uchar(c) == 0xFF); // fill bytes before a marker
        const int code = uchar(c);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue; // markers without a segment
        if (code == 0xDA || code == 0xD9)
            return found; // the picture data: nothing of ours after it
        const QByteArray lengthBytes = file.read(2);
        if (lengthBytes.size() != 2)
            return {};
        const int length = (uchar(lengthBytes[0]) << 8 | uchar(lengthBytes[1])) - 2;
        if (length < 0)
            return {};
        if (code == marker && length >= prefix.size()) {
            const QByteArray body = file.read(length);
            if (body.size() != length)
                return {};
            if (!body.startsWith(prefix))
                continue; // another segment of the same code (XMP beside EXIF)
            found.append(body.mid(prefix.size()));
            if (firstOnly)
                return found;
            continue;
        }
        if (file.pos() + length > file.size() || !file.seek(file.pos() + length))
            return {};
    }
    return {};
}

// A profile too large for one segment is cut into numbered pieces (1 to 255),
// each saying how many there are. Joined only when every piece is there once.
QByteArray joinedIccPieces(const QList<QByteArray> &pieces)
{
    if (pieces.isEmpty())
        return QByteArray();
    const int count = pieces.size();
    QList<QByteArray> inOrder(count);
    for (const QByteArray &piece : pieces) {
        if (piece.size() < 2 || uchar(piece[1]) != count)
            return QByteArray();
        const int number = uchar(piece[0]);
        if (number < 1 || number > count || !inOrder[number - 1].isNull())
            return QByteArray();
        inOrder[number - 1] = piece.mid(2);
    }
    QByteArray profile;
    for (const QByteArray &piece : inOrder)
        profile += piece;
    return profile;
}

QByteArray jpegIccProfile(QFile &file)
{
    return joinedIccPieces(jpegAppSegments(file, 0xE2, QByteArray("ICC_PROFILE\0", 12), false));
}

// The TIFF block of a JPEG's EXIF segment (APP1 "Exif"); empty when there is none.
QByteArray jpegExifBlock(QFile &file)
{
    const QList<QByteArray> exif = jpegAppSegments(file, 0xE1, QByteArray("Exif\0\0", 6), true);
    return exif.isEmpty() ? QByteArray() : exif.first();
}

bool isTiffStart(const QByteArray &head)
{
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4);
}

BytesAt fileBytes(QFile &file)
{
    return [&file](qint64 offset, int n) {
        if (offset < 0 || n < 0 || offset + n > file.size() || !file.seek(offset))
            return QByteArray();
        return file.read(n);
    };
}

// The body of a PNG's chunk of the given type before its image data; nothing
// when there is none or the chunks before it are damaged.
std::optional<QByteArray> pngChunk(QFile &file, const QByteArray &wanted)
{
    if (file.read(8) != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return std::nullopt;
    // The chunks before the image data are few.
    for (int chunks = 0; chunks < 1000; ++chunks) {
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return std::nullopt;
        const qint64 length
            = qint64(uchar(head[0])) << 24 | uchar(head[1]) << 16 | uchar(head[2]) << 8 | uchar(head[3]);
        const QByteArray type = head.mid(4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (length > file.size() - file.pos() - 4) // the data, then its CRC
            return std::nullopt;
        if (type == wanted) {
            const QByteArray body = file.read(length);
            if (body.size() != length)
                return std::nullopt;
            return body;
        }
        if (!file.seek(file.pos() + length + 4))
            return std::nullopt;
    }
    return std::nullopt;
}

// A zlib stream inflated, refused when it would exceed limit bytes or is damaged.
QByteArray inflated(const QByteArray &deflated, int limit)
{
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return QByteArray();
    QByteArray out;
    char buffer[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
    zs.avail_in = uInt(deflated.size());
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof buffer) - zs.avail_out;
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, produced);
        if (status == Z_OK && produced == 0 && zs.avail_in == 0)
            status = Z_DATA_ERROR; // cut short: no more input and no end
    }
    inflateEnd(&zs);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray pngIccProfile(QFile &file)
{
    // The profile's name (1 to 79 bytes), a zero, the compression method (0:
    // zlib), then the compressed profile.
    const std::optional<QByteArray> body = pngChunk(file, "iCCP");
    if (!body)
        return QByteArray();
    const qsizetype nameEnd = body->indexOf('\0');
    if (nameEnd < 1 || nameEnd > 79 || body->size() < nameEnd + 2 || body->at(nameEnd + 1) != 0)
        return QByteArray();
    return inflated(body->mid(nameEnd + 2), kMaxIccProfileBytes);
}

QByteArray webpIccProfile(QFile &file)
{
    const QByteArray head = file.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8) != "WEBP")
        return QByteArray();
    // The profile comes before the picture data, among the first chunks.
    for (int chunks = 0; chunks < 100; ++chunks) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() != 8)
            return QByteArray();
        const auto b = reinterpret_cast<const uchar *>(chunk.constData() + 4);
        const qint64 length = qint64(b[0]) | qint64(b[1]) << 8 | qint64(b[2]) << 16 | qint64(b[3]) << 24;
        if (length > file.size() - file.pos())
            return QByteArray();
        if (chunk.startsWith("ICCP")) {
            if (length > kMaxIccProfileBytes)
                return QByteArray();
            const QByteArray profile = file.read(length);
            return profile.size() == length ? profile : QByteArray();
        }
        if (!file.seek(file.pos() + length + (length & 1))) // chunks are padded to even sizes
            return QByteArray();
    }
    return QByteArray();
}

} // namespace

bool ExifMarksAdobeRgb(const QString &path)
{
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return false;
    if (isTiffStart(file.peek(4))) // a TIFF file is itself the structure that holds the marks
        return TiffMarks(fileBytes(file)).adobeRgb();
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

QByteArray EmbeddedIccProfile(const QString &path, const QByteArray &format)
{
    QFile file;
    if (OpenRegularFile(file, path) != FileReadProblem::None)
        return QByteArray();
    QByteArray profile;
    if (format == "jpeg")
        profile = jpegIccProfile(file);
    else if (format == "png")
        profile = pngIccProfile(file);
    else if (format == "tiff" && isTiffStart(file.peek(4)))
        profile = TiffMarks(fileBytes(file)).iccProfile();
    else if (format == "webp")
        profile = webpIccProfile(file);
    return profile.size() <= kMaxIccProfileBytes ? profile : QByteArray();
}
