// The toolbox's file-reference calls on top of the path-level reader and writer.

#include "platform/media/MovieFile.h"

#include "platform/media/MovieImport.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <map>

namespace media {
namespace {

// Entry of the open-file table: the path a reference number stands for, and whether
// AddMovieResource may write to it.
struct OpenFile {
    QString path;
    bool writable = false;
};

// Process-wide table from reference numbers to files. The mutex guards both the map and next, so
// every function that reads or changes either one locks it first.
struct FileTable {
    QMutex lock;
    std::map<std::int16_t, OpenFile> files;
    std::int16_t next = 1;
};

FileTable &table()
{
    static FileTable t;
    return t;
}

// Hands out the next free number from 1 to 0x7FFF and skips numbers still in use. It wraps from
// 0x7FFF back to 1, so 0x7FFF tries visit every positive int16 once, and 0 comes back only when
// all of them are taken. Example: next = 0x7FFF and free gives 0x7FFF, and next becomes 1.
std::int16_t remember(const QString &path, bool writable)
{
    FileTable &t = table();
    QMutexLocker locker(&t.lock);
    for (int tries = 0; tries < 0x7FFF; ++tries) {
        const std::int16_t ref = t.next;
        t.next = t.next == 0x7FFF ? 1 : std::int16_t(t.next + 1);
        if (!t.files.count(ref)) {
            t.files[ref] = OpenFile{path, writable};
            return ref;
        }
    }
    return 0;
}

// Copies the entry out while the lock is held, so the caller uses it without holding the mutex.
// Returns false for a number that was never given out or is already closed.
bool lookup(std::int16_t ref, OpenFile *file)
{
    FileTable &t = table();
    QMutexLocker locker(&t.lock);
    auto found = t.files.find(ref);
    if (found == t.files.end())
        return false;
    *file = found->second;
    return true;
}

} // namespace

OSErr CreateMovieFile(const FileSpec &spec, OSType creator, std::int16_t scriptTag, std::int32_t createFlags,
                      std::int16_t *resRefNum, MoviePtr *newMovie)
{
    Q_UNUSED(creator);
    Q_UNUSED(scriptTag);
    if (resRefNum)
        *resRefNum = 0;
    const QString path = FileSpecPath(spec);
    // An empty path means the specification gave no usable path: dirNFErr when its folder cannot
    // be found either, else bdNamErr.
    if (path.isEmpty())
        return DirectoryPath(spec.parID).isEmpty() ? dirNFErr : bdNamErr;
    QFile file(path);
    if (file.exists()) {
        if (!(createFlags & createMovieFileDeleteCurFile))
            return dupFNErr;
        // A folder at the path and a failed delete both give wrPermErr.
        if (QFileInfo(path).isDir() || !file.remove())
            return wrPermErr;
    }
    // WriteOnly creates the file empty. It is closed at once because the table keeps only the
    // path, and later writes open it again by path.
    if (!file.open(QIODevice::WriteOnly))
        return wrPermErr;
    file.close();
    // A number is registered only when the caller passed somewhere to receive it.
    if (!(createFlags & createMovieFileDontOpenFile) && resRefNum) {
        *resRefNum = remember(path, true);
        if (*resRefNum == 0)
            return memFullErr;
    }
    if (!(createFlags & createMovieFileDontCreateMovie) && newMovie) {
        auto movie = std::make_unique<Movie>();
        movie->filePath = path;
        *newMovie = std::move(movie);
    }
    return noErr;
}

OSErr OpenMovieFile(const FileSpec &spec, std::int16_t *resRefNum, std::int8_t permission)
{
    if (!resRefNum)
        return paramErr;
    *resRefNum = 0;
    const QString path = FileSpecPath(spec);
    if (path.isEmpty())
        return DirectoryPath(spec.parID).isEmpty() ? dirNFErr : bdNamErr;
    const QFileInfo info(path);
    if (!info.exists())
        return fnfErr;
    if (info.isDir())
        return paramErr;
    QFile probe(path);
    // fsRdWrPerm (3) contains the fsWrPerm bit, so it opens read-write too.
    const bool writable = permission & fsWrPerm;
    // The probe is only an access check and closes when it goes out of scope; the table records
    // the path, not an open handle.
    if (!probe.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return writable ? wrPermErr : ioErr;
    *resRefNum = remember(path, writable);
    return *resRefNum ? noErr : memFullErr;
}

OSErr NewMovieFromFile(MoviePtr *movie, std::int16_t resRefNum, std::int16_t *resId, std::int16_t newMovieFlags)
{
    Q_UNUSED(newMovieFlags);
    if (!movie)
        return paramErr;
    OpenFile file;
    if (!lookup(resRefNum, &file))
        return rfNumErr;
    // resId is set before reading, so it is filled even when reading fails.
    if (resId)
        *resId = movieInDataForkResID;
    return OpenMovieFromPath(file.path, movie);
}

OSErr AddMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t *resId, const QString &resName)
{
    Q_UNUSED(resName);
    if (!movie)
        return invalidMovie;
    OpenFile file;
    if (!lookup(resRefNum, &file))
        return rfNumErr;
    // A file opened without fsWrPerm is refused before anything is written.
    if (!file.writable)
        return wrPermErr;
    const OSErr err = WriteMovieFile(movie, file.path);
    if (err == noErr && resId)
        *resId = movieInDataForkResID;
    return err;
}

OSErr UpdateMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t resId)
{
    Q_UNUSED(resId);
    // resId is not used: this writes the whole movie to the file's path, the same as
    // AddMovieResource.
    return AddMovieResource(movie, resRefNum, nullptr, QString());
}

OSErr CloseMovieFile(std::int16_t resRefNum)
{
    FileTable &t = table();
    QMutexLocker locker(&t.lock);
    // erase returns the number of entries removed, so an unknown number gives rfNumErr.
    return t.files.erase(resRefNum) ? noErr : rfNumErr;
}

} // namespace media
