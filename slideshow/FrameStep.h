#pragma once
// The frame step of a movie run: one frame per picture row, made on worker
// threads while the window's thread keeps its event loop going. What the user
// sees comes out as if the rows were made one after the other on the window's
// thread: log lines, messages and progress steps in row order, each row drawn
// with the design the previous rows left (the row's setup text and
// descriptions applied in row order on the window's thread), the frame files
// handed on in row order, and the design of the last row made left behind.
// A watermark or frame picture that the rows' designs name but cannot draw is
// logged once, with the first row that names it.

#include "slideshow/MovieRun.h"

#include <QList>
#include <functional>

class FrameStep {
public:
    // The pictures being decoded at once take at most this much between them
    // (one picture always goes): at the usual sizes every worker decodes, of
    // 100-megapixel pictures two at a time.
    static constexpr qint64 kDecodingBytes = qint64(1) << 30;

    // workers 0: one per core.
    explicit FrameStep(MovieRunHost &host, int workers = 0, qint64 decodingBytes = kDecodingBytes);

    // Makes the frames; frameMade receives each frame file in row order, with
    // the picture file it was made from, and owns it from then on. frameLost
    // hears, in row order before the row's messages, the picture file of each
    // row that has a file but gave no frame and no log line of its own (the
    // picture was read, but its frame could not be made or written). False
    // when the user cancelled: the rows after the one that saw the cancel give
    // no frame, no line, no message and no step, and their files are gone.
    bool run(const QList<PictureRow> &rows,
        const std::function<void(const QString &frame, const QString &picture)> &frameMade,
        const std::function<void(const QString &picture)> &frameLost = {});

    // The most bytes that pictures being decoded took at once in the last run.
    qint64 mostDecodingBytes() const { return mostDecoding; }

private:
    MovieRunHost &host;
    int workers;
    qint64 decodingBytes;
    qint64 mostDecoding = 0;
};
