/*
 * Loads a picture file, or a stretch of bytes inside one, and fits it into the movie size. The
 * reader is asked for the fitted size so it can decode smaller, any remaining mismatch is scaled
 * smoothly, and a picture that does not fill the box is centred on black. FittedPictureCache wraps
 * the loader for several threads with one mutex over a recency list. The first caller of a key
 * decodes outside the lock, while later callers of the same key wait on that entry's condition
 * variable.
 */
#include "platform/media/FlattenPictures.h"

#include "platform/media/EncoderMovie.h"
#include "platform/picture/gate/PictureGate.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <condition_variable>

namespace media {

namespace {

// Gives the largest size with pic's aspect ratio inside box; for example 4000 x 3000 into 1920 x
// 1080 gives 1440 x 1080. Empty input gives an empty size, which the caller reports as kBadFormat.
QSize FitInto(QSize pic, QSize box)
{
    if (pic.isEmpty() || box.isEmpty())
        return {};
    QSize s = pic.scaled(box, Qt::KeepAspectRatio);
    // A side that scales down to 0, as for a very thin strip, is kept at 1 pixel.
    return s.expandedTo(QSize(1, 1));
}

} // namespace

QImage LoadFittedPicture(const PictureRef &ref, QSize size, int *result)
{
    auto done = [result](int code) {
        if (result)
            *result = code;
    };
    if (!QFileInfo(ref.path).isFile()) {
        done(kFileNotFound);
        return {};
    }
    QFile file(ref.path);
    QBuffer part;
    QImageReader reader;
    // With size < 0 the whole file is read by name. Otherwise the stretch must start at a
    // non-negative offset, be at most 1 << 31 bytes and end inside the file, and its bytes are
    // copied into a buffer.
    if (ref.size < 0) {
        reader.setFileName(ref.path);
    } else {
        // A picture stored inside another file: read just its bytes.
        if (!file.open(QIODevice::ReadOnly) || ref.offset < 0 || ref.size > (qint64(1) << 31) ||
            ref.offset + ref.size > file.size() || !file.seek(ref.offset)) {
            done(kBadFormat);
            return {};
        }
        part.setData(file.read(ref.size));
        part.open(QIODevice::ReadOnly);
        reader.setDevice(&part);
    }
    // The admission check runs on the path for whole files and on the copied bytes for embedded
    // ones.
    if (!(ref.size < 0 ? PictureFileAdmitted(ref.path) : PictureBytesAdmitted(part.data()))) {
        done(kBadFormat);
        return {};
    }
    reader.setAutoTransform(false); // pictures are turned by the program, never by the reader
    reader.setDecideFormatFromContent(true);
    // When the reader reports no size, the fit is empty and the load fails with kBadFormat.
    const QSize fileSize = reader.size();
    const QSize fit = FitInto(fileSize, size);
    if (fit.isEmpty()) {
        done(kBadFormat);
        return {};
    }
    // Asking for the fitted size lets the JPEG decoder decode at 1/2, 1/4 or 1/8
    // size, which is much faster than decoding the whole picture and scaling it.
    if (fit != fileSize)
        reader.setScaledSize(fit);
    QImage pic = reader.read();
    if (pic.isNull()) {
        done(kBadFormat);
        return {};
    }
    // When the decoder did not deliver exactly the requested size, the result is scaled to the
    // fit.
    if (pic.size() != fit)
        pic = pic.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (pic.size() == size) {
        done(kNoErr);
        return pic.convertToFormat(QImage::Format_RGB32);
    }
    // For example, a 1440 x 1080 picture in a 1920 x 1080 movie is drawn at x 240, y 0.
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2), pic);
    painter.end();
    done(kNoErr);
    return canvas;
}

// ready stays false until the loading thread has stored image and result; cv is waited on and
// signalled under the cache's m_mutex.
struct FittedPictureCache::Entry {
    QString key;
    bool ready = false;
    QImage image;
    int result = kNoErr;
    std::condition_variable cv;
};

FittedPictureCache::FittedPictureCache(QSize size, int capacity) : m_size(size), m_capacity(std::max(1, capacity)) {}

QImage FittedPictureCache::get(const PictureRef &ref, int *result)
{
    // The key includes offset and size for embedded pictures, so two samples of one file are
    // cached apart.
    const QString path = ref.key();
    std::shared_ptr<Entry> entry;
    bool load = false;
    {
        std::unique_lock lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->key == path) {
                entry = *it;
                // A hit moves to the front, so the back is always the least recently used entry.
                m_entries.splice(m_entries.begin(), m_entries, it);
                break;
            }
        }
        if (!entry) {
            entry = std::make_shared<Entry>();
            entry->key = path;
            m_entries.push_front(entry);
            // Eviction drops only the list's reference. An entry still loading lives on through
            // its loader and waiters, and a later request for its key starts a new decode.
            while (int(m_entries.size()) > m_capacity)
                m_entries.pop_back(); // users keep their own reference
            load = true;
        } else {
            entry->cv.wait(lock, [&] { return entry->ready; });
        }
    }
    // Decoding runs outside the lock so other keys proceed. A failed load is stored like a
    // success, so the key keeps returning its error code until evicted.
    if (load) {
        int code = kNoErr;
        QImage img = LoadFittedPicture(ref, m_size, &code);
        std::lock_guard lock(m_mutex);
        entry->image = img;
        entry->result = code;
        entry->ready = true;
        entry->cv.notify_all();
    }
    if (result)
        *result = entry->result;
    return entry->image;
}

} // namespace media
