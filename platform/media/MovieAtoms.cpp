/*
 * Big-endian atom writing and bounds-checked reading. Writer::begin records where an atom starts
 * and writes a placeholder size, and end patches the size of the most recently opened atom, so
 * begin and end calls must pair up in nesting order. Reader keeps a position and a good flag. Once
 * any read fails, every later read returns 0 or empty and nextAtom stops. Nested atoms are read
 * through child readers over their bodies.
 */
#include "platform/media/MovieAtoms.h"

namespace media::atoms {

void Writer::u16(std::uint16_t v)
{
    u8(std::uint8_t(v >> 8));
    u8(std::uint8_t(v));
}

void Writer::u32(std::uint32_t v)
{
    u16(std::uint16_t(v >> 16));
    u16(std::uint16_t(v));
}

void Writer::u64(std::uint64_t v)
{
    u32(std::uint32_t(v >> 32));
    u32(std::uint32_t(v));
}

void Writer::pascal(const QByteArray &text, int fieldSize)
{
    // The text is cut to fieldSize - 1 bytes and the rest of the field is zero-filled. Example:
    // "abc" in a 32-byte field writes the length 3, the three bytes, then 28 zeros.
    const int length = int(std::min<qsizetype>(text.size(), fieldSize - 1));
    u8(std::uint8_t(length));
    bytes.append(text.constData(), length);
    zeros(fieldSize - 1 - length);
}

void Writer::begin(OSType atomType)
{
    open.push_back(bytes.size());
    u32(0);
    type(atomType);
}

void Writer::beginFull(OSType atomType, std::uint8_t version, std::uint32_t flags)
{
    begin(atomType);
    u32((std::uint32_t(version) << 24) | (flags & 0xFFFFFF));
}

void Writer::end()
{
    if (open.empty())
        return;
    const qsizetype start = open.back();
    open.pop_back();
    // The size covers the 8-byte header (and the version word of a full atom) plus everything
    // written since begin.
    const std::uint32_t size = std::uint32_t(bytes.size() - start);
    bytes[start] = char(size >> 24);
    bytes[start + 1] = char(size >> 16);
    bytes[start + 2] = char(size >> 8);
    bytes[start + 3] = char(size);
}

bool Reader::need(qsizetype count)
{
    // A failure is sticky and also moves the position to the end, so atEnd() then holds.
    if (!good || count < 0 || count > n - pos) {
        good = false;
        pos = n;
        return false;
    }
    return true;
}

std::uint8_t Reader::u8()
{
    if (!need(1))
        return 0;
    return std::uint8_t(p[pos++]);
}

std::uint16_t Reader::u16()
{
    if (!need(2))
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(p + pos);
    pos += 2;
    return std::uint16_t((b[0] << 8) | b[1]);
}

std::uint32_t Reader::u32()
{
    if (!need(4))
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(p + pos);
    pos += 4;
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint64_t Reader::u64()
{
    const std::uint64_t high = u32();
    return (high << 32) | u32();
}

QByteArray Reader::bytes(qsizetype count)
{
    if (!need(count))
        return {};
    QByteArray out(p + pos, count);
    pos += count;
    return out;
}

QByteArray Reader::pascal(int fieldSize)
{
    if (!need(fieldSize) || fieldSize < 1)
        return {};
    // The stored length is capped by the field, and the whole field is consumed whatever the
    // length.
    const int length = std::min<int>(std::uint8_t(p[pos]), fieldSize - 1);
    QByteArray out(p + pos + 1, length);
    pos += fieldSize;
    return out;
}

void Reader::skip(qsizetype count)
{
    if (need(count))
        pos += count;
}

bool Reader::nextAtom(OSType *atomType, Reader *body)
{
    if (!good || remaining() < 8)
        return false;
    const qsizetype start = pos;
    std::uint64_t size = u32();
    const OSType t = u32();
    qsizetype header = 8;
    // Size 1 means a 64-bit size follows the type; size 0 means the atom runs to the end of the
    // enclosing span.
    if (size == 1) {
        size = u64();
        header = 16;
    } else if (size == 0) {
        size = std::uint64_t(n - start); // to the end of the parent
    }
    // The size must cover its own header and fit in the span from the atom's start; otherwise this
    // reader fails for good.
    if (!good || size < std::uint64_t(header) || size > std::uint64_t(n - start)) {
        good = false;
        pos = n;
        return false;
    }
    *atomType = t;
    *body = Reader(p + start + header, qsizetype(size) - header);
    pos = start + qsizetype(size);
    return true;
}

bool findChild(Reader parent, OSType atomType, Reader *body)
{
    OSType t = 0;
    Reader child;
    // parent is passed by value, so the caller's reader keeps its position.
    while (parent.nextAtom(&t, &child)) {
        if (t == atomType) {
            *body = child;
            return true;
        }
    }
    *body = Reader();
    return false;
}

} // namespace media::atoms
