#include "platform/ui/Leftovers.h"
#include "platform/ui/RunFolder.h"
#include "platform/ui/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

const QString kRecordName = QStringLiteral("partial-outputs");

// A regular file that this user owns (not a symbolic link).
bool ownedPlainFile(const QString &path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == getuid()
        && S_ISREG(st.st_mode);
}

bool processIsGone(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid() || pid > 0x7FFFFFFF)
        return false;
    // EPERM means it exists under another user: not gone.
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A partial movie's name: ".<name>.<random>.part".
bool isPartialOutputName(const QString &name)
{
    return name.size() > 6 && name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".part"));
}

const qint64 kRecordLimit = 1 << 20;

QStringList recordLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The record of this run's current temporary folder.
QString currentRecord(RunFolder &folder)
{
    const QString path = folder.path();
    return path.isEmpty() ? QString() : QDir(path).filePath(kRecordName);
}

bool writeRecord(RunFolder &folder, const QString &record, const QStringList &paths)
{
    if (paths.isEmpty())
        return folder.remove(record);
    return folder.write(record, (paths.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The record of an earlier run's folder, read relative to the open folder.
QStringList recordedOutputs(int folderFd)
{
    return recordLines(ReadOwnFileAt(folderFd, kRecordName, kRecordLimit).value_or(QByteArray()));
}

// Removes a recorded partial output and the encoder's own temporary file of it
// (".<partial name>.XXXXXX.part" beside it), when they still bear our names.
void removePartialOutput(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !isPartialOutputName(info.fileName()))
        return;
    if (ownedPlainFile(path))
        QFile::remove(path);
    const QDir folder = info.absoluteDir();
    const QString innerPrefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    for (const QString &name : folder.entryList(
             { innerPrefix + QStringLiteral("*.part") }, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString inner = folder.filePath(name);
        if (ownedPlainFile(inner))
            QFile::remove(inner);
    }
}

// This run's partial outputs, as recorded in its folder, also kept here: the
// process's end removes them without reading its folder. Never destroyed, as
// it is used while the process's objects are torn down.
struct OwnOutputs {
    std::mutex mutex;
    QStringList paths;
};

OwnOutputs &ownOutputs()
{
    static OwnOutputs *outputs = new OwnOutputs;
    return *outputs;
}

} // namespace

QString RunFolderTemplate(const QString &systemTemp)
{
    return QDir(systemTemp)
        .filePath(QStringLiteral("trelvane-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
}

bool RecordPartialOutput(const QString &path)
{
    {
        std::lock_guard lock(ownOutputs().mutex);
        ownOutputs().paths.append(QFileInfo(path).absoluteFilePath());
    }
    RunFolder &folder = Ui().runFolder();
    const QString record = currentRecord(folder);
    if (record.isEmpty())
        return false;
    QStringList paths = recordLines(folder.read(record, kRecordLimit).value_or(QByteArray()));
    paths.append(QFileInfo(path).absoluteFilePath());
    return writeRecord(folder, record, paths);
}

void ForgetPartialOutput(const QString &path)
{
    {
        std::lock_guard lock(ownOutputs().mutex);
        ownOutputs().paths.removeAll(QFileInfo(path).absoluteFilePath());
    }
    RunFolder &folder = Ui().runFolder();
    const QString record = currentRecord(folder);
    if (record.isEmpty())
        return;
    QStringList paths = recordLines(folder.read(record, kRecordLimit).value_or(QByteArray()));
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeRecord(folder, record, paths);
}

void RemovePartialOutputsOfThisRun()
{
    QStringList paths;
    {
        std::lock_guard lock(ownOutputs().mutex);
        paths.swap(ownOutputs().paths);
    }
    for (const QString &path : std::as_const(paths))
        removePartialOutput(path);
}

int RemoveLeftovers(const QString &systemTemp)
{
    static const QRegularExpression runFolderName(QStringLiteral("^trelvane-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    // An empty or relative name would mean the working folder.
    if (!QDir::isAbsolutePath(systemTemp))
        return 0;
    const QDir temp(systemTemp);
    int removed = 0;
    for (const QString &name :
        temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = runFolderName.match(name);
        if (!match.hasMatch() || !processIsGone(match.captured(1).toLongLong()))
            continue;
        // Entered only when it is a real folder of this user, and only through
        // the open folder: a link in its place is never followed.
        const QString folder = temp.filePath(name);
        const QByteArray folderName = QFile::encodeName(folder);
        const int fd = open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
            close(fd);
            continue;
        }
        for (const QString &output : recordedOutputs(fd))
            removePartialOutput(output);
        // Only the files that bear our names; anything else stays, and so does
        // the folder then.
        const int listFd = dup(fd);
        if (DIR *dir = listFd >= 0 ? fdopendir(listFd) : nullptr) {
            QList<QByteArray> ours;
            while (const dirent *entry = readdir(dir)) {
                const QByteArray entryName(entry->d_name);
                struct stat est;
                if (RunFolder::isOwnFileName(QFile::decodeName(entryName))
                    && fstatat(fd, entryName.constData(), &est, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISREG(est.st_mode) && est.st_uid == getuid())
                    ours << entryName;
            }
            closedir(dir);
            for (const QByteArray &entryName : ours)
                unlinkat(fd, entryName.constData(), 0);
        } else if (listFd >= 0) {
            close(listFd);
        }
        if (StillLeadsTo(folder, st.st_dev, st.st_ino) && rmdir(folderName.constData()) == 0)
            ++removed;
        close(fd);
    }
    return removed;
}

} // namespace ui
