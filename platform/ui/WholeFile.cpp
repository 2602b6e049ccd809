#include "platform/ui/WholeFile.h"
#include "platform/ui/SiblingFiles.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsRegularFile(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

FileReadProblem OpenRegularFile(QFile &file, const QString &path)
{
    if (path.isEmpty())
        return FileReadProblem::Unreadable;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (stat(name.constData(), &st) != 0)
        return FileReadProblem::Unreadable;
    // Looked at before the open, so that no device is even opened.
    if (!S_ISREG(st.st_mode))
        return FileReadProblem::NotRegularFile;
    // O_NONBLOCK: should the name be swapped for a FIFO meanwhile, the open does
    // not wait for a writer; the check after the open then refuses it.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FileReadProblem::Unreadable;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileReadProblem::NotRegularFile;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileReadProblem::Unreadable;
    }
    return FileReadProblem::None;
}

WholeFileRead ReadWholeRegularFile(const QString &path, qint64 maxBytes)
{
    WholeFileRead result;
    QFile file;
    result.problem = OpenRegularFile(file, path);
    if (!result.ok())
        return result;
    if (file.size() > maxBytes) {
        result.problem = FileReadProblem::TooLarge;
        return result;
    }
    // The size can change after the look: read on to the end, but never past
    // the limit.
    result.bytes.reserve(file.size());
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            result.bytes.clear();
            result.problem = FileReadProblem::Unreadable;
            break;
        }
        if (n > maxBytes - result.bytes.size()) {
            result.bytes.clear();
            result.problem = FileReadProblem::TooLarge;
            break;
        }
        result.bytes.append(chunk, n);
    }
    return result;
}

bool WriteWholeAndCommit(QSaveFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    // The file a chain of symbolic links names, as QSaveFile finds it.
    QFileInfo target(path);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    if (target.isSymLink())
        target.setFile(path);
    const QString finalPath = target.filePath();
    if (QFile::encodeName(target.fileName()).size() <= 100) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && WriteWholeAndCommit(file, bytes);
    }
    const QString temporary = ui::SiblingTemporaryPath(finalPath);
    QSaveFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || !WriteWholeAndCommit(file, bytes))
        return false;
    // An existing file keeps its permissions; rename() replaces it in one step.
    const QByteArray from = QFile::encodeName(temporary), to = QFile::encodeName(finalPath);
    if ((target.exists() && !QFile::setPermissions(temporary, QFile::permissions(finalPath)))
        || std::rename(from.constData(), to.constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
