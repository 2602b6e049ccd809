#pragma once
// This run's private temporary folder. It is made with a name no one can guess
// ("trelvane-<pid>-XXXXXX" by mkdtemp, mode 0700) and held open, and its files
// are reached through the open folder, never through its name: on a shared
// temporary folder a cleaner may move or remove our folder, and anyone may then
// put a symbolic link under its name.
//
// The paths handed out name the open folder as the kernel lists it among the
// process's open files ("/proc/self/fd/<n>/<file>"), so that every reader and
// writer of the run's files - the frame writer, the movie engine, the flatten,
// FFmpeg - reaches the very folder that was made, wherever it went; a link put
// in its place is never followed. A folder that was removed (it can take no
// new file) is replaced by a new folder under a new name. Without that listing
// (no /proc) the folder is reached by its name, and the name is checked before
// each new file to be still that very folder (a real folder of this user, the
// same device and inode); when it is not, a new folder is made.
//
// Only the files this object named are ever deleted, and a folder is removed
// only while its name still leads to it.
//
// The methods may be called from any thread.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <sys/types.h>

namespace ui {

// The path leads to the very folder that was made: a real folder (not a link)
// of this user, with the given device and inode.
bool StillLeadsTo(const QString &path, dev_t dev, ino_t ino);

// The regular file `name` of the open folder dirFd, when it is this user's and
// holds at most maxBytes; opened relative to the folder, never through a link.
std::optional<QByteArray> ReadOwnFileAt(int dirFd, const QString &name, qint64 maxBytes);

class RunFolder {
public:
    // systemTemp gives the folder in which the run's folder is made; it is asked
    // again before each use, and a change makes a new folder there. openFiles is
    // where the kernel lists this process's open files by number.
    explicit RunFolder(
        std::function<QString()> systemTemp, const QString &openFiles = QStringLiteral("/proc/self/fd"));
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    enum class Problem { None, CannotMake, NotWritable };
    // The current folder, made (again) when there is none that is still ours;
    // empty when none can be made or written to (problem and problemPath say
    // which folder failed how).
    QString path(Problem *problem = nullptr, QString *problemPath = nullptr);
    // A new name in the current folder, prefix followed by 16 random hex
    // digits, that names no file yet; empty when there is no usable folder.
    QString newFilePath(const QString &prefix, Problem *problem = nullptr, QString *problemPath = nullptr);
    // Writes bytes as the whole file at path, a file of one of this run's
    // folders: written under a temporary name relative to the folder and renamed
    // over path, so the file is whole or not there. False (and nothing left)
    // when path lies in no folder of this run or the writing fails; removed is
    // then set when the folder, or the file being written in it, was removed
    // meanwhile (the same bytes may go to a new name in the current folder).
    bool write(const QString &path, const QByteArray &bytes, bool *removed = nullptr);
    // The file at path in one of this run's folders, when it is a regular file
    // of at most maxBytes; nothing otherwise.
    std::optional<QByteArray> read(const QString &path, qint64 maxBytes);
    // Deletes the file at path relative to its folder. False when path lies in
    // no folder of this run (the caller decides what else to do with it).
    bool remove(const QString &path);
    // True when path names a file in one of this run's folders.
    bool holds(const QString &path);
    // True when the file at path, in one of this run's folders, can be reached
    // by the path and is there as a regular file (looked up in the open folder;
    // a folder reached by its name only while the name still leads to it).
    bool exists(const QString &path);
    // Where a file of this run's folders is now, by name, for the user to read:
    // the folder's present place (a removed folder's name ends " (deleted)").
    // Any other path as it is.
    QString shownPath(const QString &path);

    // A folder that cannot be made or written to is told once: true for the
    // first failure since the notice was reset (by a new run, or by a success).
    bool claimUnusableNotice();
    void resetUnusableNotice();

    // Names that this program gives the files of a run's folder: a named file
    // ("tvframe0123456789abcdef") or the record of partial outputs, each perhaps
    // with the six-character suffix of a file being written under a temporary name.
    static bool isOwnFileName(const QString &name);

private:
    struct Folder;
    Folder *current(Problem *problem, QString *problemPath); // with the lock held
    Folder *folderOf(const QString &path, QString *name); // with the lock held

    std::function<QString()> systemTemp;
    QString openFiles;
    std::mutex mutex;
    bool unusableTold = false;
    std::vector<std::unique_ptr<Folder>> folders; // every folder made; the current one last
};

} // namespace ui
