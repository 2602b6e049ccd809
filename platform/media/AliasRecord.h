#pragma once
// Inside the engine: the alias record of an 'alis' data reference. It holds the file
// name, the levels between the movie's folder and the file (so that readers can find
// the file relative to the movie), the absolute path with ':' separators, and the
// POSIX path in full (the path this engine reads back).

#include <QByteArray>
#include <QString>

namespace media::alias {

// The record for a file referred to from a movie file at moviePath.
QByteArray build(const QString &targetPath, const QString &moviePath);

// The file a record names: its POSIX path, else its absolute path. When that file is
// missing but one lies at the same place relative to the movie's folder (the movie and
// its media moved together), that one. Empty when the record is malformed.
QString resolve(const QByteArray &record, const QString &moviePath);

} // namespace media::alias
