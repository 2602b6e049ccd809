/*
 * Builds short hidden names for files written beside another file: LeadingNamePart cuts the
 * encoded file name to a byte limit between characters, and SiblingTemporaryPath joins that start
 * with 12 random hex digits, drawing again until the path names no file.
 */
#include "platform/ui/SiblingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace ui {

QString LeadingNamePart(const QString &name, int maxBytes)
{
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.size() <= maxBytes)
        return name;
    // A negative maxBytes gives an empty start. Example: "abcé" is 5 bytes (é is C3 A9); with 4,
    // bytes[4] is A9, a continuation, so end becomes 3 and "abc" is returned.
    qsizetype end = std::max(0, maxBytes);
    // A byte 10xxxxxx continues the character begun before it.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QFile::decodeName(bytes.left(end));
}

QString SiblingTemporaryPath(const QString &file)
{
    const QFileInfo info(file);
    const QDir dir = info.absoluteDir();
    const QString start = LeadingNamePart(info.fileName(), 64);
    for (;;) {
        const QString name
            = QStringLiteral(".%1.%2.part").arg(start, QUuid::createUuid().toString(QUuid::Id128).left(12));
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace ui
