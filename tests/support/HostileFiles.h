#pragma once
// Entries put where a program expects a plain file: a FIFO, a device (a symbolic
// link to /dev/zero, an endless file), a folder, and a regular file one byte over
// a reader's size limit. A reader that blocks on the FIFO is freed by a watchdog
// after a while, so that the test fails instead of hanging the suite.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testtools {

enum class Hostile { Fifo, Device, Folder, Oversize };

// The four kinds with their row names, for QtTest tables.
struct HostileRow {
    const char *name;
    Hostile kind;
};
inline constexpr HostileRow kHostileRows[] = {
    { "fifo", Hostile::Fifo },
    { "device /dev/zero", Hostile::Device },
    { "folder", Hostile::Folder },
    { "over the size limit", Hostile::Oversize },
};

// Adds the column "kind" and one row for each of the four kinds to a QtTest table.
void addHostileRows();

// Makes the entry at path (its folder must exist). For Oversize the file holds
// content, then zero bytes up to limit + 1 bytes in all (a sparse file), so that
// a reader without the limit would read valid content. False on failure.
bool makeHostileEntry(Hostile kind, const QString &path, const QByteArray &content = {}, qint64 limit = 0);

// While it lives, frees any reader blocked opening the FIFO at path once a
// while has passed without the reader being done: it opens the FIFO for
// writing and closes it again, so that the reader sees an empty file.
// blocked() tells afterwards whether that was needed. Nothing is done when
// path is no FIFO. (A reader that reads a device endlessly cannot be freed: it
// runs until the memory is exhausted.)
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString &fifoPath, int graceMs = 5000);
    ~FifoWatchdog();
    // Stops watching; true when a reader had to be freed.
    bool blocked();

private:
    void watch();

    QByteArray path;
    int graceMs;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::atomic<bool> freed { false };
    std::thread thread;
};

} // namespace testtools

Q_DECLARE_METATYPE(testtools::Hostile)
