#include "platform/media/SoundClock.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
}

namespace media::ffsound {

namespace {

bool startsWith(const AVPacket *p, const char *magic, int length)
{
    return p->data && p->size >= length && std::memcmp(p->data, magic, size_t(length)) == 0;
}

// A codec header that an Ogg stream carries as a packet where a new link of a chained
// file begins. Its rate (the Hz the link's packet lengths count in) goes to *rate, 0
// when the header does not tell it.
bool oggHeader(const AVPacket *p, int *rate)
{
    *rate = 0;
    if (startsWith(p, "\x01vorbis", 7)) {
        if (p->size >= 16)
            *rate = int(AV_RL32(p->data + 12));
        return true;
    }
    if (startsWith(p, "\x03vorbis", 7) || startsWith(p, "\x05vorbis", 7) || startsWith(p, "OpusTags", 8))
        return true;
    if (startsWith(p, "OpusHead", 8)) {
        *rate = 48000; // Opus in Ogg counts at 48 kHz whatever its input rate was
        return true;
    }
    if (startsWith(p, "Speex   ", 8)) {
        if (p->size >= 40)
            *rate = int(AV_RL32(p->data + 36));
        return true;
    }
    if (startsWith(p, "\x7F" "FLAC", 5)) {
        // The STREAMINFO block follows the mapping header: 20 bits of rate at byte 27.
        if (p->size >= 30)
            *rate = (p->data[27] << 12) | (p->data[28] << 4) | (p->data[29] >> 4);
        return true;
    }
    return false;
}

} // namespace

int FirstSoundStream(const AVFormatContext *ctx)
{
    for (unsigned i = 0; ctx && i < ctx->nb_streams; ++i) {
        const AVStream *st = ctx->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && st->codecpar->codec_id != AV_CODEC_ID_NONE
            && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

SoundClock::SoundClock(const AVFormatContext *ctx, const AVStream *stream)
    : tbNum(std::max(stream->time_base.num, 1))
    , tbDen(std::max(stream->time_base.den, 1))
    , ogg(ctx && ctx->iformat && std::strcmp(ctx->iformat->name, "ogg") == 0)
    , declaredRate(std::max(stream->codecpar->sample_rate, 1))
    , linkRate(declaredRate)
{
}

std::int64_t SoundClock::ticks(std::int64_t value) const
{
    return av_rescale_q(value, AVRational { tbNum, tbDen }, AVRational { 1, int(kTicksPerSecond) });
}

SoundClock::Placed SoundClock::place(const AVPacket *packet)
{
    Placed p;
    int headerRate = 0;
    p.header = ogg && oggHeader(packet, &headerRate);
    // An Ogg stream's clock counts samples of the link being read, whatever the rate
    // of the first link (that its time base names) was.
    if (p.header && headerRate > 0 && headerRate <= 1000000)
        linkRate = headerRate;
    if (!p.header && packet->duration > 0) {
        p.length = ticks(packet->duration);
        if (ogg && linkRate != declaredRate)
            p.length = av_rescale(p.length, declaredRate, linkRate);
    }
    const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (first) {
        first = false;
        p.start = stamp != AV_NOPTS_VALUE ? ticks(stamp) : 0;
    } else {
        const std::int64_t expected = previous.start + previous.length;
        if (stamp == AV_NOPTS_VALUE) {
            p.start = expected;
        } else {
            // Two milliseconds, or two ticks of a coarse container clock.
            const std::int64_t slack = std::max(kTicksPerSecond / 500, 2 * ticks(1));
            const std::int64_t at = ticks(stamp) + shift;
            const bool behind = at < expected - slack;
            const bool ahead = previous.length > 0 && at > expected + slack;
            if (behind || ahead) {
                shift = expected - ticks(stamp);
                p.start = expected;
            } else {
                p.start = at;
            }
        }
    }
    previous = p;
    return p;
}

void StampPacket(AVPacket *packet, const SoundClock::Placed &placed)
{
    packet->pts = placed.start;
    packet->dts = placed.start;
    packet->duration = placed.length;
}

void SetClockTimeBase(AVCodecContext *decoder)
{
    decoder->pkt_timebase = AVRational { 1, int(kTicksPerSecond) };
}

} // namespace media::ffsound
