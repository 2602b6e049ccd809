// Benchmark driver: the slideshow pipeline from photos to the finished movie.
//
//   flatten_bench --out movie.mov --work DIR --size 1920x1080 --show 3 --fade 1
//                 --count N --sound a.mp3 --sound b.flac photo1.jpg photo2.jpg ...
//
// 1. frames: every photo fitted into the movie size on black and saved as a JPEG
//    of quality 88 (what the main window does per picture row, without watermark;
//    here on every core);
// 2. assembly: the reference movie the assembler builds (effect track, two source
//    tracks, one cross-fade sample) made directly in the movie model;
// 3. sound: the sound files back to back from the start, cut at the movie's end;
// 4. flatten into the finished movie.
// With --floor-input FILE step 4 writes the same frames uncompressed (no sound) into
// FILE instead, so that x264 alone can be timed on exactly these frames.
// The photos are used in turn until N pictures are placed. Prints the time of
// each step.

#include "platform/media/AudioDecoder.h"
#include "platform/media/Flatten.h"
#include "platform/media/FlattenPictures.h"
#include "tests/flatten/SlideshowModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>

#include <QThread>

#include <atomic>
#include <malloc.h>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    // Large picture buffers (decoded photos, frames) are given their own mappings and
    // returned to the system when freed, instead of staying cached in the allocator's
    // per-thread heaps, which across the many rendering and encoder threads would
    // otherwise keep a good hundred megabytes of freed pictures while a movie is written.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out, work, floorInput;
    QSize size(1920, 1080);
    double show = 3, fade = 1;
    int count = 0;
    QStringList photos, sounds;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--out")
            out = next();
        else if (a == "--work")
            work = next();
        else if (a == "--size") {
            const QStringList wh = next().split('x');
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (a == "--show")
            show = next().toDouble();
        else if (a == "--fade")
            fade = next().toDouble();
        else if (a == "--count")
            count = next().toInt();
        else if (a == "--floor-input")
            floorInput = next();
        else if (a == "--sound")
            sounds << next();
        else
            photos << a;
    }
    if (out.isEmpty() || work.isEmpty() || photos.isEmpty() || size.isEmpty()) {
        std::fprintf(stderr, "usage: flatten_bench --out M --work DIR [--size WxH] [--show S] [--fade F] "
                             "[--count N] [--sound FILE]... PHOTO...\n");
        return 2;
    }
    if (count <= 0)
        count = int(photos.size());
    QDir().mkpath(work);

    QElapsedTimer clock;
    clock.start();
    // Frames are made on every core (each photo decoded once at reduced size).
    QStringList frames;
    for (int i = 0; i < count; ++i)
        frames << QDir(work).filePath(QStringLiteral("frame%1.jpg").arg(i, 4, 10, QChar('0')));
    std::atomic<int> nextFrame{0}, failed{0};
    std::vector<std::thread> makers;
    for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t)
        makers.emplace_back([&] {
            for (int i; (i = nextFrame++) < count;) {
                const QImage img = media::LoadFittedPicture(media::PictureRef{photos[i % photos.size()]}, size);
                QImageWriter w(frames[i], "jpeg");
                w.setQuality(88);
                if (img.isNull() || !w.write(img))
                    ++failed;
            }
        });
    for (std::thread &t : makers)
        t.join();
    if (failed) {
        std::fprintf(stderr, "cannot make %d frames\n", int(failed));
        return 1;
    }
    const qint64 tFrames = clock.restart();

    const qint64 S = qRound64(show * 600), E = qRound64(fade * 600);
    const double movieSeconds = (count * S + (count - 1) * E) / 600.0;
    std::vector<slideshowmodel::SoundStretch> stretches;
    double at = 0;
    for (const QString &s : sounds) {
        media::AudioDecoder dec;
        if (dec.open(s, 48000, 2) != 0) {
            std::fprintf(stderr, "cannot open sound %s\n", qPrintable(s));
            return 1;
        }
        const double d = std::min(dec.durationSeconds(), movieSeconds - at);
        if (d <= 0)
            break;
        stretches.push_back({s, 0.0, d, at});
        at += d;
    }
    auto movie = slideshowmodel::BuildSlideshow(frames, size.width(), size.height(), S, E, "dslv", stretches);
    const qint64 tAssemble = clock.restart();

    int r;
    if (!floorInput.isEmpty()) {
        // The same frames without sound, uncompressed, as input for timing x264 alone.
        media::MoviePlan plan;
        r = media::PlanMovie(*movie, &plan);
        plan.sound.clear();
        media::RenderOptions raw;
        raw.encoder.videoCodec = QStringLiteral("rawvideo");
        raw.encoder.container = QStringLiteral("nut");
        raw.encoder.fastStart = false;
        if (r == 0)
            r = media::RenderMoviePlan(plan, floorInput, raw);
    } else {
        r = media::FlattenMovie(*movie, out);
    }
    const qint64 tFlatten = clock.restart();
    std::printf("frames_ms=%lld assemble_ms=%lld flatten_ms=%lld result=%d pictures=%d\n", tFrames, tAssemble,
                tFlatten, r, count);
    for (const QString &f : frames)
        QFile::remove(f);
    return r == 0 ? 0 : 1;
}
