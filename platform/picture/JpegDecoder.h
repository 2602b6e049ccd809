#pragma once
// The one place where libjpeg is driven directly: its errors, which would end
// the process, become a false result here.

#include <QString>
#include <cstdio>
#include <functional>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

// Opens the regular file at path and runs work over a decoder reading it.
// False when the file does not open, when work gives false, or when libjpeg
// meets an error (its warnings, such as a file cut short, are kept quiet). An
// error jumps back over work: it must own nothing beyond libjpeg's own pools.
// The decoder is destroyed afterwards, freeing those.
bool RunJpegDecoder(const QString &path, const std::function<bool(jpeg_decompress_struct &)> &work);
