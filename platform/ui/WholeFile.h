#pragma once
// Writing a file through QSaveFile so that a short write is never taken for a
// saved file.

#include <QByteArray>
#include <QSaveFile>

// Writes all of bytes into the opened file and commits it over the target.
// QSaveFile::commit() alone reports success when its last flush falls short (a
// full disk): the flush is checked first. On failure the target is untouched.
bool WriteWholeAndCommit(QSaveFile &file, const QByteArray &bytes);
