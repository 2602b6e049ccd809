/*
 * Turns a MoviePlan into a movie file. RenderMoviePlan checks the plan, sizes the work with
 * SizingFor, and sets up the sound mixer and the encoder. It then starts worker threads running
 * FramePipeline::work, while RunPumpingEvents runs the encoding loop on another thread and the
 * caller pumps events and progress. Workers claim frame numbers in order, at most a window past
 * the last frame the encoder took. Finished frames wait in a map until take hands them over in
 * order. The first error recorded stops both the workers and the encoder loop.
 */
#include "platform/media/FlattenRender.h"

#include "platform/media/EffectRender.h"
#include "platform/media/FlattenPictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace media {

// For example, 8 cores at 1080p give 4 renderers and 8 frames ahead, while 1 core gives 2 and 6.
// In this branch cachedPictures stays 4 and the encoder is not sliced.
FlattenSizing SizingFor(QSize size, int cores)
{
    FlattenSizing s;
    // The test is strictly greater, so 4096 x 2304 itself takes the ordinary branch.
    if (qint64(size.width()) * size.height() > kLargePicturePixels) {
        s.renderers = 2;
        s.framesAhead = 3;
        s.cachedPictures = 2;
        s.slicedEncoder = true;
        return s;
    }
    // Half the cores render: the encoder keeps a thread per core busy, and more
    // renderers than that only compete with it and hold more frames (measured:
    // half the cores is as fast as all of them and holds 45 MB less at 1080p).
    s.renderers = std::max(2, cores / 2);
    s.framesAhead = s.renderers + 4;
    return s;
}

qint64 PlanDuration(const MoviePlan &plan)
{
    qint64 total = 0;
    for (const PlannedFrame &f : plan.frames)
        total += f.duration;
    return total;
}

namespace {

// Frames rendered ahead of the encoder, handed over in order.
class FramePipeline {
public:
    FramePipeline(const MoviePlan &plan, int framesAhead, int cachedPictures)
        : m_plan(plan), m_window(framesAhead), m_pictures(plan.size, cachedPictures)
    {
    }

    // Worker loop: takes the next frame number inside the window and renders it.
    void work()
    {
        QImage scratch; // this worker's transition picture, drawn into again for each frame
        for (;;) {
            int index;
            {
                std::unique_lock lock(m_mutex);
                // A worker waits while the next frame lies past the window. With m_consumed 10 and
                // a window of 8, frames 10 to 17 may be claimed, and frame 18 waits until take(10)
                // returns.
                m_cv.wait(lock, [&] { return m_error != kNoErr || m_next >= int(m_plan.frames.size()) ||
                                             m_next < m_consumed + m_window; });
                if (m_error != kNoErr || m_next >= int(m_plan.frames.size()))
                    return;
                // The index is claimed under the lock, so each frame is rendered by exactly one
                // worker; rendering itself runs unlocked.
                index = m_next++;
            }
            int code = kNoErr;
            EncoderFramePtr frame = render(m_plan.frames[size_t(index)], &scratch, &code);
            std::lock_guard lock(m_mutex);
            if (!frame) {
                // Only the first error is kept; a null frame without a code counts as kMemFullErr.
                if (m_error == kNoErr)
                    m_error = code != kNoErr ? code : kMemFullErr;
            } else {
                m_ready[index] = std::move(frame);
            }
            m_cv.notify_all();
        }
    }

    // Encoder side: the frame of index, in order; null on failure (error() tells).
    EncoderFramePtr take(int index)
    {
        std::unique_lock lock(m_mutex);
        // take waits for its own index even when later frames are ready; those stay in m_ready.
        m_cv.wait(lock, [&] { return m_error != kNoErr || m_ready.count(index); });
        if (m_error != kNoErr)
            return {};
        EncoderFramePtr f = std::move(m_ready[index]);
        m_ready.erase(index);
        // Advancing m_consumed widens the window by one frame for the waiting workers.
        m_consumed = index + 1;
        m_cv.notify_all();
        return f;
    }

    // The first code wins. Any non-zero code, including the 1 used after a normal finish, makes
    // workers return at their next wait.
    void stop(int code)
    {
        std::lock_guard lock(m_mutex);
        if (m_error == kNoErr)
            m_error = code;
        m_cv.notify_all();
    }

    int error()
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    // A null reference means black; the black picture is made once, shared across threads through
    // call_once.
    QImage picture(const PictureRef &path, int *code)
    {
        if (path.isNull()) {
            std::call_once(m_blackMade, [&] {
                m_black = QImage(m_plan.size, QImage::Format_RGB32);
                m_black.fill(Qt::black);
            });
            return m_black;
        }
        return m_pictures.get(path, code);
    }

    // Pictures are converted into pooled buffers and transitions drawn into the
    // worker's scratch picture, so steady rendering allocates no large blocks.
    EncoderFramePtr render(const PlannedFrame &f, QImage *scratch, int *code)
    {
        switch (f.kind) {
        case PlannedFrame::Still: {
            const QImage img = picture(f.a, code);
            return img.isNull() ? EncoderFramePtr() : ConvertForEncoder(img, &m_frames);
        }
        case PlannedFrame::Transition: {
            const QImage a = picture(f.a, code);
            if (a.isNull())
                return {};
            // A null second picture yields the shared black picture, so a transition can run to or
            // from black.
            const QImage b = picture(f.b, code);
            if (b.isNull())
                return {};
            return ConvertForEncoder(RenderEffect(f.effect, a, b, f.progress, scratch), &m_frames);
        }
        case PlannedFrame::Black:
        default:
            return ConvertForEncoder(picture(PictureRef(), code), &m_frames);
        }
    }

    const MoviePlan &m_plan;
    const int m_window;
    FittedPictureCache m_pictures;
    EncoderFramePool m_frames; // declared before m_ready: frames go back before the pool goes
    std::once_flag m_blackMade;
    QImage m_black;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_next = 0;
    int m_consumed = 0;
    int m_error = kNoErr;
    std::map<int, EncoderFramePtr> m_ready;
};

// Sides must lie in 1..16384, the time scale must be positive, and there must be at least one
// frame with positive durations. Each distinct path is checked for existence once, so stretches of
// one file share a check.
int CheckPlan(const MoviePlan &plan)
{
    if (plan.size.width() <= 0 || plan.size.height() <= 0 || plan.size.width() > 16384 ||
        plan.size.height() > 16384 || plan.timeScale <= 0 || plan.frames.empty())
        return kParamErr;
    QSet<QString> seen;
    for (const PlannedFrame &f : plan.frames) {
        if (f.duration <= 0)
            return kParamErr;
        for (const PictureRef *p : {&f.a, &f.b}) {
            if (p->isNull() || seen.contains(p->path))
                continue;
            seen.insert(p->path);
            if (!QFileInfo(p->path).isFile())
                return kFileNotFound;
        }
    }
    return kNoErr;
}

} // namespace

int RenderMoviePlan(const MoviePlan &plan, const QString &destination, const RenderOptions &options)
{
    int result = CheckPlan(plan);
    if (result != kNoErr)
        return result;

    const FlattenSizing sizing = SizingFor(plan.size, std::max(1, QThread::idealThreadCount()));
    EncoderOptions eo = options.encoder;
    eo.width = plan.size.width();
    eo.height = plan.size.height();
    eo.timeScale = plan.timeScale;
    // The encoder is sliced when the options ask for it or the picture is large.
    eo.slicedThreads = eo.slicedThreads || sizing.slicedEncoder;
    AudioMixer mixer(eo.sampleRate, eo.channels);
    for (const AudioSegment &s : plan.sound)
        mixer.addSegment(s);
    // A sound track is written only when the mixer received something, and the mixer is checked
    // before any file is opened.
    eo.sound = !mixer.isEmpty();
    if (eo.sound && (result = mixer.check()) != kNoErr)
        return result;

    // The mixer is declared before the encoder, so it outlives the encoder that reads it through
    // the sound lambda.
    MovieEncoder encoder(eo);
    SoundSource sound;
    if (eo.sound)
        sound = [&mixer](float *const *planes, int count) { return mixer.read(planes, count); };
    if ((result = encoder.open(destination, sound)) != kNoErr)
        return result;

    const int workers = options.workers > 0 ? options.workers : sizing.renderers;
    // The window is framesAhead shifted by any override of the worker count. For example, 6
    // workers against 4 renderers and 8 ahead give 10.
    FramePipeline pipeline(plan, workers + sizing.framesAhead - sizing.renderers, sizing.cachedPictures);
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&pipeline] { pipeline.work(); });

    // The encoder runs on its own thread while the caller keeps its event loop
    // alive and hears how far the encoder got.
    const qint64 total = PlanDuration(plan);
    // encoded is written on the encoding thread and read by tell on the calling thread.
    std::atomic<qint64> encoded { 0 };
    qint64 told = -1;
    auto tell = [&] {
        const qint64 now = encoded;
        // tell reports only when the count has changed since the last call.
        if (options.progressOnCaller && now != told) {
            told = now;
            options.progressOnCaller(now, total);
        }
    };
    const int outcome = RunPumpingEvents(
        [&] {
            int r = kNoErr;
            for (int i = 0; i < int(plan.frames.size()) && r == kNoErr; ++i) {
                EncoderFramePtr frame = pipeline.take(i);
                if (!frame) {
                    r = pipeline.error();
                    break;
                }
                const PlannedFrame &f = plan.frames[size_t(i)];
                r = encoder.addFrame(std::move(frame), f.duration, f.kind != PlannedFrame::Transition);
                if (r == kNoErr)
                    encoded += f.duration;
                // progress gets the share of frames written, e.g. 0.25 after frame 3 of 12; false
                // turns into kUserCanceled.
                if (r == kNoErr && options.progress && !options.progress(double(i + 1) / double(plan.frames.size())))
                    r = kUserCanceled;
            }
            if (r == kNoErr) {
                r = encoder.finish();
            } else {
                // The renderers stop taking frames while the encoder winds down.
                pipeline.stop(r);
                encoder.abort();
            }
            pipeline.stop(r == kNoErr ? 1 : r); // wakes idle workers either way
            return r;
        },
        options.handEventsToLoop, tell);
    // The encoder loop has stopped the pipeline before returning, so every worker reaches a return
    // and the join ends.
    for (std::thread &t : threads)
        t.join();
    return outcome;
}

int RunPumpingEvents(const std::function<int()> &work, bool pump, const std::function<void()> &tick)
{
    std::atomic<bool> finished{false};
    int outcome = kNoErr;
    std::thread worker([&] {
        outcome = work();
        finished = true;
    });
    QCoreApplication *app = QCoreApplication::instance();
    // Events are processed only on the application's own thread; otherwise the caller just polls
    // every 20 ms.
    const bool events = pump && app && app->thread() == QThread::currentThread();
    while (!finished) {
        if (tick)
            tick();
        if (events)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(events ? 5 : 20));
    }
    worker.join();
    // A last tick after the work ends reports the final encoded count.
    if (tick)
        tick();
    return outcome;
}

} // namespace media
