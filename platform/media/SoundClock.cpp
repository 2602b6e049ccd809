#include "platform/media/SoundClock.h"

#include <algorithm>
#include <cstring>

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
    : stream(stream)
    , tbNum(std::max(stream->time_base.num, 1))
    , tbDen(std::max(stream->time_base.den, 1))
    , ogg(ctx && ctx->iformat && std::strcmp(ctx->iformat->name, "ogg") == 0)
{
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

std::int64_t SoundClock::ticks(std::int64_t value) const
{
    return av_rescale_q(value, AVRational { tbNum, tbDen }, AVRational { 1, int(kTicksPerSecond) });
}

SoundClock::Placed SoundClock::place(const AVPacket *packet)
{
    Placed p;
    p.header = ogg && oggHeader(packet);
    std::int64_t samples = 0;
    int rate = 0;
    bool decoded = false; // timed by what it decodes to: it follows the packet before it
    if (p.header) {
        p.lengthKnown = true; // no sound in it
        startLink(packet);
    } else if (linkLength(packet, &p.length) || vorbisLength(packet, &p.length)) {
        p.lengthKnown = true;
        decoded = true;
    } else if (mpegAudioFrame(stream, packet, &samples, &rate)) {
        // Its own header says what it holds: the file's lengths lag a change of rate.
        p.length = rate > 0 ? av_rescale(samples, kTicksPerSecond, rate) : 0;
        p.lengthKnown = true;
    } else if (packet->duration > 0 && ticks(packet->duration) <= 20 * kTicksPerSecond) {
        // (A length over that is none: the last packet of a chained Ogg link may say
        // 13 hours.) A length rounded to a coarse clock that matches the codec's
        // frame is that frame's exact length.
        p.length = ticks(packet->duration);
        const AVCodecParameters *par = stream->codecpar;
        if (par->frame_size > 0 && par->sample_rate > 0) {
            const std::int64_t frame = av_rescale(par->frame_size, kTicksPerSecond, par->sample_rate);
            if (std::abs(frame - p.length) <= ticks(1) && frame != p.length)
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
    const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (first) {
        first = false;
        p.start = stamp != AV_NOPTS_VALUE ? ticks(stamp) : 0;
    } else {
        std::int64_t expected = previous.start + previous.length;
        // The first packet of an Ogg Opus link after the first begins its lead-in
        // where the link before it ends: the decoder drops the lead-in and the link's
        // sound follows that link's at once.
        const Trim trim = ogg && !decoded ? trimOf(packet) : Trim {};
        if (trim.start > 0 && stream->codecpar->sample_rate > 0)
            expected -= av_rescale(trim.start, kTicksPerSecond, stream->codecpar->sample_rate);
        if (stamp == AV_NOPTS_VALUE || decoded) {
            p.start = expected;
        } else {
            // Two milliseconds, or two ticks of a coarse container clock.
            const std::int64_t slack = std::max(kTicksPerSecond / 500, 2 * ticks(1));
            const std::int64_t at = ticks(stamp) + shift;
            const bool behind = at < expected - slack;
            const bool ahead = previous.lengthKnown && at > expected + slack;
            // A stamp rounded to a coarse clock (milliseconds in Matroska and ASF)
            // within a tick of where the lengths put the packet: the lengths are exact.
            const bool rounded = previous.lengthKnown && std::abs(at - expected) <= ticks(1);
            if (behind || ahead) {
                shift = expected - ticks(stamp);
                p.start = expected;
            } else {
                p.start = rounded ? expected : at;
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
