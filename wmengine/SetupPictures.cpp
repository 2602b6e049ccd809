// Pictures named by setup texts, decoded once per file while a store is open.

#include "wmengine/SetupPictures.h"
#include "platform/picture/PictureFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace wm {

namespace {

std::atomic<long long> decodeCount { 0 };
std::atomic<long long> windowThreadDecodeCount { 0 };

// One version of a file: replacing it (a new inode) or rewriting it (a new size
// or modification time) gives another.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileState &) const = default;
};

std::optional<FileState> stateOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState { st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec };
}

// The picture last decoded from each file (held weakly: only designs keep it),
// with the version of the file it was decoded from.
struct LastDecoded {
    FileState state;
    std::weak_ptr<Picture> picture;
};
std::mutex lastDecodedMutex;
QHash<QString, LastDecoded> lastDecoded;

PicturePtr decode(const QString &path)
{
    decodeCount.fetch_add(1, std::memory_order_relaxed);
    if (const QCoreApplication *app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread())
        windowThreadDecodeCount.fetch_add(1, std::memory_order_relaxed);
    // The version is taken before the decode: a file rewritten meanwhile reads
    // as changed the next time.
    const std::optional<FileState> state = stateOf(path);
    PicturePtr picture = OpenPictureChain(path);
    std::lock_guard lock(lastDecodedMutex);
    if (picture && state)
        lastDecoded.insert(path, { *state, picture });
    else
        lastDecoded.remove(path);
    return picture;
}

qint64 bytesOf(const Picture &p)
{
    return qint64(p.image.sizeInBytes()) + qint64(p.mask.sizeInBytes());
}

std::mutex currentMutex;
std::shared_ptr<PictureStore> current;

std::shared_ptr<PictureStore> currentStore()
{
    std::lock_guard lock(currentMutex);
    return current;
}

} // namespace

class PictureStore {
public:
    PicturePtr picture(const QString &path)
    {
        const std::optional<FileState> state = stateOf(path);
        if (!state)
            return decode(path);
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex);
            std::shared_ptr<Entry> &slot = entries[path];
            if (!slot || slot->state != *state)
                slot = std::make_shared<Entry>(*state);
            entry = slot;
        }
        // One decode per version of a file: a second reader waits for the first.
        std::lock_guard decoding(entry->mutex);
        if (entry->decoded) {
            if (entry->unreadable)
                return nullptr;
            if (PicturePtr p = entry->picture.lock()) {
                keep(p);
                return p;
            }
        }
        PicturePtr p = decode(path);
        entry->decoded = true;
        entry->unreadable = !p;
        entry->picture = p;
        if (p)
            keep(p);
        return p;
    }

private:
    struct Entry {
        explicit Entry(const FileState &s)
            : state(s)
        {
        }
        const FileState state;
        std::mutex mutex;
        bool decoded = false;
        bool unreadable = false;
        // Held by the designs that use it and, within the budget, by kept.
        std::weak_ptr<Picture> picture;
    };

    // The pictures used last stay for later rows, up to kStoreKeptBytes.
    void keep(const PicturePtr &p)
    {
        std::lock_guard lock(mutex);
        const auto it = std::find(kept.begin(), kept.end(), p);
        if (it != kept.end())
            kept.splice(kept.begin(), kept, it);
        else {
            kept.push_front(p);
            keptBytes += bytesOf(*p);
        }
        while (keptBytes > kStoreKeptBytes && !kept.empty()) {
            keptBytes -= bytesOf(*kept.back());
            kept.pop_back();
        }
    }

    std::mutex mutex; // guards entries, kept and keptBytes
    QHash<QString, std::shared_ptr<Entry>> entries;
    std::list<PicturePtr> kept; // most recently used first
    qint64 keptBytes = 0;
};

PicturePtr OpenSetupPicture(const QString &path)
{
    const std::shared_ptr<PictureStore> store = currentStore();
    return store ? store->picture(path) : decode(path);
}

PicturePtr ReopenSetupPicture(const QString &path, const PicturePtr &held)
{
    if (held) {
        const std::optional<FileState> state = stateOf(path);
        std::lock_guard lock(lastDecodedMutex);
        const auto it = lastDecoded.constFind(path);
        if (it != lastDecoded.constEnd() && state && it->state == *state && it->picture.lock() == held)
            return held;
    }
    return OpenSetupPicture(path);
}

PictureStoreScope::PictureStoreScope()
{
    std::lock_guard lock(currentMutex);
    previous = current;
    current = std::make_shared<PictureStore>();
}

PictureStoreScope::~PictureStoreScope()
{
    std::lock_guard lock(currentMutex);
    current = previous;
}

long long SetupPictureDecodes()
{
    return decodeCount.load(std::memory_order_relaxed);
}

long long SetupPictureDecodesOnWindowThread()
{
    return windowThreadDecodeCount.load(std::memory_order_relaxed);
}

} // namespace wm
