#include "platform/picture/gate/ByteStream.h"
#include "platform/picture/gate/GateChecks.h"
#include "platform/picture/gate/PictureGate.h"

#include <QBuffer>
#include <vector>

namespace picturegate {
namespace {

// A JPEG may take this many passes over a picture of the largest size (more over
// a smaller one), and never more scans than this: ordinary progressive files
// have about ten.
constexpr qint64 kMaxScanPasses = 32;
constexpr qint64 kMaxScans = 1000;

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);
const QByteArray kMngSignature("\x8AMNG\r\n\x1A\n", 8);

// PNG and MNG keep lengths below 2^31; libpng refuses anything above.
constexpr quint32 kMaxChunkLength = 0x7FFFFFFF;

quint32 bigEndian32(const char *p)
{
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8)
        | quint32(uchar(p[3]));
}

bool readAt(QIODevice &in, qint64 pos, char *out, qint64 count)
{
    return in.seek(pos) && in.read(out, count) == count;
}

bool withinPixelLimit(quint32 width, quint32 height)
{
    // Unsigned: two 32-bit sides may multiply past what a signed 64-bit number holds.
    return width > 0 && height > 0 && quint64(width) * height <= quint64(kMaxPicturePixels);
}

// One chunk of a PNG or MNG stream: its length, type and where it starts.
struct Chunk {
    qint64 pos = 0;
    quint32 length = 0;
    QByteArray type;
    qint64 next() const { return pos + 12 + length; }
};

// The chunk at pos when all of it lies within the device.
bool chunkAt(QIODevice &in, qint64 pos, Chunk *chunk)
{
    char head[8];
    if (!readAt(in, pos, head, 8))
        return false;
    chunk->pos = pos;
    chunk->length = bigEndian32(head);
    chunk->type = QByteArray(head + 4, 4);
    return chunk->length <= kMaxChunkLength && chunk->next() <= in.size();
}

// Width and height at the start of a chunk's data (IHDR, MHDR).
bool chunkSize(QIODevice &in, const Chunk &chunk, quint32 *width, quint32 *height)
{
    char data[8];
    if (chunk.length < 8 || !readAt(in, chunk.pos + 8, data, 8))
        return false;
    *width = bigEndian32(data);
    *height = bigEndian32(data + 4);
    return true;
}

// Markers whose segment the decoder steps over by its length. Any other (stuffed
// bytes, restart markers, codes it does not know) is searched past byte by byte,
// so no marker it could meet after them is missed.
bool hasLength(int code)
{
    return (code >= 0xC0 && code <= 0xCF && code != 0xC8) || (code >= 0xDA && code <= 0xDD)
        || (code >= 0xE0 && code <= 0xEF) || code == 0xFE;
}

// What a stream asks for after its last frame: to keep it, clear it or go back
// to the first (0, 1, 2), or to play the whole again (3), refused with the loops.
bool endsWithoutRepeating(QIODevice &in, const Chunk &term)
{
    char action = 0;
    return term.length >= 1 && readAt(in, term.pos + 8, &action, 1) && uchar(action) <= 2;
}

// The bits of WalkMarks: one for a PNG's walk, four for an MNG's (one per count
// of pictures begun and whether one is open).
constexpr quint8 kPngWalk = 1;
constexpr quint8 kMngWalk = 2;

// True when a walk of this kind has gone on from pos before; marks it otherwise.
bool alreadyWalked(WalkMarks *walked, qint64 pos, quint8 kind)
{
    if (!walked || pos < 0 || pos >= qint64(walked->size()))
        return false;
    quint8 &mark = (*walked)[size_t(pos)];
    const bool seen = mark & kind;
    mark |= kind;
    return seen;
}

bool critical(const QByteArray &type)
{
    return type[0] >= 'A' && type[0] <= 'Z';
}

} // namespace

bool pngChunksFit(QIODevice &in, qint64 start, WalkMarks *walked)
{
    Chunk chunk;
    quint32 width = 0, height = 0;
    for (qint64 pos = start + 8;; pos = chunk.next()) {
        if (alreadyWalked(walked, pos, kPngWalk))
            return true;
        if (!chunkAt(in, pos, &chunk))
            return false; // a claim beyond the end, or a stream cut short: no whole picture either way
        if (chunk.type == "IEND")
            return true;
        // Checked here too for a PNG inside an icon file, whose size Qt does not tell.
        if (chunk.type == "IHDR"
            && (!chunkSize(in, chunk, &width, &height) || !withinPixelLimit(width, height)))
            return false;
    }
}

bool mngIsOneStill(QIODevice &in, qint64 start, QSize *frame, WalkMarks *walked)
{
    Chunk chunk;
    quint32 width = 0, height = 0;
    if (!chunkAt(in, start + 8, &chunk) || chunk.type != "MHDR" || !chunkSize(in, chunk, &width, &height)
        || !withinPixelLimit(width, height))
        return false;
    *frame = QSize(int(width), int(height));
    int images = 0;
    bool inImage = false;
    for (qint64 pos = chunk.next();; pos = chunk.next()) {
        // Where the walk goes from here depends on the chunk and on these two.
        if (alreadyWalked(walked, pos, kMngWalk << (2 * images + int(inImage))))
            return true;
        if (!chunkAt(in, pos, &chunk))
            return false;
        const QByteArray &type = chunk.type;
        if (type == "MEND")
            return images == 1 && !inImage;
        if (type == "IHDR") {
            if (inImage || ++images > 1 || !chunkSize(in, chunk, &width, &height)
                || !withinPixelLimit(width, height))
                return false;
            inImage = true;
        } else if (type == "IEND") {
            if (!inImage)
                return false;
            inImage = false;
        } else if (type == "PLTE" || type == "IDAT") {
            if (!inImage)
                return false;
        } else if (type == "TERM") {
            if (!endsWithoutRepeating(in, chunk))
                return false;
        } else if (critical(type) && type != "BACK" && type != "FRAM" && type != "DEFI") {
            // Loops, repeats, copies, magnification, deltas: the work they make
            // is not bounded by what the file holds.
            return false;
        }
    }
}

bool jpegScansBounded(QIODevice &in, qint64 pixels)
{
    if (pixels <= 0)
        return true; // no size: the decoder stops at the header
    const qint64 most = std::min(kMaxScans, kMaxScanPasses * kMaxPicturePixels / pixels);
    if (!in.seek(0))
        return false;
    ByteStream bytes(in);
    if (bytes.next() != 0xFF || bytes.next() != 0xD8)
        return true; // the decoder reads no further
    // The markers as the decoder meets them, up to the end marker (whatever
    // follows it, a phone's movie or padding, is never read): a segment with a
    // length is stepped over by it (an EXIF thumbnail's markers stay inside), and
    // anything else (scan data, stray bytes) is searched for the next marker, a
    // 0xFF byte followed by neither 0x00 (a stuffed data byte) nor another 0xFF.
    qint64 scans = 0;
    for (;;) {
        if (!bytes.seekFF())
            return true; // the decoder takes the end of the file for the end marker
        bytes.next();
        int code;
        do
            code = bytes.next();
        while (code == 0xFF);
        if (code == 0xD9 || code < 0)
            return true;
        if (code == 0xDA && ++scans > most)
            return false;
        if (hasLength(code)) {
            const int hi = bytes.next(), lo = bytes.next();
            if (lo < 0 || !bytes.skip(((hi << 8) | lo) - 2))
                return true;
        }
    }
}

bool embeddedPicturesFit(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // Signatures may share their chunks (thousands of them ahead of one end):
    // each chunk is stepped over once whatever the number of walks through it.
    WalkMarks walked(size_t(bytes.size()), 0);
    for (qsizetype at = bytes.indexOf(kPngSignature); at >= 0; at = bytes.indexOf(kPngSignature, at + 1)) {
        if (!pngChunksFit(buffer, at, &walked))
            return false;
    }
    for (qsizetype at = bytes.indexOf(kMngSignature); at >= 0; at = bytes.indexOf(kMngSignature, at + 1)) {
        QSize frame;
        if (!mngIsOneStill(buffer, at, &frame, &walked))
            return false;
    }
    return true;
}

} // namespace picturegate
