#pragma once
// Pictures for the frames of a flattened movie: a picture file brought to the
// movie size (scaled to fit, centred on black), decoded at reduced size inside
// the JPEG decoder when the file is larger than the movie, and a small cache that
// lets the rendering threads share each decoded picture.

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <mutex>

namespace media {

// Where a picture's bytes are: a whole file, or a stretch of one (a sample inside a
// movie file). size < 0 means the whole file.
struct PictureRef {
    QString path;
    qint64 offset = 0;
    qint64 size = -1;
    bool isNull() const { return path.isEmpty(); }
    bool operator==(const PictureRef &) const = default;
    QString key() const { return size < 0 ? path : path + QStringLiteral("#%1+%2").arg(offset).arg(size); }
};

// The picture of path fitted into size on black, Format_RGB32; a null image when
// the file is missing or cannot be decoded (result then kFileNotFound or kBadFormat).
QImage LoadFittedPicture(const PictureRef &ref, QSize size, int *result = nullptr);

// Thread-safe cache of fitted pictures, keeping the most recently used few. A
// picture asked for by several threads at once is decoded once.
class FittedPictureCache {
public:
    FittedPictureCache(QSize size, int capacity);
    // Null image on failure, *result set as by LoadFittedPicture.
    QImage get(const PictureRef &ref, int *result = nullptr);

private:
    struct Entry;
    QSize m_size;
    int m_capacity;
    std::mutex m_mutex;
    std::list<std::shared_ptr<Entry>> m_entries; // most recent first
};

} // namespace media
