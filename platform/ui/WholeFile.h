#pragma once
// Reading and writing files whole. Reading opens only regular files, so that a
// FIFO, a device or a folder put where a file is expected never blocks or floods
// the program, and it stops at a size limit, so that an endless or huge file is
// refused instead of filling the memory. Writing goes through QSaveFile so that
// a short write is never taken for a saved file.

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

// Why a file was not read.
enum class FileReadProblem {
    None,
    Unreadable, // missing, no permission, or a read error
    NotRegularFile, // a FIFO, socket, device or folder (symbolic links are followed)
    TooLarge, // more bytes than the reader's limit
};

// True when path names a regular file (after following symbolic links).
bool IsRegularFile(const QString &path);

// Opens path read-only into file when it is a regular file. A FIFO is opened
// without waiting for a writer and refused after the open, so nothing blocks.
FileReadProblem OpenRegularFile(QFile &file, const QString &path);

struct WholeFileRead {
    FileReadProblem problem = FileReadProblem::Unreadable;
    QByteArray bytes;
    bool ok() const { return problem == FileReadProblem::None; }
};

// The whole content of a regular file of at most maxBytes bytes.
WholeFileRead ReadWholeRegularFile(const QString &path, qint64 maxBytes);

// Writes all of bytes into the opened file and commits it over the target.
// QSaveFile::commit() alone reports success when its last flush falls short (a
// full disk): the flush is checked first. On failure the target is untouched.
bool WriteWholeAndCommit(QSaveFile &file, const QByteArray &bytes);

// Writes bytes as the whole content of path and replaces the file in one step,
// like QSaveFile (symbolic links followed, an existing file's permissions kept).
// QSaveFile names its own temporary "<name>.XXXXXX" where it needs one (over an
// existing file, or on a file system without unnamed files), which does not fit
// beside a long name: a name of over 100 bytes is written under a short name
// beside it and moved over it. On failure the target is untouched.
bool WriteWholeFile(const QString &path, const QByteArray &bytes);
