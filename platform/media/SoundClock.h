#pragma once
// The time line of a file's sound as FFmpeg's own decode of it from its start lays it
// out: every packet of a sound stream, read in file order, placed at the time its
// sound begins. The importer times its samples on this clock and the decoder finds a
// stretch's start on it, so both agree on where every second of a file lies.
//
// Timestamps are taken as the file gives them while they agree with the packets'
// lengths; where they do not (the links of a chained Ogg file start their clocks
// again, and count in their own rate; a stream joined from two files; a gap), the
// sound goes on where the previous packet ended, as a decode from the start plays it.

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace media::ffsound {

// Clock ticks per second: a whole number of ticks per sample at every usual rate.
inline constexpr std::int64_t kTicksPerSecond = 1411200000;

// The index of the file's first sound stream (cover pictures are no sound), -1 when
// it has none.
int FirstSoundStream(const AVFormatContext *ctx);

class SoundClock {
public:
    explicit SoundClock(const AVFormatContext *ctx, const AVStream *stream);

    struct Placed {
        std::int64_t start = 0;   // ticks
        std::int64_t length = 0;  // ticks; 0 when the packet does not say
        bool header = false;      // a codec header inside the stream (a chained link's)
    };

    // Places the stream's next packet (in file order) on the clock.
    Placed place(const AVPacket *packet);

private:
    std::int64_t ticks(std::int64_t value) const;

    int tbNum;
    int tbDen;
    bool ogg;
    int declaredRate; // the rate the stream's clock counts in
    int linkRate;     // the rate of the link being read (chained Ogg)
    bool first = true;
    std::int64_t shift = 0; // added to the file's timestamps to keep them on the clock
    Placed previous;
};

// Gives a packet its place on the clock before it goes to a decoder whose packet
// time base is the clock's (SetClockTimeBase): the frames then come out timed on the
// clock, after whatever the decoder drops of a coder's lead-in.
void StampPacket(AVPacket *packet, const SoundClock::Placed &placed);
void SetClockTimeBase(AVCodecContext *decoder);

} // namespace media::ffsound
