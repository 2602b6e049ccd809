/*
 * Reads only a JPEG's header through RunJpegDecoder and sums the block arrays libjpeg keeps whole
 * for the decode; the total stays 0 when the header is refused.
 */
#include "platform/picture/JpegDecodeMemory.h"
#include "platform/picture/JpegDecoder.h"

namespace {

qint64 roundedUp(qint64 value, qint64 unit)
{
    // Rounds up to a whole multiple: 13 blocks at sampling 2 gives (13 + 1) / 2 * 2 = 14.
    return (value + unit - 1) / unit * unit;
}

} // namespace

qint64 JpegCoefficientBytes(const QString &path)
{
    qint64 bytes = 0;
    RunJpegDecoder(path, [&bytes](jpeg_decompress_struct &cinfo) {
        // The header read stops at the first scan, with each component's
        // size in blocks worked out.
        if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
            return false;
        // A sequential file with all components in its first scan is decoded a row of blocks at a
        // time, so nothing is added.
        if (!cinfo.progressive_mode && cinfo.comps_in_scan >= cinfo.num_components)
            return true;
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info &component = cinfo.comp_info[c];
            bytes += roundedUp(component.width_in_blocks, component.h_samp_factor)
                * roundedUp(component.height_in_blocks, component.v_samp_factor) * qint64(sizeof(JBLOCK));
        }
        return true;
    });
    return bytes;
}
