#pragma once
// Writing a finished movie file: H.264 pictures with a duration each (variable
// frame rate) and an optional compressed sound track.
//
// The encoder writes into a temporary file in the destination's folder and
// renames it over the destination only when everything was written; on failure
// or abort the temporary file is removed and the destination is untouched.
// One thread at a time drives an encoder; pictures may be converted for it on
// any thread (ConvertForEncoder).

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

struct AVFrame;
struct SwsContext;
struct AVBufferPool;

namespace media {

// Result codes shared by the writing operations of the engine (0 = success).
enum MediaResult : int {
    kNoErr = 0,
    kIoErr = -36,          // a file could not be written or renamed
    kUserCanceled = -128,  // the user stopped the operation
    kFileNotFound = -43,   // a referenced file is missing
    kParamErr = -50,       // bad arguments (empty movie, bad size, bad settings)
    kMemFullErr = -108,
    kBadFormat = -2048,    // a file could not be decoded
    kEncoderErr = -2050,   // an encoder could not be opened or failed
    kInvalidMovie = -2010, // the movie's structure is not usable
};

struct FrameDeleter {
    void operator()(AVFrame *f) const;
};
using EncoderFramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Picture buffers for converted frames of one size, reused: a frame's buffer goes
// back to the pool when the last reference to it is dropped (the encoder copies
// the picture in), so a long run of frames stops allocating a new picture each.
// Thread-safe. Frames handed out may outlive the pool.
class EncoderFramePool {
public:
    EncoderFramePool() = default;
    ~EncoderFramePool();
    EncoderFramePool(const EncoderFramePool &) = delete;
    EncoderFramePool &operator=(const EncoderFramePool &) = delete;

    // A yuv420p frame of width x height on a pooled buffer; null on failure. The
    // pool serves the first size asked for; other sizes get a buffer of their own.
    EncoderFramePtr frame(int width, int height);

private:
    std::mutex m_mutex;
    AVBufferPool *m_pool = nullptr;
    int m_width = 0, m_height = 0;
};

// Converts a 32-bit sRGB picture into a yuv420p frame of the even size that covers
// it; an odd last column or row is repeated. The frame is converted and marked as
// DescribeForEncoder says. Safe to call on several threads. With a pool, the
// frame's buffer comes from it.
EncoderFramePtr ConvertForEncoder(const QImage &picture, EncoderFramePool *pool = nullptr);

// Even size that the encoder uses for a picture size (odd sides grow by one).
inline int EvenUp(int v) { return v + (v & 1); }

// Whether pictures of this coded (even) size are turned into YUV with the BT.709
// matrix rather than BT.601's. Players that read no colour tags pick the matrix by
// size, BT.709 for pictures more than 576 rows high or at least 1280 columns
// wide; the movie follows the same rule and tags its stream with the matrix used.
bool UsesHdMatrix(int width, int height);

// Marks a yuv420p frame of the encoder's size with the colour description that the
// movie's stream carries: sRGB pictures (BT.709 primaries, BT.709 transfer), limited
// range, the matrix of UsesHdMatrix. The encoder refuses frames marked otherwise.
void DescribeForEncoder(AVFrame *frame);

// Sets a scaler up to write `out` (marked by DescribeForEncoder) from `source`: a
// YUV frame, converted from the matrix and range it is marked with (an unmarked
// matrix is taken by its size), or null for sRGB pixels.
int SetEncoderConversion(SwsContext *scaler, const AVFrame *out, const AVFrame *source = nullptr);

struct EncoderOptions {
    int width = 0;  // picture size before padding to even
    int height = 0;
    int timeScale = 600; // units of the picture durations per second
    QString container = QStringLiteral("mov");
    bool fastStart = true;

    QString videoCodec = QStringLiteral("libx264");
    QString preset = QStringLiteral("medium");
    int quality = 20; // constant quality (CRF for x264, qscale for the others)
    int threads = 0;  // 0: every core
    // Frames x264 looks ahead for its rate control; -1: the preset's (40 for medium).
    // Every frame of look-ahead is a whole picture held in memory; 10 keeps the
    // encoder's memory bounded, and a slideshow has few frames per scene anyway
    // (one per still, about thirty per transition).
    int lookahead = 10;
    // x264 splits each picture among its threads instead of giving each thread a
    // picture of its own: only one picture is being encoded at a time, which
    // saves a copy of the picture (and of its reference picture) per thread.
    bool slicedThreads = false;

    bool sound = false;
    QString soundCodec = QStringLiteral("aac");
    int sampleRate = 48000;
    int channels = 2;
    int soundBitRate = 192000;
    bool sixteenBit = false; // prefer 16-bit samples when the sound codec takes them
};

// Whether this build's codec library has the video and sound encoders of the
// options: the movie engine can make movies.
bool EncodersAvailable(const EncoderOptions &options = {});

// Fills `count` samples of each channel plane (float, -1..1, sampleRate, channels)
// with the next stretch of the movie's sound. False on a read failure.
using SoundSource = std::function<bool(float *const *planes, int count)>;

class MovieEncoder {
public:
    explicit MovieEncoder(EncoderOptions options);
    ~MovieEncoder(); // aborts when finish() did not succeed
    MovieEncoder(const MovieEncoder &) = delete;
    MovieEncoder &operator=(const MovieEncoder &) = delete;

    // Prepares the temporary file next to destination and the encoders.
    int open(const QString &destination, SoundSource sound = {});

    // One picture that lasts `duration` time units; a keyframe when asked. A picture
    // longer than half a second is written as several samples (the picture, then
    // repeats of it), none longer than half a second.
    int addFrame(EncoderFramePtr frame, qint64 duration, bool keyframe);

    // Flushes, writes the index and renames the temporary file to the destination.
    int finish();

    // Stops and removes the temporary file (idempotent).
    void abort();

    qint64 writtenUnits() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media
