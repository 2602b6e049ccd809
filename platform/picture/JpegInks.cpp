#include "platform/picture/JpegInks.h"
#include "platform/picture/PictureFiles.h"
#include "platform/ui/WholeFile.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// libjpeg ends the process on an error unless told otherwise: its errors jump
// back to the decode call, its warnings (a file cut short) are kept quiet.
struct JumpOnError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JumpOnError *>(cinfo->err)->jump, 1);
}

void keepQuiet(j_common_ptr) { }

struct InkDecode {
    QSize wanted;
    const InkConverter *convert = nullptr; // none: the header alone is read
    QImage image; // as decoded, before any scaling to wanted
};

// The largest scale denominator whose output still covers wanted.
unsigned int scaleFor(const jpeg_decompress_struct &cinfo, const QSize &wanted)
{
    for (unsigned int denom = 8; denom > 1; denom /= 2) {
        const long width = (long(cinfo.image_width) + denom - 1) / denom;
        const long height = (long(cinfo.image_height) + denom - 1) / denom;
        if (width >= wanted.width() && height >= wanted.height())
            return denom;
    }
    return 1;
}

// Runs libjpeg over the opened file. Nothing here owns memory beyond libjpeg's
// own pools, so an error's jump back skips no destructor.
bool decodeInks(std::FILE *file, jpeg_decompress_struct *cinfo, JumpOnError *errors, InkDecode *job)
{
    cinfo->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = jumpBack;
    errors->manager.output_message = keepQuiet;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, file);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK
        || (cinfo->jpeg_color_space != JCS_CMYK && cinfo->jpeg_color_space != JCS_YCCK)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (!job->convert) {
        jpeg_destroy_decompress(cinfo);
        return true;
    }
    const bool inverted = cinfo->saw_Adobe_marker;
    cinfo->out_color_space = JCS_CMYK;
    cinfo->scale_num = 1;
    cinfo->scale_denom = scaleFor(*cinfo, job->wanted);
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4
        || qint64(cinfo->output_width) * cinfo->output_height > kMaxPicturePixels) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    const int width = int(cinfo->output_width);
    job->image = QImage(width, int(cinfo->output_height), QImage::Format_RGB32);
    if (job->image.isNull()) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, JDIMENSION(4 * width), 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            break;
        if (inverted)
            for (int i = 0; i < 4 * width; ++i)
                row[0][i] = JSAMPLE(255 - row[0][i]);
        if (!(*job->convert)(row[0], reinterpret_cast<QRgb *>(job->image.scanLine(y)), width)) {
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    const bool whole = cinfo->output_scanline == cinfo->output_height;
    if (whole)
        jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return whole;
}

} // namespace

namespace {

bool runDecoder(const QString &path, InkDecode &job)
{
    if (!IsRegularFile(path))
        return false;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct cinfo {};
    JumpOnError errors {};
    const bool done = decodeInks(file, &cinfo, &errors, &job);
    std::fclose(file);
    return done;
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
