#pragma once
// Rendering a planned movie into a finished file: a list of frames (a still
// picture, a transition between two pictures, or black) each with its duration,
// and the sound as placed stretches of sound files.
//
// Pictures are decoded and frames rendered and converted on worker threads a
// bounded number of frames ahead of the encoder, which runs on a thread of its
// own. The calling thread waits for the result and meanwhile hands time to the
// event loop (when there is a QCoreApplication on that thread), so a window
// stays responsive. No file is left at the destination on failure.

#include "platform/media/AudioMixer.h"
#include "platform/media/EncoderMovie.h"
#include "platform/media/FlattenPictures.h"

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace media {

struct PlannedFrame {
    enum Kind { Still, Transition, Black };
    Kind kind = Black;
    qint64 duration = 0; // time units
    PictureRef a;        // the still, or the transition's first picture (null: black)
    PictureRef b;        // the transition's second picture (null: black)
    quint32 effect = 0;  // four-character code of the transition
    double progress = 0; // 0..1 across the transition
};

struct MoviePlan {
    QSize size;          // picture size (odd sides are padded when encoded)
    int timeScale = 600; // units of the frame durations per second
    std::vector<PlannedFrame> frames;
    std::vector<AudioSegment> sound;
};

// How much of the movie a flatten holds at once. Up to a large picture it uses
// every core; beyond, each picture held costs tens of megabytes, the encoder's
// one picture per thread most of all, and the encoder is slow enough that two
// renderers keep it fed.
struct FlattenSizing {
    int renderers = 2;          // threads that render frames
    int framesAhead = 6;        // frames rendered (or being rendered) ahead of the encoder
    int cachedPictures = 4;     // decoded pictures kept for the frames to come
    bool slicedEncoder = false; // the encoder splits each picture among its threads
};
// Pictures larger than 4096 x 2304 are large.
constexpr qint64 kLargePicturePixels = qint64(4096) * 2304;
FlattenSizing SizingFor(QSize size, int cores);

struct RenderOptions {
    EncoderOptions encoder; // size, time scale and sound flag are taken from the plan
    int workers = 0;        // rendering threads; 0: as SizingFor says
    bool handEventsToLoop = true;
    // Called on the encoding thread after each frame with the share of the movie
    // written (0..1); false stops the render with kUserCanceled.
    std::function<bool(double)> progress;
    // Called on the calling thread while the movie is written, with the time
    // units encoded so far and the whole; it reaches the whole at the end.
    std::function<void(qint64 done, qint64 total)> progressOnCaller;
};

// Runs work on a thread of its own and returns its result; meanwhile the calling
// thread hands time to its event loop when it is the application's thread, and
// calls tick (when given) between its turns.
int RunPumpingEvents(const std::function<int()> &work, bool pump = true, const std::function<void()> &tick = {});

// Total duration of the plan in time units.
qint64 PlanDuration(const MoviePlan &plan);

// Renders and encodes the plan into destination. 0 on success, else a result code
// (kFileNotFound when a picture or sound file is missing, ...).
int RenderMoviePlan(const MoviePlan &plan, const QString &destination, const RenderOptions &options = {});

} // namespace media
