#include "slideshow/FrameStep.h"
#include "platform/ui/StopAtExit.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "slideshow/ByteBudget.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/MessageCapture.h"
#include "wmengine/FrameVars.h"
#include "wmengine/SetupPictures.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Threads that take tasks from one queue; urgent tasks go first.
// The process's end stops them as the pool's own end does: the tasks under
// way finish, the others are dropped.
class WorkerPool {
public:
    explicit WorkerPool(int count)
        : atExit([this] { stopTaking(); }, [this] { joinAll(); })
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] { work(); });
    }
    ~WorkerPool()
    {
        stopTaking();
        joinAll();
    }
    void push(std::function<void()> task, bool urgent)
    {
        {
            std::lock_guard lock(mutex);
            if (urgent)
                queue.push_front(std::move(task));
            else
                queue.push_back(std::move(task));
        }
        wake.notify_one();
    }
    // Runs f under the lock that guards what tasks report.
    template <typename F> auto locked(F f)
    {
        std::lock_guard lock(mutex);
        return f();
    }
    // Marks a report done and wakes the waiting window thread.
    template <typename F> void report(F f)
    {
        {
            std::lock_guard lock(mutex);
            f();
            ++reports;
        }
        reported.notify_all();
    }
    void dropQueued()
    {
        std::lock_guard lock(mutex);
        queue.clear();
    }
    bool busy()
    {
        std::lock_guard lock(mutex);
        return running > 0;
    }
    // Waits until something was reported since `seen`, or the timeout.
    void waitForReport(int &seen, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        reported.wait_for(lock, timeout, [&] { return reports != seen; });
        seen = reports;
    }

private:
    void stopTaking()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
    }
    void joinAll()
    {
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                task = std::move(queue.front());
                queue.pop_front();
                ++running;
            }
            task();
            {
                std::lock_guard lock(mutex);
                --running;
            }
            reported.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, reported;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
    int reports = 0;
    int running = 0;
    ui::StopAtExit atExit;
};

struct Design {
    WaterVarsModule water;
    FrameVarsModule frame;
    static Design current() { return { WaterVars, FrameVars }; }
    void makeCurrent() const
    {
        WaterVars = water;
        FrameVars = frame;
    }
};

// One row on its way through the step.
struct Job {
    PictureRow row;
    FrameSettings settings;
    QString framePath; // the name handed out, then the one the frame went to
    // Reported by the workers (read once the flag is set).
    bool prepared = false;
    FramePicture picture;
    QStringList prepareMessages; // shown while preparing, before the design
    std::vector<PicturePtr> setupPictures; // decoded ahead, held until the design is read
    bool drawn = false;
    FrameFile file;
    QStringList drawMessages; // shown while drawing
    // Kept by the window's thread.
    bool designed = false; // the row's design was worked out (or the row needs none)
    bool usesDesign = false;
    Design design;
    QStringList designMessages;
    QStringList designLog; // pictures the design names but cannot draw, not yet told this run
    bool submitted = false; // the drawing was handed to a worker
    qint64 bytes = 0; // what its pictures may take (rowPictureBytes)
    bool waitsForAnchors = false; // drawn only once the rows before it are out
};

bool takesDesign(FramePicture::Status s)
{
    return s == FramePicture::Status::Ready || s == FramePicture::Status::FailedAfterDesign;
}

// The log line of a picture that a row's design names but cannot draw (its
// file is gone or could not be read), worded like the lines of the rows' own
// pictures.
QString undrawnPictureLine(const UndrawnPicture &picture)
{
    const QString what = picture.kind == UndrawnPicture::Kind::Watermark ? QStringLiteral("Watermark picture")
                                                                         : QStringLiteral("Frame picture");
    const bool gone = QDir::isAbsolutePath(picture.path) && !QFileInfo::exists(picture.path);
    return what + (gone ? QStringLiteral(" not found: ") : QStringLiteral(" could not be read: "))
        + picture.path;
}

// What a row's pictures take while it is in flight: the canvas of the movie size
// and the picture brought to the movie width on its longer side (a square one
// at most), 4 bytes a pixel.
qint64 rowPictureBytes(const FrameSettings &settings)
{
    const qint64 width = std::max(0, whole(settings.width));
    const qint64 height = std::max(0, whole(settings.height));
    return 4 * (width * height + width * width);
}

// The rows in flight hold at most this much between them (one row always goes):
// at the usual sizes every worker has two rows, at the largest only two rows fly.
constexpr qint64 kRowsInFlightBytes = qint64(1) << 30;

} // namespace

FrameStep::FrameStep(MovieRunHost &host, int workers, qint64 decodingBytes)
    : host(host)
    , workers(workers > 0 ? workers : std::max(1, QThread::idealThreadCount()))
    , decodingBytes(decodingBytes)
{
}

bool FrameStep::run(const QList<PictureRow> &rows,
    const std::function<void(const QString &, const QString &)> &frameMade,
    const std::function<void(const QString &)> &frameLost)
{
    const int n = int(rows.size());
    MessageCapture capture; // no worker opens a dialog
    // Every row's setup text names its pictures afresh: each file is decoded once
    // for the run and its picture shared by the rows and the frames in flight.
    wm::PictureStoreScope decodedOnce;
    std::vector<std::unique_ptr<Job>> jobs;
    jobs.reserve(size_t(n));
    Design carried = Design::current(); // what the next row starts from
    Design left = carried; // what the last row that came out left
    WatermarkPositions anchors; // the anchors the rows that came out measured, in order
    // Rows prepared ahead of the one coming out: enough to keep every worker busy,
    // few enough to bound the pictures held.
    const int ahead = workers * 2;
    qint64 bytesInFlight = 0;
    std::optional<FrameSettings> nextSettings; // read for the next row, which waits for room
    int nextPrepare = 0, nextDesign = 0, nextOut = 0;
    bool cancelled = false;
    // A worker decodes its row's picture once the pictures being decoded leave
    // room for it: huge pictures are decoded fewer at a time, whatever the
    // number of workers. Declared before the pool, whose tasks use it.
    ByteBudget decoding(decodingBytes);
    // The undrawn pictures told so far: each once a run, however many rows name it.
    QList<UndrawnPicture> told;

    struct Cleanup {
        std::function<void()> f;
        ~Cleanup() { f(); }
    };
    std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>(workers);
    // On every way out, the pool first (no task writes any more), then the files
    // of the rows that did not come out.
    Cleanup cleanup { [&] {
        pool.reset();
        mostDecoding = decoding.highWater();
        for (int r = nextOut; r < int(jobs.size()); ++r)
            ui::Ui().removeTemporaryFile(jobs[size_t(r)]->framePath);
    } };

    auto draw = [&](Job *job) {
        job->submitted = true;
        pool->push(
            [job, owner = pool.get()] {
                QStringList said;
                FrameFile file;
                {
                    MessageCapture::Scope scope(&said);
                    file = WriteFrameFile(
                        job->picture, job->design.water, job->design.frame, job->row.file, job->framePath);
                }
                owner->report([&] {
                    if (file.written)
                        job->framePath = file.path;
                    job->file = std::move(file);
                    job->drawMessages = said;
                    job->drawn = true;
                });
            },
            true);
    };

    int seen = 0;
    while (nextOut < n && !cancelled) {
        bool moved = false;
        // Hand out rows to prepare, reading the window's settings in row order.
        while (nextPrepare < n && nextPrepare - nextOut < ahead) {
            if (!nextSettings)
                nextSettings = host.frameSettings();
            const qint64 bytes = rowPictureBytes(*nextSettings);
            if (nextPrepare > nextOut && bytesInFlight + bytes > kRowsInFlightBytes)
                break;
            auto job = std::make_unique<Job>();
            job->row = rows[nextPrepare];
            job->settings = *nextSettings;
            job->bytes = bytes;
            bytesInFlight += bytes;
            nextSettings.reset();
            job->framePath = NewFramePath();
            Job *j = job.get();
            jobs.push_back(std::move(job));
            pool->push(
                [j, owner = pool.get(), &decoding] {
                    QStringList said;
                    FramePicture picture;
                    std::vector<PicturePtr> setupPictures;
                    {
                        MessageCapture::Scope scope(&said);
                        {
                            const ByteBudget::Hold room(
                                decoding, FramePictureDecodeBytes(j->row.file, j->settings));
                            picture = PrepareFramePicture(j->row.file, j->settings);
                        }
                        // The design is read on the window's thread: its pictures
                        // are decoded here first, so that the window never waits
                        // for a large watermark picture.
                        if (takesDesign(picture.status) && !j->row.setupText.isEmpty())
                            setupPictures = wm::DecodeSetupTextPictures(j->row.setupText);
                    }
                    owner->report([&] {
                        j->picture = std::move(picture);
                        j->setupPictures = std::move(setupPictures);
                        j->prepareMessages = said;
                        j->prepared = true;
                    });
                },
                false);
            ++nextPrepare;
            moved = true;
        }
        // Work out the designs in row order, as far as the pictures are ready.
        while (nextDesign < nextPrepare) {
            Job *j = jobs[size_t(nextDesign)].get();
            if (!pool->locked([j] { return j->prepared; }))
                break;
            j->usesDesign = takesDesign(j->picture.status);
            if (j->usesDesign) {
                carried.makeCurrent();
                {
                    MessageCapture::Scope scope(&j->designMessages);
                    ApplyRowDesign(j->row.setupText, j->row.description1, j->row.description2);
                }
                j->setupPictures.clear();
                carried = Design::current();
                j->design = carried;
                for (const UndrawnPicture &picture : UndrawnPictures(j->design.water, j->design.frame)) {
                    if (told.contains(picture))
                        continue;
                    told.append(picture);
                    j->designLog << undrawnPictureLine(picture);
                }
                if (j->picture.status == FramePicture::Status::Ready) {
                    if (RenderReadsCarriedPositions(j->design.water) && nextDesign > nextOut)
                        j->waitsForAnchors = true;
                    else {
                        anchors.applyTo(j->design.water);
                        draw(j);
                    }
                }
            }
            j->designed = true;
            ++nextDesign;
            moved = true;
        }
        // Let the rows out in order.
        while (nextOut < nextDesign && !cancelled) {
            Job *j = jobs[size_t(nextOut)].get();
            if (j->waitsForAnchors && !j->submitted) {
                anchors.applyTo(j->design.water);
                draw(j);
            }
            if (j->submitted && !pool->locked([j] { return j->drawn; }))
                break;
            if (!j->picture.logLine.isEmpty())
                host.log(j->picture.logLine);
            for (const QString &line : std::as_const(j->designLog))
                host.log(line);
            // A picture the row could not use has its own line; any other row
            // with a file but no frame lost its frame on the way.
            if (frameLost && !j->file.written && !j->row.file.isNull() && j->picture.logLine.isEmpty())
                frameLost(j->row.file.AbsolutePath());
            QStringList said = j->prepareMessages;
            if (j->usesDesign)
                said << j->designMessages;
            said << j->picture.messages << j->drawMessages << j->file.messages;
            for (const QString &m : said)
                host.message(m);
            if (j->usesDesign) {
                j->file.positions.applyTo(j->design.water);
                const WatermarkPositions measured = j->file.positions;
                auto keep = [](std::optional<int> &to, const std::optional<int> &from) {
                    if (from)
                        to = from;
                };
                keep(anchors.PicX, measured.PicX);
                keep(anchors.PicY, measured.PicY);
                keep(anchors.PicX2, measured.PicX2);
                keep(anchors.PicY2, measured.PicY2);
                keep(anchors.PicX3, measured.PicX3);
                keep(anchors.PicY3, measured.PicY3);
                left = j->design;
                anchors.applyTo(left.water);
            }
            if (j->file.written)
                frameMade(j->framePath, j->row.file.AbsolutePath());
            ++nextOut;
            // What is out needs no pictures any more: a long run holds only
            // the rows in flight.
            j->picture.scaled.reset();
            j->picture.canvas.reset();
            bytesInFlight -= j->bytes;
            j->design = Design();
            host.stepProgress();
            host.handTime();
            cancelled = host.cancelRequested();
            moved = true;
        }
        if (!moved && nextOut < n) {
            host.handTime();
            cancelled = host.cancelRequested();
            if (!cancelled)
                pool->waitForReport(seen, std::chrono::milliseconds(20));
        }
    }
    if (cancelled) {
        // The rows still queued are dropped; those being made finish while the
        // window goes on taking events.
        pool->dropQueued();
        while (pool->busy())
            pool->waitForReport(seen, std::chrono::milliseconds(20)), host.handTime();
    }
    // The designer and the previews go on from the last row's design.
    left.makeCurrent();
    return !cancelled;
}
