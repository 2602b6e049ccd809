#pragma once
// Reads a device forwards in blocks from where it stands; the end of the data
// and a read error both read as the end. For walks that look at a file's bytes
// once, in order, without holding it in memory.

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cstring>

class ByteStream {
public:
    explicit ByteStream(QIODevice &source)
        : device(source)
    {
    }

    // The next byte, or -1 at the end.
    int next()
    {
        if (pos == block.size() && !refill())
            return -1;
        return uchar(block[pos++]);
    }

    // Moves past n bytes; false when the data ends first.
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (pos == block.size() && !refill())
                return false;
            const qint64 step = std::min<qint64>(n, block.size() - pos);
            pos += step;
            n -= step;
        }
        return true;
    }

    // The next n bytes, or an empty array when the data ends first.
    QByteArray take(int n)
    {
        QByteArray out;
        out.reserve(n);
        while (out.size() < n) {
            if (pos == block.size() && !refill())
                return QByteArray();
            const qsizetype step = std::min<qsizetype>(n - out.size(), block.size() - pos);
            out.append(block.constData() + pos, step);
            pos += step;
        }
        return out;
    }

    // Moves up to the next 0xFF byte (not past it); false when the data ends first.
    bool seekFF()
    {
        for (;;) {
            if (pos == block.size() && !refill())
                return false;
            const char *from = block.constData() + pos;
            if (const void *hit = std::memchr(from, 0xFF, size_t(block.size() - pos))) {
                pos += static_cast<const char *>(hit) - from;
                return true;
            }
            pos = block.size();
        }
    }

private:
    bool refill()
    {
        block = device.read(64 * 1024);
        pos = 0;
        return !block.isEmpty();
    }

    QIODevice &device;
    QByteArray block;
    qsizetype pos = 0;
};
