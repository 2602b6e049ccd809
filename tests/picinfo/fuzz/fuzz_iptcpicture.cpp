// libFuzzer target for the metadata reader: the full walk and the orientation
// walk over arbitrary bytes, and the value formatter over arbitrary entries.

#include "picinfo/reader/IPTCpicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    IPTCpicture full;
    full.ProcessHeaderData(bytes);
    IPTCpicture orientation;
    orientation.OrientationWalkData(bytes);

    // One entry straight into the formatter: type, tag, byte order, then the value.
    if (size >= 5) {
        IPTCpicture r;
        r.LookUpType(IPTCpicture::Hex2(0) + IPTCpicture::Hex2(data[0] % 14));
        QString type = r.lastTypeName();
        const QString tag = IPTCpicture::Hex2(data[1]) + IPTCpicture::Hex2(data[2]);
        QByteArray value = bytes.mid(4);
        r.FormatData(type, tag, data[3] & 1, value);
    }
    return 0;
}
