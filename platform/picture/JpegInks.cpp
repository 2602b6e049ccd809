/*
 * Drives libjpeg over CMYK and YCCK JPEGs through RunJpegDecoder. decodeInks checks the header
 * and, when InkDecode holds a converter, decodes at a reduced scale into CMYK rows that the
 * converter turns into RGB32 rows of the job's image. JpegHoldsInks runs it without a converter,
 * so only the header check counts; DecodeJpegInks supplies the wanted size and converter, then
 * scales the decoded image smoothly when it is not exactly that size.
 */
#include "platform/picture/JpegInks.h"
#include "platform/picture/JpegDecoder.h"
#include "platform/picture/PictureFiles.h"

namespace {

struct InkDecode {
    QSize wanted;
    const InkConverter *convert = nullptr; // none: the header alone is read
    QImage image; // as decoded, before any scaling to wanted
};

// The largest scale denominator whose output still covers wanted.
unsigned int scaleFor(const jpeg_decompress_struct &cinfo, const QSize &wanted)
{
    // Tries 8, 4 and 2 in turn: a 1000 x 600 picture wanted at 200 x 100 gives 125 x 75 at 8, too
    // small, then 250 x 150 at 4, which is returned.
    for (unsigned int denom = 8; denom > 1; denom /= 2) {
        const long width = (long(cinfo.image_width) + denom - 1) / denom;
        const long height = (long(cinfo.image_height) + denom - 1) / denom;
        if (width >= wanted.width() && height >= wanted.height())
            return denom;
    }
    return 1;
}

// Runs libjpeg over the file. Nothing here owns memory beyond libjpeg's own
// pools, so an error's jump back skips no destructor.
bool decodeInks(jpeg_decompress_struct *cinfo, InkDecode *job)
{
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK
        || (cinfo->jpeg_color_space != JCS_CMYK && cinfo->jpeg_color_space != JCS_YCCK))
        return false;
    if (!job->convert)
        return true;
    // An Adobe APP14 marker means the ink numbers are stored inverted; each row is flipped back
    // before it reaches the converter.
    const bool inverted = cinfo->saw_Adobe_marker;
    // Asking for CMYK output has libjpeg turn YCCK into CMYK itself.
    cinfo->out_color_space = JCS_CMYK;
    cinfo->scale_num = 1;
    cinfo->scale_denom = scaleFor(*cinfo, job->wanted);
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4
        || qint64(cinfo->output_width) * cinfo->output_height > kMaxPicturePixels)
        return false;
    const int width = int(cinfo->output_width);
    job->image = QImage(width, int(cinfo->output_height), QImage::Format_RGB32);
    if (job->image.isNull())
        return false;
    // The row buffer lives in libjpeg's image pool and is freed with the decoder, so an error's
    // jump leaves nothing behind.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, JDIMENSION(4 * width), 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            break;
        if (inverted)
            for (int i = 0; i < 4 * width; ++i)
                row[0][i] = JSAMPLE(255 - row[0][i]);
        if (!(*job->convert)(row[0], reinterpret_cast<QRgb *>(job->image.scanLine(y)), width))
            return false;
    }
    // A decode that stopped short of the last row is not finished and counts as a failure;
    // RunJpegDecoder still destroys the decoder.
    const bool whole = cinfo->output_scanline == cinfo->output_height;
    if (whole)
        jpeg_finish_decompress(cinfo);
    return whole;
}

bool runDecoder(const QString &path, InkDecode &job)
{
    return RunJpegDecoder(path, [&job](jpeg_decompress_struct &cinfo) { return decodeInks(&cinfo, &job); });
}

} // namespace

bool JpegHoldsInks(const QString &path)
{
    InkDecode job;
    return runDecoder(path, job);
}

QImage DecodeJpegInks(const QString &path, const QSize &size, const InkConverter &convert)
{
    if (size.isEmpty() || !convert)
        return QImage();
    InkDecode job;
    job.wanted = size;
    job.convert = &convert;
    if (!runDecoder(path, job) || job.image.isNull())
        return QImage();
    if (job.image.size() == size)
        return std::move(job.image);
    return job.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
