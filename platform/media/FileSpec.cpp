/*
 * Keeps one process-wide, mutex-guarded two-way table between cleaned absolute folder paths and
 * integer ids, and builds and reads back 70-byte file specifications with it. MakeFileSpec
 * registers the parent folder through DirectoryId, then stores that id with a length-prefixed
 * UTF-8 name; FileSpecPath reverses this through DirectoryPath. Entries are never removed, so an
 * id keeps naming its folder for the life of the process.
 */
#include "platform/media/FileSpec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cstring>

namespace media {
namespace {

// One table per process: folder path <-> directory id. Ids start above the small
// numbers the file system reserves for its own folders.
struct DirectoryTable {
    QMutex lock;
    QHash<QString, std::int32_t> idOfPath;
    QHash<std::int32_t, QString> pathOfId;
    std::int32_t next = 100;
};

DirectoryTable &table()
{
    // A function-local static is built once, on first call, with thread-safe initialisation, so
    // every caller shares this one table.
    static DirectoryTable t;
    return t;
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(folder);
}

} // namespace

std::int32_t DirectoryId(const QString &folderPath)
{
    if (folderPath.isEmpty() || !QDir::isAbsolutePath(folderPath))
        return 0;
    // Cleaning before lookup gives "/a/b/" and "/a/./b" the same id.
    const QString folder = cleanFolder(folderPath);
    if (!QFileInfo(folder).isDir())
        return 0;
    DirectoryTable &t = table();
    QMutexLocker locker(&t.lock);
    auto found = t.idOfPath.constFind(folder);
    if (found != t.idOfPath.constEnd())
        return *found;
    // Ids count up from 100, so 0 stays free as the failure value.
    const std::int32_t id = t.next++;
    t.idOfPath.insert(folder, id);
    t.pathOfId.insert(id, folder);
    return id;
}

QString DirectoryPath(std::int32_t dirId)
{
    DirectoryTable &t = table();
    QMutexLocker locker(&t.lock);
    return t.pathOfId.value(dirId);
}

bool MakeFileSpec(const QString &path, FileSpec *spec)
{
    if (!spec || path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    const QByteArray name = info.fileName().toUtf8();
    // name[0] holds the length and 63 bytes follow it in the 64-byte array, so a 64-byte name is
    // refused.
    if (name.isEmpty() || name.size() > 63)
        return false;
    const std::int32_t dirId = DirectoryId(info.path());
    if (dirId == 0)
        return false;
    FileSpec result;
    result.vRefNum = kDefaultVolume;
    result.parID = dirId;
    result.name[0] = static_cast<unsigned char>(name.size());
    std::memcpy(result.name + 1, name.constData(), size_t(name.size()));
    *spec = result;
    return true;
}

QString FileSpecName(const FileSpec &spec)
{
    const int length = spec.name[0];
    if (length > 63)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(spec.name + 1), length);
}

QString FileSpecPath(const FileSpec &spec)
{
    const int length = spec.name[0];
    if (length == 0 || length > 63)
        return {};
    const QByteArray name(reinterpret_cast<const char *>(spec.name + 1), length);
    // The joined path can only name an entry directly inside the id's folder.
    if (name.contains('/') || name.contains('\0') || name == "." || name == "..")
        return {};
    const QString folder = DirectoryPath(spec.parID);
    if (folder.isEmpty())
        return {};
    // Without this case, the root folder would give "//name".
    return folder == QLatin1String("/") ? QLatin1Char('/') + QString::fromUtf8(name)
                                        : folder + QLatin1Char('/') + QString::fromUtf8(name);
}

} // namespace media
