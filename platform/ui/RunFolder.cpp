/*
 * Keeps this run's temporary folder. current() makes it on demand with mkdtemp under the location
 * a callback gives, holds it open by descriptor, and makes a new one when that location changes or
 * the old folder is gone. newFilePath names files, and write stores them atomically through a
 * temporary sibling and renameat. Reads, removals and tests go through the open descriptor, so a
 * path swapped for a link is not followed. A mutex guards the folder list. The destructor unlinks
 * every named file and removes each folder whose path still leads to it.
 */
#include "platform/ui/RunFolder.h"
#include "platform/ui/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ui {

// One folder made by this run. Older folders stay in the list and stay open, so paths already
// handed out keep resolving until destruction.
struct RunFolder::Folder {
    QString path; // the name it was made under
    QString reach; // the path its files are reached by: through the open folder, else its name
    QString systemTemp; // where it was made
    int fd = -1; // the folder itself, held open
    // reach differs from path only when the folder is reached through the kernel's listing of open
    // descriptors.
    bool reachedOpen() const { return reach != path; }
    // The folder's identity when it was made. StillLeadsTo compares it to tell whether the name
    // now points at something else.
    dev_t dev = 0;
    ino_t ino = 0;
    // Every name handed out or written. Each is unlinked when the object is destroyed.
    QSet<QString> names; // the files named in it
};

namespace {

// A plain name of a file inside a folder (no separator, not "." or "..").
bool plainName(const QString &name)
{
    // A NUL is refused too, because the encoded name would be cut short at it.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    // write may store fewer bytes than asked, so this loops. EINTR retries; a zero or negative
    // count fails.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

QString randomSuffix()
{
    // The alphabet has 62 characters, so bounded(62) covers each one. Six of them form the suffix
    // that isOwnFileName accepts.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]);
    return s;
}

} // namespace

bool StillLeadsTo(const QString &path, dev_t dev, ino_t ino)
{
    struct stat st;
    // lstat is used, so a symbolic link put in place of the folder never matches. The folder must
    // also belong to this user and have the recorded device and inode.
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == getuid() && st.st_dev == dev && st.st_ino == ino;
}

std::optional<QByteArray> ReadOwnFileAt(int dirFd, const QString &name, qint64 maxBytes)
{
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from blocking the open. fstat then
    // requires a regular file of this user no larger than maxBytes.
    const int in
        = openat(dirFd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return std::nullopt;
    QFile file;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || st.st_size > maxBytes
        || !file.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // QFile owns the descriptor only once its open succeeds, so every failure here closes it
        // directly.
        close(in);
        return std::nullopt;
    }
    // Asking for one byte past the limit catches a file that grew after fstat. For example, with
    // maxBytes 1048576, reading 1048577 bytes counts as too large.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

RunFolder::RunFolder(std::function<QString()> systemTemp, const QString &openFiles)
    : systemTemp(std::move(systemTemp))
    , openFiles(openFiles)
{
}

RunFolder::~RunFolder()
{
    // Only the names this object handed out or wrote are unlinked, through the held descriptor.
    for (const std::unique_ptr<Folder> &f : folders) {
        for (const QString &name : std::as_const(f->names))
            unlinkat(f->fd, QFile::encodeName(name).constData(), 0);
        // Removed only while its path still leads to it; a folder that holds
        // anything else stays.
        if (StillLeadsTo(f->path, f->dev, f->ino))
            rmdir(QFile::encodeName(f->path).constData());
        close(f->fd);
    }
}

bool RunFolder::isOwnFileName(const QString &name)
{
    // Accepts the names newFilePath gives for a prefix of "tv" plus lower-case letters (followed
    // by 16 hex digits), and the partial-outputs record. Either may carry the six-character suffix
    // of write's temporary files, as in "tvframe0123456789abcdef" or "partial-outputs.Ab12Cd".
    static const QRegularExpression own(
        QStringLiteral("^(tv[a-z]*[0-9a-f]{16}|partial-outputs)(\\.[A-Za-z0-9]{6})?$"));
    return own.match(name).hasMatch();
}

RunFolder::Folder *RunFolder::current(Problem *problem, QString *problemPath)
{
    // Sets both out-parameters when they are given and returns no folder.
    auto fail = [&](Problem p, const QString &where) -> Folder * {
        if (problem)
            *problem = p;
        if (problemPath)
            *problemPath = where;
        return nullptr;
    };
    if (problem)
        *problem = Problem::None;
    const QString parent = systemTemp ? systemTemp() : QString();
    if (!folders.empty()) {
        Folder *f = folders.back().get();
        // Reached through the open folder, it serves wherever it went until it
        // is removed (a removed folder takes no new file); reached by its name,
        // only while the name still leads to it.
        struct stat st;
        // A directory that has been removed has a link count of 0. That is how a folder reached
        // through the listing is found to be gone.
        const bool usable = f->reachedOpen() ? fstat(f->fd, &st) == 0 && st.st_nlink > 0
                                             : StillLeadsTo(f->path, f->dev, f->ino);
        // A change of the system temporary location also leads to a new folder.
        if (f->systemTemp == parent && usable) {
            // A folder that still exists but cannot be written or searched is reported, not
            // replaced.
            if (faccessat(f->fd, ".", W_OK | X_OK, 0) != 0)
                return fail(Problem::NotWritable, f->path);
            return f;
        }
    }
    // None yet, or it is gone or something else took its name: a new folder
    // under a new name.
    if (parent.isEmpty() || !QFileInfo(parent).isAbsolute())
        return fail(Problem::CannotMake, parent);
    // The template carries this process's id, which RemoveLeftovers reads back to tell whether the
    // run that made a folder is over.
    QByteArray name = QFile::encodeName(RunFolderTemplate(parent));
    if (!mkdtemp(name.data()))
        return fail(Problem::CannotMake, parent);
    // The folder is opened without following links and must be this user's directory. Otherwise
    // the new name is removed and making fails.
    const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        if (fd >= 0)
            close(fd);
        rmdir(name.constData());
        return fail(Problem::CannotMake, parent);
    }
    auto f = std::make_unique<Folder>();
    f->path = QFile::decodeName(name);
    // The open folder as the kernel lists it, when it lists it as this very folder.
    const QString listed = openFiles + QLatin1Char('/') + QString::number(fd);
    struct stat viaList;
    // openFiles plus "/" plus the descriptor (for fd 7, "<openFiles>/7") is used only when stat
    // there finds the same device and inode. Files then keep resolving to this folder even if its
    // name is moved.
    const bool reachable = !openFiles.isEmpty() && stat(QFile::encodeName(listed).constData(), &viaList) == 0
        && S_ISDIR(viaList.st_mode) && viaList.st_dev == st.st_dev && viaList.st_ino == st.st_ino;
    f->reach = reachable ? listed : f->path;
    f->systemTemp = parent;
    f->fd = fd;
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    folders.push_back(std::move(f));
    return folders.back().get();
}

RunFolder::Folder *RunFolder::folderOf(const QString &path, QString *name)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !plainName(info.fileName()))
        return nullptr;
    // The folder is matched against reach, which is the path that path() and newFilePath hand out,
    // newest folder first. The plain-name check keeps the file directly inside the folder.
    const QString dir = QDir::cleanPath(info.absolutePath());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if ((*it)->reach == dir) {
            *name = info.fileName();
            return it->get();
        }
    }
    return nullptr;
}

QString RunFolder::path(Problem *problem, QString *problemPath)
{
    std::lock_guard lock(mutex);
    const Folder *f = current(problem, problemPath);
    return f ? f->reach : QString();
}

QString RunFolder::newFilePath(const QString &prefix, Problem *problem, QString *problemPath)
{
    std::lock_guard lock(mutex);
    Folder *f = current(problem, problemPath);
    if (!f)
        return QString();
    for (;;) {
        // A random 16-hex-digit name is tried again until neither the folder nor the names set
        // holds it.
        const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
        struct stat st;
        // A prefix holding a separator or NUL can never give a plain name, so it fails instead of
        // retrying.
        if (!plainName(name))
            return QString();
        if (fstatat(f->fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT && !f->names.contains(name)) {
            f->names.insert(name);
            return f->reach + QLatin1Char('/') + name;
        }
    }
}

bool RunFolder::write(const QString &path, const QByteArray &bytes, bool *removed)
{
    if (removed)
        *removed = false;
    // A removed folder takes no new entry, and a file removed from it cannot be
    // renamed: both fail with ENOENT.
    const auto failed = [removed](int error) {
        if (removed)
            *removed = error == ENOENT;
        return false;
    };
    QString name;
    int dirFd = -1;
    {
        std::lock_guard lock(mutex);
        Folder *f = folderOf(path, &name);
        if (!f)
            return false;
        // The name is recorded before writing, so the destructor removes the file even if this
        // write fails.
        f->names.insert(name);
        dirFd = f->fd;
    }
    // Folders stay open while this object lives: dirFd is good after the lock.
    const QByteArray target = QFile::encodeName(name);
    QByteArray temp;
    int out = -1;
    // O_EXCL is tried with up to 100 random suffixes. An existing name is retried; any other open
    // error ends the write.
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        temp = QFile::encodeName(name + QLatin1Char('.') + randomSuffix());
        out = openat(dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            return failed(errno);
    }
    if (out < 0)
        return false;
    bool ok = writeAll(out, bytes);
    // close can report a deferred write error, so its result counts as well.
    ok = close(out) == 0 && ok;
    if (!ok) {
        unlinkat(dirFd, temp.constData(), 0);
        return false;
    }
    // renameat replaces the target in one step, so a reader sees either the old content or all of
    // the new.
    if (renameat(dirFd, temp.constData(), dirFd, target.constData()) != 0) {
        const int error = errno;
        unlinkat(dirFd, temp.constData(), 0);
        return failed(error);
    }
    return true;
}

std::optional<QByteArray> RunFolder::read(const QString &path, qint64 maxBytes)
{
    QString name;
    int dirFd = -1;
    {
        std::lock_guard lock(mutex);
        const Folder *f = folderOf(path, &name);
        if (!f)
            return std::nullopt;
        dirFd = f->fd;
    }
    // Reading happens outside the lock; the folder's descriptor stays open while this object
    // lives.
    return ReadOwnFileAt(dirFd, name, maxBytes);
}

bool RunFolder::remove(const QString &path)
{
    std::lock_guard lock(mutex);
    QString name;
    Folder *f = folderOf(path, &name);
    if (!f)
        return false;
    unlinkat(f->fd, QFile::encodeName(name).constData(), 0);
    // The name leaves the set even if the unlink failed, so the destructor does not try it again.
    f->names.remove(name);
    return true;
}

bool RunFolder::holds(const QString &path)
{
    std::lock_guard lock(mutex);
    QString name;
    return folderOf(path, &name) != nullptr;
}

bool RunFolder::exists(const QString &path)
{
    std::lock_guard lock(mutex);
    QString name;
    const Folder *f = folderOf(path, &name);
    if (!f)
        return false;
    // A folder reached by its name serves only while the name leads to it.
    if (!f->reachedOpen() && !StillLeadsTo(f->path, f->dev, f->ino))
        return false;
    struct stat st;
    // Only a regular file counts; a link or a directory under that name does not.
    return fstatat(f->fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(st.st_mode);
}

QString RunFolder::shownPath(const QString &path)
{
    std::lock_guard lock(mutex);
    QString name;
    const Folder *f = folderOf(path, &name);
    if (!f)
        return path;
    QString place = f->path;
    // For a folder reached through the listing, readlink gives where the folder is now. If
    // readlink fails, or its target fills the buffer, the name the folder was made under is shown.
    if (f->reachedOpen()) {
        const QByteArray listed = QFile::encodeName(f->reach);
        char target[4096];
        const ssize_t n = readlink(listed.constData(), target, sizeof target);
        if (n > 0 && size_t(n) < sizeof target)
            place = QFile::decodeName(QByteArray(target, n));
    }
    return place + QLatin1Char('/') + name;
}

bool RunFolder::claimUnusableNotice()
{
    std::lock_guard lock(mutex);
    // True only for the first caller after a reset, so the notice about an unusable folder is
    // given once.
    return !std::exchange(unusableTold, true);
}

void RunFolder::resetUnusableNotice()
{
    std::lock_guard lock(mutex);
    unusableTold = false;
}

} // namespace ui
