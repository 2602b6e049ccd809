#include "platform/picture/gate/GateChecks.h"
#include "platform/picture/gate/PictureGate.h"

#include <QBuffer>
#include <cstring>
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
    return width > 0 && height > 0 && qint64(width) * height <= kMaxPicturePixels;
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

bool critical(const QByteArray &type)
{
    return type[0] >= 'A' && type[0] <= 'Z';
}

} // namespace

bool pngChunksFit(QIODevice &in, qint64 start)
{
    Chunk chunk;
    quint32 width = 0, height = 0;
    for (qint64 pos = start + 8;; pos = chunk.next()) {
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

bool mngIsOneStill(QIODevice &in, QSize *frame)
{
    Chunk chunk;
    quint32 width = 0, height = 0;
    if (!chunkAt(in, 8, &chunk) || chunk.type != "MHDR" || !chunkSize(in, chunk, &width, &height)
        || !withinPixelLimit(width, height))
        return false;
    *frame = QSize(int(width), int(height));
    int images = 0;
    bool inImage = false;
    for (qint64 pos = chunk.next();; pos = chunk.next()) {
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
    // Every scan starts with the two bytes FF DA (a marker is never hidden in
    // scan data), so their count bounds the scans whatever else the file holds.
    qint64 scans = 0;
    bool endsWithFF = false;
    std::vector<char> block(256 * 1024);
    for (;;) {
        const qint64 got = in.read(block.data(), qint64(block.size()));
        if (got <= 0)
            return got == 0;
        const char *p = block.data(), *end = p + got;
        if (endsWithFF && uchar(*p) == 0xDA)
            ++scans;
        while ((p = static_cast<const char *>(std::memchr(p, 0xFF, size_t(end - p))))) {
            ++p;
            if (p < end && uchar(*p) == 0xDA)
                ++scans;
        }
        endsWithFF = uchar(end[-1]) == 0xFF;
        if (scans > most)
            return false;
    }
}

bool embeddedPicturesFit(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    for (qsizetype at = bytes.indexOf(kPngSignature); at >= 0; at = bytes.indexOf(kPngSignature, at + 1)) {
        if (!pngChunksFit(buffer, at))
            return false;
    }
    for (qsizetype at = bytes.indexOf(kMngSignature); at >= 0; at = bytes.indexOf(kMngSignature, at + 1)) {
        QBuffer mng;
        mng.setData(bytes.mid(at));
        QSize frame;
        if (!mng.open(QIODevice::ReadOnly) || !mngIsOneStill(mng, &frame))
            return false;
    }
    return true;
}

} // namespace picturegate
