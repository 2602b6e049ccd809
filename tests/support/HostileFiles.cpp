#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testtools {

void addHostileRows()
{
    QTest::addColumn<Hostile>("kind");
    for (const HostileRow &row : kHostileRows)
        QTest::newRow(row.name) << row.kind;
}

bool makeHostileEntry(Hostile kind, const QString &path, const QByteArray &content, qint64 limit)
{
    switch (kind) {
    case Hostile::Fifo:
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Hostile::Device:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Hostile::Folder:
        return QDir().mkdir(path);
    case Hostile::Oversize: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size()
            && f.resize(std::max<qint64>(limit + 1, content.size()));
    }
    }
    return false;
}

FifoWatchdog::FifoWatchdog(const QString &fifoPath, int graceMs)
    : path(QFile::encodeName(fifoPath))
    , graceMs(graceMs)
    , thread([this] { watch(); })
{
}

FifoWatchdog::~FifoWatchdog()
{
    blocked();
}

bool FifoWatchdog::blocked()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    if (thread.joinable())
        thread.join();
    return freed;
}

void FifoWatchdog::watch()
{
    std::unique_lock lock(mutex);
    if (stopped.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return stopping; }))
        return;
    // The reader is not done: free it every time it waits on the FIFO (a reader
    // may open it more than once), until the test stops watching.
    struct stat st;
    if (lstat(path.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return; // nothing to free: no FIFO at the path
    do {
        // Opening for writing without waiting succeeds only while a reader waits.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            freed = true;
            ::close(fd);
        }
    } while (!stopped.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping; }));
}

} // namespace testtools
