#pragma once
// A look at a shared library file before it is loaded. The loader maps the
// file's loadable segments as they are described; a file cut short (a partial
// copy) maps past its end, and the first touch of such a page kills the process
// with a bus error. Checking the description against the file's size first
// turns that into a reported failure.

#include <QString>

namespace pluginhost {

// Why the library file cannot be loaded safely ("the file cannot be read" for
// anything but a readable regular file); empty when every loadable
// segment lies inside the file. Files that are not ELF files of this platform's
// class are left to the loader to refuse.
QString LibraryFileProblem(const QString &path);

} // namespace pluginhost
