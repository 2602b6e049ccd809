#include "platform/ui/Leftovers.h"
#include "platform/ui/WholeFile.h"

#include "platform/ui/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

const QString kRecordName = QStringLiteral("partial-outputs");

// A file or folder that this user owns and that is not a symbolic link.
bool ownedPlainEntry(const QString &path, bool folder)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != getuid())
        return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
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

QStringList recordedOutputs(const QString &runFolder)
{
    QFile record(QDir(runFolder).filePath(kRecordName));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeRecord(const QString &runFolder, const QStringList &paths)
{
    const QString file = QDir(runFolder).filePath(kRecordName);
    if (paths.isEmpty())
        return !QFileInfo::exists(file) || QFile::remove(file);
    QSaveFile record(file);
    if (!record.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = (paths.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return WriteWholeAndCommit(record, bytes);
}

// Removes a recorded partial output and the encoder's own temporary file of it
// (".<partial name>.XXXXXX.part" beside it), when they still bear our names.
void removePartialOutput(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !isPartialOutputName(info.fileName()))
        return;
    if (ownedPlainEntry(path, false))
        QFile::remove(path);
    const QDir folder = info.absoluteDir();
    const QString innerPrefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    for (const QString &name : folder.entryList(
             { innerPrefix + QStringLiteral("*.part") }, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString inner = folder.filePath(name);
        if (ownedPlainEntry(inner, false))
            QFile::remove(inner);
    }
}

} // namespace

QString RunFolderTemplate(const QString &systemTemp)
{
    return QDir(systemTemp)
        .filePath(QStringLiteral("trelvane-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
}

bool RecordPartialOutput(const QString &path)
{
    const QString runFolder = Ui().temporaryFolder();
    if (runFolder.isEmpty() || !QFileInfo(runFolder).isDir())
        return false;
    QStringList paths = recordedOutputs(runFolder);
    paths.append(QFileInfo(path).absoluteFilePath());
    return writeRecord(runFolder, paths);
}

void ForgetPartialOutput(const QString &path)
{
    const QString runFolder = Ui().temporaryFolder();
    if (runFolder.isEmpty())
        return;
    QStringList paths = recordedOutputs(runFolder);
    if (paths.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeRecord(runFolder, paths);
}

int RemoveLeftovers(const QString &systemTemp)
{
    static const QRegularExpression runFolderName(QStringLiteral("^trelvane-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QDir temp(systemTemp);
    int removed = 0;
    for (const QString &name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch match = runFolderName.match(name);
        const QString folder = temp.filePath(name);
        if (!match.hasMatch() || !ownedPlainEntry(folder, true)
            || !processIsGone(match.captured(1).toLongLong()))
            continue;
        for (const QString &output : recordedOutputs(folder))
            removePartialOutput(output);
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace ui
