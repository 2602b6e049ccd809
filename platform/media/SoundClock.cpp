#include "platform/media/SoundClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/vorbis_parser.h>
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
// file begins.
bool oggHeader(const AVPacket *p)
{
    return startsWith(p, "\x01vorbis", 7) || startsWith(p, "\x03vorbis", 7) || startsWith(p, "\x05vorbis", 7)
        || startsWith(p, "OpusHead", 8) || startsWith(p, "OpusTags", 8) || startsWith(p, "Speex   ", 8)
        || startsWith(p,
            "\x7F"
            "FLAC",
            5);
}

// An MPEG audio packet: the samples and rate its frame header gives, none for a packet
// that does not begin with a frame header (a tag in the middle of files joined end to
// end), which decodes to nothing. False for other codecs.
bool mpegAudioFrame(const AVStream *st, const AVPacket *p, std::int64_t *samples, int *rate)
{
    const AVCodecID id = st->codecpar->codec_id;
    if (id != AV_CODEC_ID_MP3 && id != AV_CODEC_ID_MP2 && id != AV_CODEC_ID_MP1)
        return false;
    *samples = 0;
    *rate = 0;
    if (!p->data || p->size < 4 || p->data[0] != 0xFF || (p->data[1] & 0xE0) != 0xE0)
        return true;
    const int version = (p->data[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (p->data[1] >> 1) & 3; // 3: I, 2: II, 1: III
    const int rateIndex = (p->data[2] >> 2) & 3;
    if (version == 1 || layer == 0 || rateIndex == 3)
        return false; // not a header after all: the file's length stands
    static const int rates[] = { 44100, 48000, 32000 };
    *rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    *samples = layer == 3 ? 384 : (layer == 1 && version != 3) ? 576 : 1152;
    return true;
}

// The samples the file asks the decoder to drop from the start and the end of what a
// packet decodes to (a coder's lead-in at the start of an Ogg Opus link, the part of
// a last packet beyond the sound's end).
struct Trim {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

Trim trimOf(const AVPacket *p)
{
    size_t size = 0;
    const std::uint8_t *side = av_packet_get_side_data(p, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (!side || size < 8)
        return {};
    return { AV_RL32(side), AV_RL32(side + 4) };
}

// An ADTS frame of AAC (in MPEG-TS or a raw .aac file): the samples and rate its
// header gives. The container's lengths keep the first frame's rate after a change of
// rate in the stream, where the decoder follows each frame's header at once. False
// for other codecs and packets that are not one whole ADTS frame.
bool adtsFrame(const AVStream *st, const AVPacket *p, std::int64_t *samples, int *rate)
{
    if (st->codecpar->codec_id != AV_CODEC_ID_AAC || !p->data || p->size < 7)
        return false;
    const uint8_t *h = p->data;
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0)
        return false; // no sync word, or a layer other than 0
    const int rateIndex = (h[2] >> 2) & 0xF;
    const int frameLength = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
    static const int rates[]
        = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350 };
    if (rateIndex >= int(std::size(rates)) || frameLength != p->size)
        return false;
    *rate = rates[rateIndex];
    *samples = 1024 * ((h[6] & 3) + 1);
    return true;
}

} // namespace

std::int64_t ClockTicks(double seconds)
{
    return std::llround(std::clamp(seconds, -kClockSpanSeconds, kClockSpanSeconds) * double(kTicksPerSecond));
}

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
    : stream(stream)
    , tbNum(std::max(stream->time_base.num, 1))
    , tbDen(std::max(stream->time_base.den, 1))
    , ogg(ctx && ctx->iformat && std::strcmp(ctx->iformat->name, "ogg") == 0)
    , decoderRate(std::max(stream->codecpar->sample_rate, 0))
{
    spanTicks(1, &unit);
    const AVCodecParameters *par = stream->codecpar;
    if (ogg && par->codec_id == AV_CODEC_ID_VORBIS && par->extradata && par->extradata_size > 0
        && par->sample_rate > 0)
        vorbisBlocks = av_vorbis_parse_init(par->extradata, par->extradata_size);
}

SoundClock::~SoundClock()
{
    avcodec_free_context(&link);
    av_frame_free(&linkFrame);
    av_packet_free(&lastSound);
    av_vorbis_parse_free(&vorbisBlocks);
}

void SoundClock::startLink(const AVPacket *header)
{
    if (!previous.header || !link) {
        // A new link: a decoder of its own, set up by the link's headers.
        avcodec_free_context(&link);
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        link = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!linkFrame)
            linkFrame = av_frame_alloc();
        if (!link || !linkFrame || avcodec_parameters_to_context(link, stream->codecpar) < 0
            || avcodec_open2(link, codec, nullptr) < 0) {
            avcodec_free_context(&link);
            return;
        }
        // The decoder goes on from the last packet of the link before, as a decode of
        // the whole file does.
        if (lastSound)
            avcodec_send_packet(link, lastSound);
        while (avcodec_receive_frame(link, linkFrame) == 0)
            av_frame_unref(linkFrame);
    }
    avcodec_send_packet(link, header);
    while (avcodec_receive_frame(link, linkFrame) == 0)
        av_frame_unref(linkFrame);
}

bool SoundClock::linkLength(const AVPacket *packet, std::int64_t *length)
{
    if (!link)
        return false;
    *length = 0;
    avcodec_send_packet(link, packet);
    while (avcodec_receive_frame(link, linkFrame) == 0) {
        if (linkFrame->sample_rate > 0)
            *length += av_rescale(linkFrame->nb_samples, kTicksPerSecond, linkFrame->sample_rate);
        av_frame_unref(linkFrame);
    }
    return true;
}

// What a Vorbis packet decodes to: the overlap of its block with the block before it
// (a quarter of each), nothing for the stream's first one, which only starts the
// overlap, less what the file trims from the end of the sound.
bool SoundClock::vorbisLength(const AVPacket *packet, std::int64_t *length)
{
    if (!vorbisBlocks || link)
        return false;
    int flags = 0;
    int samples = 0;
    if (packet->data && packet->size > 0)
        samples = av_vorbis_parse_frame_flags(vorbisBlocks, packet->data, packet->size, &flags);
    const bool sound = samples >= 0 && flags == 0 && packet->size > 0;
    samples = sound && vorbisStarted ? samples : 0; // a packet the decoder fails on gives nothing
    vorbisStarted = vorbisStarted || sound;
    const std::int64_t kept = std::max<std::int64_t>(samples - trimOf(packet).end, 0);
    *length = av_rescale(kept, kTicksPerSecond, stream->codecpar->sample_rate);
    return true;
}

bool SoundClock::spanTicks(std::int64_t units, std::int64_t *ticks) const
{
    if (!(std::abs(double(units) * tbNum / tbDen) <= kClockSpanSeconds))
        return false;
    *ticks = av_rescale_q(units, AVRational { tbNum, tbDen }, AVRational { 1, int(kTicksPerSecond) });
    return true;
}

// A timestamp on the clock, counted from the first one; false for none, or one
// beyond the clock's span from the first (a damaged stamp).
bool SoundClock::stampTicks(std::int64_t stamp, std::int64_t *ticks)
{
    if (stamp == AV_NOPTS_VALUE)
        return false;
    if (!haveOrigin) {
        haveOrigin = true;
        origin = stamp;
    }
    std::int64_t units = 0;
    return !__builtin_sub_overflow(stamp, origin, &units) && spanTicks(units, ticks);
}

// A packet whose own header says what it holds: the container's lengths may lag a
// change of rate.
bool SoundClock::headerLength(const AVPacket *packet, std::int64_t *length)
{
    std::int64_t samples = 0;
    int rate = 0;
    if (adtsFrame(stream, packet, &samples, &rate)) {
        *length = av_rescale(samples, kTicksPerSecond, rate);
        return true;
    }
    if (!mpegAudioFrame(stream, packet, &samples, &rate))
        return false;
    // The decoder gives the frame as many samples as its header says, at the rate of
    // the frame before it.
    if (decoderRate <= 0)
        decoderRate = rate;
    *length = decoderRate > 0 ? av_rescale(samples, kTicksPerSecond, decoderRate) : 0;
    if (rate > 0)
        decoderRate = rate;
    return true;
}

SoundClock::Placed SoundClock::place(const AVPacket *packet)
{
    Placed p;
    const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    std::int64_t at = 0;
    const bool stamped = stampTicks(stamp, &at);
    if (packet->flags & AV_PKT_FLAG_DISCARD) {
        // Decoded only to settle the decoder, which drops its sound: no time passes.
        p.dropped = true;
        p.lengthKnown = true;
        p.start = first ? (stamped ? at : 0) : previous.start + previous.length;
        return p;
    }
    p.header = ogg && oggHeader(packet);
    // A stamp that only continues the one before it by the file's length of the packet
    // before, where that packet's own header gave its length.
    std::int64_t filled = 0;
    const bool continued = stamped && previousFromHeader
        && !__builtin_add_overflow(previousStamp, previousDuration, &filled) && filled == stamp;
    previousStamp = stamp;
    previousDuration = packet->duration;
    previousFromHeader = false;
    std::int64_t duration = 0;
    bool decoded = false; // timed by what it decodes to: it follows the packet before it
    if (p.header) {
        p.lengthKnown = true; // no sound in it
        startLink(packet);
    } else if (linkLength(packet, &p.length) || vorbisLength(packet, &p.length)) {
        p.lengthKnown = true;
        decoded = true;
    } else if (headerLength(packet, &p.length)) {
        p.lengthKnown = true;
        previousFromHeader = true;
    } else if (packet->duration > 0 && spanTicks(packet->duration, &duration)
        && duration <= 20 * kTicksPerSecond) {
        // (A length over that is none: the last packet of a chained Ogg link may say
        // 13 hours.) A length rounded to a coarse clock that matches the codec's
        // frame is that frame's exact length.
        p.length = duration;
        const AVCodecParameters *par = stream->codecpar;
        if (par->frame_size > 0 && par->sample_rate > 0) {
            const std::int64_t frame = av_rescale(par->frame_size, kTicksPerSecond, par->sample_rate);
            if (std::abs(frame - p.length) <= unit && frame != p.length)
                p.length = frame;
        }
        p.lengthKnown = true;
    }
    if (ogg && !p.header) {
        if (!lastSound)
            lastSound = av_packet_alloc();
        av_packet_unref(lastSound);
        if (lastSound && av_packet_ref(lastSound, packet) < 0)
            av_packet_free(&lastSound);
    }
    if (first) {
        first = false;
        p.start = stamped ? at : 0;
    } else {
        std::int64_t expected = previous.start + previous.length;
        // The first packet of an Ogg Opus link after the first begins its lead-in
        // where the link before it ends: the decoder drops the lead-in and the link's
        // sound follows that link's at once.
        const Trim trim = ogg && !decoded ? trimOf(packet) : Trim {};
        if (trim.start > 0 && stream->codecpar->sample_rate > 0)
            expected -= av_rescale(trim.start, kTicksPerSecond, stream->codecpar->sample_rate);
        if (!stamped || decoded || continued) {
            p.start = expected;
        } else {
            // Two milliseconds, or two ticks of a coarse container clock.
            const std::int64_t slack = std::max(kTicksPerSecond / 500, 2 * unit);
            const std::int64_t shifted = at + shift;
            const bool behind = shifted < expected - slack;
            const bool ahead = previous.lengthKnown && shifted > expected + slack;
            // A stamp rounded to a coarse clock (milliseconds in Matroska and ASF)
            // within a tick of where the lengths put the packet: the lengths are exact.
            const bool rounded = previous.lengthKnown && std::abs(shifted - expected) <= unit;
            if (behind || ahead) {
                shift = expected - at;
                p.start = expected;
            } else {
                p.start = rounded ? expected : shifted;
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
