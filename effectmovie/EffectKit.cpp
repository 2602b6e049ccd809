// QTEffectKit: an effect description held in an atom container.

#include "Classes.h"

#include "platform/media/AtomContainer.h"

#include <cmath>
#include <limits>

namespace effectmovie {

using namespace media;

namespace {

// -1 is the Lasterror an Add method leaves when the object has no atom container; an Add that
// reaches the container overwrites it with the result of its own insertion.
constexpr std::int32_t kNoContainer = -1;
constexpr std::int32_t kParamErr = -50;

std::int32_t &handleOf(void *self) { return effectField(self, effectfield::Handle); }
std::int32_t &lasterrorOf(void *self) { return effectField(self, effectfield::Lasterror); }

// The Handle field is the container itself; 0 means that effectKitInit made none or that
// effectKitClose has already run.
QTAtomContainer container(void *self) { return static_cast<QTAtomContainer>(handleOf(self)); }

// Every Add method starts here: Lasterror -1, and false when there is no container.
bool begin(void *self)
{
    // Writing -1 first means a call that stops for lack of a container reports that, and not the
    // result of the previous call.
    lasterrorOf(self) = kNoContainer;
    return container(self) != 0;
}

// Most significant byte first: 2 becomes the bytes 00 00 00 02, which is the order the atom data
// are read back in Run.
void putBE32(char *out, std::uint32_t v)
{
    out[0] = static_cast<char>(v >> 24);
    out[1] = static_cast<char>(v >> 16);
    out[2] = static_cast<char>(v >> 8);
    out[3] = static_cast<char>(v);
}

// Inserts a leaf under the root: id 0 (a fresh id), before the siblings of its type.
void insertValue(void *self, const PluginString *id, const void *data, std::int32_t size)
{
    if (!begin(self))
        return;
    // Lasterror takes the insertion's own result. A size of 0 passes no data pointer, so an empty
    // string or an empty memory range gives a leaf with no data.
    lasterrorOf(self) = QTInsertChild(container(self), kParentAtomIsContainer, fourCharCode(id), 0, 1, size,
                                      size > 0 ? data : nullptr, nullptr);
}

} // namespace

std::uint32_t fourCharCode(const PluginString *id)
{
    QByteArray bytes;
    if (id) {
        // If the conversion yields nil, the raw bytes are used instead; a nil id gives four
        // blanks. For example, "ab" becomes 'a' 'b' ' ' ' ', that is 0x61622020, and any bytes
        // after the fourth are ignored.
        PluginString *converted = hostsvc::convertString(id, pluginabi::kEncodingMacRoman);
        bytes = converted ? stringBytes(converted) : stringBytes(id);
        // releaseString ignores nil, so a failed conversion needs no separate check here.
        hostsvc::releaseString(converted);
    }
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : std::uint8_t(' '));
    return code;
}

std::int32_t toFixed(float value)
{
    // The product is formed in double, so a float beyond the 32-bit range cannot overflow before
    // the clamps. For example, 1.5 gives 98304 and -0.75 gives -49152; 40000.0 gives 2621440000,
    // which clamps to INT32_MAX; NaN gives 0.
    const double scaled = std::trunc(static_cast<double>(value) * 65536.0);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

void effectKitInit(void *self)
{
    // The container is stored in Handle only after it is built; if creation fails, Handle keeps
    // its previous value. The two 'src ' atoms name the inputs "srca" and "srcb", which
    // buildInputMap in Run wires to source tracks A and B, and 'srcs' holds their count.
    try {
        QTAtomContainer c = 0;
        if (QTNewAtomContainer(&c) != 0 || c == 0)
            return;
        const std::uint32_t srcType = fourCC("src "), srcsType = fourCC("srcs");
        char two[4];
        putBE32(two, 2);
        QTInsertChild(c, kParentAtomIsContainer, srcType, 1, 0, 4, "srca", nullptr);
        QTInsertChild(c, kParentAtomIsContainer, srcType, 2, 0, 4, "srcb", nullptr);
        QTInsertChild(c, kParentAtomIsContainer, srcsType, 1, 0, 4, two, nullptr);
        handleOf(self) = static_cast<std::int32_t>(c);
    } catch (...) {
    }
}

void effectKitClose(void *self)
{
    // Without a container this does nothing, so a second close is harmless; Lasterror then keeps
    // its earlier value.
    const QTAtomContainer c = container(self);
    if (c == 0)
        return;
    const OSErr err = QTDisposeAtomContainer(c);
    handleOf(self) = 0;
    lasterrorOf(self) = err;
}

void addEffectID(void *self, const PluginString *id)
{
    try {
        if (!begin(self))
            return;
        char code[4];
        // Run reads the first 'what' atom and accepts it only if it holds exactly four bytes,
        // which this always stores.
        putBE32(code, fourCharCode(id));
        lasterrorOf(self) = QTInsertChild(container(self), kParentAtomIsContainer, fourCC("what"), 1, 0, 4, code,
                                          nullptr);
    } catch (...) {
    }
}

void addFixedFloatValue(void *self, const PluginString *id, float value)
{
    try {
        char data[4];
        // The cast keeps the two's-complement bits, so -1.0 is stored as FFFF0000.
        putBE32(data, static_cast<std::uint32_t>(toFixed(value)));
        insertValue(self, id, data, 4);
    } catch (...) {
    }
}

void addFixedFloatValueRange(void *self, const PluginString *id, float value1, float value2)
{
    try {
        if (!begin(self))
            return;
        const QTAtomContainer c = container(self);
        QTAtom parent = 0;
        // The named atom holds no data itself. Under it go a tween-type leaf and a 'data' leaf
        // with the start value and then the end value; for 0.0 and 1.0 that is 00000000 00010000.
        // Lasterror reports the parent's failure, or else the result of the 'data' leaf.
        const OSErr err = QTInsertChild(c, kParentAtomIsContainer, fourCharCode(id), 1, 0, 0, nullptr, &parent);
        if (err != 0) {
            lasterrorOf(self) = err;
            return;
        }
        char tween[4];
        putBE32(tween, 3); // fixed-point tween
        QTInsertChild(c, parent, fourCC("twnt"), 0, 1, 4, tween, nullptr);
        char data[8];
        putBE32(data, static_cast<std::uint32_t>(toFixed(value1)));
        putBE32(data + 4, static_cast<std::uint32_t>(toFixed(value2)));
        lasterrorOf(self) = QTInsertChild(c, parent, fourCC("data"), 0, 1, 8, data, nullptr);
    } catch (...) {
    }
}

void addInt32Value(void *self, const PluginString *id, std::int32_t value)
{
    try {
        char data[4];
        putBE32(data, static_cast<std::uint32_t>(value));
        insertValue(self, id, data, 4);
    } catch (...) {
    }
}

void addInt16Value(void *self, const PluginString *id, std::int32_t value)
{
    try {
        // Only the low 16 bits are kept, big-endian: 0x12345 is stored as 23 45. addInt8Value
        // likewise keeps the low byte, so 300 becomes 44.
        const char data[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
        insertValue(self, id, data, 2);
    } catch (...) {
    }
}

void addInt8Value(void *self, const PluginString *id, std::int32_t value)
{
    try {
        const char data = static_cast<char>(value);
        insertValue(self, id, &data, 1);
    } catch (...) {
    }
}

void addMemory(void *self, const PluginString *id, PluginRef block, std::int32_t offset, std::int32_t size)
{
    try {
        if (!begin(self))
            return;
        // The range must lie inside the block: a nil block or a range outside it is refused.
        const char *data = static_cast<const char *>(hostsvc::memoryBlockData(block));
        const std::int64_t blockSize = hostsvc::memoryBlockSize(block);
        if (!data || blockSize < 0 || offset < 0 || size < 0
            || static_cast<std::int64_t>(offset) + size > blockSize) {
            lasterrorOf(self) = kParamErr;
            return;
        }
        insertValue(self, id, data + offset, size);
    } catch (...) {
    }
}

void addString(void *self, const PluginString *id, const PluginString *value)
{
    try {
        // The value's raw bytes are stored without conversion, unlike the id; a nil value gives an
        // empty leaf.
        const QByteArray bytes = stringBytes(value);
        insertValue(self, id, bytes.constData(), static_cast<std::int32_t>(bytes.size()));
    } catch (...) {
    }
}

} // namespace effectmovie
