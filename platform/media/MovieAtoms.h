#pragma once
// Inside the engine: big-endian byte building and bounds-checked reading for the
// atoms of movie files.

#include "platform/media/MediaTypes.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace media::atoms {

// Builds atoms into a byte array; begin()/end() nest and patch the sizes.
class Writer {
public:
    void u8(std::uint8_t v) { bytes.append(char(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i16(std::int16_t v) { u16(std::uint16_t(v)); }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void type(OSType t) { u32(t); }
    void raw(const QByteArray &data) { bytes.append(data); }
    void zeros(int count) { bytes.append(count, '\0'); }
    // A Pascal string in a field of fieldSize bytes (length byte included).
    void pascal(const QByteArray &text, int fieldSize);

    void begin(OSType atomType);
    void end();
    // A full atom header: version and 24-bit flags after the type.
    void beginFull(OSType atomType, std::uint8_t version, std::uint32_t flags);

    const QByteArray &data() const { return bytes; }
    qsizetype size() const { return bytes.size(); }

private:
    QByteArray bytes;
    std::vector<qsizetype> open;
};

// Reads big-endian values from a span; any read past the end sets a failure flag and
// yields 0 instead of touching memory outside the span.
class Reader {
public:
    Reader() = default;
    Reader(const char *data, qsizetype size) : p(data), n(size) {}
    explicit Reader(const QByteArray &a) : p(a.constData()), n(a.size()) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int16_t i16() { return std::int16_t(u16()); }
    std::int32_t i32() { return std::int32_t(u32()); }
    QByteArray bytes(qsizetype count);
    QByteArray pascal(int fieldSize);
    void skip(qsizetype count);

    qsizetype remaining() const { return n - pos; }
    qsizetype position() const { return pos; }
    bool ok() const { return good; }
    bool atEnd() const { return pos >= n; }

    // The next child atom: its type and a reader over its body. False at the end or
    // when the atom's size is malformed (then ok() is false).
    bool nextAtom(OSType *atomType, Reader *body);

private:
    bool need(qsizetype count);
    const char *p = nullptr;
    qsizetype n = 0;
    qsizetype pos = 0;
    bool good = true;
};

// Finds the first child atom of a type; an empty reader (and false) when there is none.
bool findChild(Reader parent, OSType atomType, Reader *body);

} // namespace media::atoms
