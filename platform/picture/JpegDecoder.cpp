/*
 * Wraps one libjpeg decompression over a stdio file so that libjpeg's fatal errors jump back into
 * runOver, which destroys the decoder and reports false; RunJpegDecoder opens and closes the file
 * around it.
 */
#include "platform/picture/JpegDecoder.h"
#include "platform/ui/WholeFile.h"

#include <QFile>
#include <csetjmp>

namespace {

// The error manager is the first member, so the err pointer libjpeg keeps also reaches the jump
// buffer that jumpBack casts to.
struct JumpOnError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JumpOnError *>(cinfo->err)->jump, 1);
}

void keepQuiet(j_common_ptr) { }

bool runOver(std::FILE *file, const std::function<bool(jpeg_decompress_struct &)> &work)
{
    jpeg_decompress_struct cinfo {};
    JumpOnError errors {};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.output_message = keepQuiet;
    // Armed before the decoder is created, so an error raised in creation, in the source setup or
    // in work lands here and the decoder's pools are still freed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    const bool done = work(cinfo);
    jpeg_destroy_decompress(&cinfo);
    return done;
}

} // namespace

bool RunJpegDecoder(const QString &path, const std::function<bool(jpeg_decompress_struct &)> &work)
{
    if (!IsRegularFile(path))
        return false;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    const bool done = runOver(file, work);
    // The jump never leaves runOver, so the file is closed after an error too.
    std::fclose(file);
    return done;
}
