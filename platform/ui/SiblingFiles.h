#pragma once
// Names of the temporary files written beside a file before they are moved over
// it. A file system takes names of up to 255 bytes, so a temporary named after
// the whole file name plus something more would not fit beside a long name:
// temporary names carry only the start of the file's name and stay short
// whatever its length.

#include <QString>

namespace ui {

// The longest start of name whose bytes on disk (UTF-8) number at most
// maxBytes, cut between characters, never inside one.
QString LeadingNamePart(const QString &name, int maxBytes);

// A path for a new hidden file in the folder of `file`, naming no file yet:
// ".<start of the name>.<random>.part", at most 83 bytes, carrying the whole
// name when it has at most 64 bytes.
QString SiblingTemporaryPath(const QString &file);

} // namespace ui
