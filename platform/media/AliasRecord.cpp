#include "platform/media/AliasRecord.h"

#include "platform/media/MovieAtoms.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace media::alias {
namespace {

enum : std::int16_t {
    kParentFolderName = 0,
    kAbsolutePath = 2,
    kPosixPath = 18,
    kEnd = -1,
};

void record(atoms::Writer &w, std::int16_t type, const QByteArray &data)
{
    w.i16(type);
    w.u16(std::uint16_t(data.size()));
    w.raw(data);
    if (data.size() % 2)
        w.u8(0);
}

} // namespace

QByteArray build(const QString &targetPath, const QString &moviePath)
{
    const QString target = QDir::cleanPath(targetPath);
    const QStringList targetParts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList movieDir =
        QDir::cleanPath(QFileInfo(moviePath).absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList targetDir = targetParts.mid(0, targetParts.size() - 1);
    int common = 0;
    while (common < movieDir.size() && common < targetDir.size() && movieDir[common] == targetDir[common])
        ++common;
    const int levelsUp = int(movieDir.size()) - common + 1;   // 1: the movie's own folder
    const int levelsDown = int(targetDir.size()) - common + 1; // 1: a file in that folder

    const QByteArray fileName = QFileInfo(target).fileName().toUtf8();
    const QByteArray parentName = targetDir.isEmpty() ? QByteArray() : targetDir.last().toUtf8();

    atoms::Writer w;
    w.u32(0);      // user type
    w.u16(0);      // record size, patched below
    w.u16(2);      // version
    w.u16(0);      // kind: file
    w.pascal(QByteArray(), 28); // volume name (none: the path starts at the root)
    w.u32(0);      // volume creation date
    w.u16(0x482B); // file system type
    w.u16(0);      // drive type
    w.u32(0);      // parent directory id
    w.pascal(fileName, 64);
    w.u32(0); // file number
    w.u32(0); // file creation date
    w.u32(0); // file type
    w.u32(0); // creator
    w.i16(std::int16_t(std::min(levelsUp, 0x7FFF)));
    w.i16(std::int16_t(std::min(levelsDown, 0x7FFF)));
    w.u32(0); // volume attributes
    w.u16(0); // volume file system id
    w.zeros(10);
    record(w, kParentFolderName, parentName);
    record(w, kAbsolutePath, (QLatin1Char(':') + targetParts.join(QLatin1Char(':'))).toUtf8());
    record(w, kPosixPath, target.toUtf8());
    w.i16(kEnd);
    w.u16(0);
    QByteArray out = w.data();
    const int size = int(std::min<qsizetype>(out.size(), 0xFFFF));
    out[4] = char(size >> 8);
    out[5] = char(size);
    return out;
}

QString resolve(const QByteArray &data, const QString &moviePath)
{
    atoms::Reader r(data);
    r.skip(10);
    const QByteArray volume = r.pascal(28);
    r.skip(12);
    const QByteArray fileName = r.pascal(64);
    r.skip(16);
    const int levelsUp = r.i16();
    const int levelsDown = r.i16();
    r.skip(16);
    if (!r.ok())
        return {};
    QString posix;
    QString absolute;
    // Records until the end marker; each is bounded by the data.
    for (int guard = 0; guard < 1024 && r.remaining() >= 4; ++guard) {
        const std::int16_t type = r.i16();
        std::uint16_t length = r.u16();
        if (type == kEnd)
            break;
        const QByteArray value = r.bytes(length);
        if (length % 2)
            r.skip(1);
        if (!r.ok())
            break;
        if (type == kPosixPath)
            posix = QString::fromUtf8(value);
        else if (type == kAbsolutePath) {
            QByteArray path = value;
            if (!volume.isEmpty() && path.startsWith(volume))
                path = path.mid(volume.size());
            path.replace(':', '/');
            absolute = QString::fromUtf8(path);
        }
    }
    Q_UNUSED(fileName);
    QString path = !posix.isEmpty() ? posix : absolute;
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return {};
    path = QDir::cleanPath(path);
    if (QFileInfo::exists(path) || moviePath.isEmpty() || levelsUp < 1 || levelsDown < 1 || levelsUp > 64)
        return path;
    // Where the file would be relative to the movie: up from the movie's folder, then
    // down the last folders of the recorded path.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (levelsDown > parts.size())
        return path;
    QString candidate = QFileInfo(moviePath).absolutePath();
    for (int i = 1; i < levelsUp; ++i)
        candidate += QStringLiteral("/..");
    candidate += QLatin1Char('/') + parts.mid(parts.size() - levelsDown).join(QLatin1Char('/'));
    candidate = QDir::cleanPath(candidate);
    return QFileInfo::exists(candidate) ? candidate : path;
}

} // namespace media::alias
