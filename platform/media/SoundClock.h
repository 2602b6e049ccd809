#pragma once
// The time line of a file's sound as FFmpeg's own decode of it from its start lays it
// out: every packet of a sound stream, read in file order, placed at the time its
// sound begins. The importer times its samples on this clock and the decoder finds a
// stretch's start on it, so both agree on where every second of a file lies.
//
// Timestamps are taken as the file gives them while they agree with the packets'
// lengths; where they do not (the links of a chained Ogg file start their clocks
// again, in their own rate; a stream joined from two files; a gap), the
// sound goes on where the previous packet ended, as a decode from the start plays it.

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct AVVorbisParseContext;

namespace media::ffsound {

// Clock ticks per second: a whole number of ticks per sample at every usual rate.
inline constexpr std::int64_t kTicksPerSecond = 1411200000;
// The clock counts from the file's first timestamp, whatever its origin (a live
// recorder stamps the wall-clock time, 1.7e9 s and more), and holds about 6.5e9 s
// either way: a time farther than this from the first is none.
inline constexpr double kClockSpanSeconds = 1e9;

// Seconds on the clock in ticks, held within the clock's span.
std::int64_t ClockTicks(double seconds);

// The index of the file's first sound stream (cover pictures are no sound), -1 when
// it has none.
int FirstSoundStream(const AVFormatContext *ctx);

class SoundClock {
public:
    explicit SoundClock(const AVFormatContext *ctx, const AVStream *stream);
    ~SoundClock();
    SoundClock(const SoundClock &) = delete;
    SoundClock &operator=(const SoundClock &) = delete;

    struct Placed {
        std::int64_t start = 0; // ticks
        std::int64_t length = 0; // ticks
        bool lengthKnown = false; // false: the next packet's time tells
        bool header = false; // a codec header inside the stream (a chained link's):
                             // it goes to the decoder wherever decoding starts
        bool dropped = false; // decoded only to settle the decoder, which drops its
                              // sound (outside the edits of an MPEG-4 file): it
                              // takes no time, where the sound goes on
    };

    // Places the stream's next packet (in file order) on the clock.
    Placed place(const AVPacket *packet);

private:
    bool spanTicks(std::int64_t units, std::int64_t *ticks) const;
    bool stampTicks(std::int64_t stamp, std::int64_t *ticks);
    bool headerLength(const AVPacket *packet, std::int64_t *length);
    void startLink(const AVPacket *header);
    bool linkLength(const AVPacket *packet, std::int64_t *length);
    bool vorbisLength(const AVPacket *packet, std::int64_t *length);

    const AVStream *stream;
    int tbNum;
    int tbDen;
    bool ogg;
    std::int64_t unit = 0; // one unit of the stream's time base, in ticks
    bool first = true;
    bool haveOrigin = false;
    std::int64_t origin = 0; // the first timestamp, in the stream's time base
    // The rate an MPEG audio decoder gives its next frame: that of the frame before
    // it, since it takes a frame's own rate only once the frame is decoded.
    int decoderRate;
    std::int64_t shift = 0; // added to the file's timestamps to keep them on the clock
    Placed previous;
    // The previous packet's stamp and length as the file gives them, and whether its
    // own header timed it: a stamp that only adds that length to the stamp before it
    // (as a demuxer fills in the packets between a transport stream's stamps) says
    // nothing the header did not say better.
    std::int64_t previousStamp = 0;
    std::int64_t previousDuration = 0;
    bool previousFromHeader = false;
    // The packets of a chained Ogg link (every link after the first) are timed by what
    // they decode to, one after the other: the lengths and stamps the file gives them
    // there are not the sound they make (at another rate than the first link's they
    // are counted in neither rate's samples).
    AVCodecContext *link = nullptr;
    AVFrame *linkFrame = nullptr;
    AVPacket *lastSound = nullptr; // the packet before a link's headers
    // The packets of an Ogg file's first Vorbis link are timed by the block sizes
    // they code (the lengths the Ogg reader gives them go wrong where the coder
    // switches between long and short blocks).
    AVVorbisParseContext *vorbisBlocks = nullptr;
    bool vorbisStarted = false; // a sound packet went by: the decoder gives sound
};

// Gives a packet its place on the clock before it goes to a decoder whose packet
// time base is the clock's (SetClockTimeBase): the frames then come out timed on the
// clock, after whatever the decoder drops of a coder's lead-in.
void StampPacket(AVPacket *packet, const SoundClock::Placed &placed);
void SetClockTimeBase(AVCodecContext *decoder);

} // namespace media::ffsound
