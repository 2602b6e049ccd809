// Audio and movie files opened through FFmpeg. The tracks refer to the file in place:
// every packet becomes one sample whose offset and size are checked against the
// file's own bytes, so that the sample table points at exactly the packet's data
// (a sound packet the decoder only reads to settle itself, and drops, plays nothing
// and has none).

#include "platform/media/MediaFileImport.h"

#include "platform/media/MovieAtoms.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/SoundClock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/bswap.h>
#include <libavutil/mathematics.h>
}

namespace media::ffimport {
namespace {

constexpr std::size_t kMaxPackets = 8 * 1000 * 1000;
constexpr qint64 kSearchWindow = 256 * 1024;

// Demuxers that are no media files of their own (text shown as video, playlists and
// lists that open further files, generated sources).
bool refusedFormat(const char *name)
{
    const QByteArray n(name ? name : "");
    static const char *const refused[] = {"tty", "concat", "hls", "applehttp", "dash", "ffmetadata",
                                          "lavfi", "image2", "data", "bin", "sdp", "rtsp", "imf"};
    for (const char *r : refused)
        if (n == r)
            return true;
    return n.endsWith("_pipe");
}

struct Input {
    AVFormatContext *ctx = nullptr;
    ~Input() { avformat_close_input(&ctx); }
};

bool usable(const AVStream *st)
{
    const AVCodecParameters *p = st->codecpar;
    if (p->codec_id == AV_CODEC_ID_NONE)
        return false;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;
    return p->codec_type == AVMEDIA_TYPE_AUDIO || p->codec_type == AVMEDIA_TYPE_VIDEO;
}

OSErr open(const QString &path, Input &in)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0); // never the network
    const QByteArray url = "file:" + path.toUtf8();
    const int r = avformat_open_input(&in.ctx, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0)
        return invalidFileFormat;
    if (refusedFormat(in.ctx->iformat->name))
        return invalidFileFormat;
    if (avformat_find_stream_info(in.ctx, nullptr) < 0)
        return invalidFileFormat;
    for (unsigned i = 0; i < in.ctx->nb_streams; ++i)
        if (usable(in.ctx->streams[i]))
            return noErr;
    return invalidFileFormat;
}

struct Packet {
    std::int64_t pos = 0;
    std::uint32_t size = 0;
    std::int64_t dts = AV_NOPTS_VALUE;
    std::int64_t pts = AV_NOPTS_VALUE;
    std::int64_t duration = 0;
    bool key = false;
    std::int64_t clockStart = 0; // sound: where the packet's sound begins, in clock ticks
    std::int64_t clockLength = 0;
};

// Where a decode of the stream from its start begins and ends on the clock: its first
// sound comes after whatever the decoder drops of a coder's lead-in (an MP3's or AAC's
// priming samples, Opus's pre-skip, a Vorbis stream's first half-window), its last is
// that of the last packet as the decoder gives it (all of it, or less what the file
// says to drop at the end). The first packets are decoded as they come; the last ones
// are kept, with the codec headers of the link they belong to, and decoded at the end.
class SoundEnds {
public:
    explicit SoundEnds(const AVStream *st)
        : params(st->codecpar)
    {
    }
    ~SoundEnds()
    {
        for (AVPacket *p : tail)
            av_packet_free(&p);
        for (AVPacket *p : headers)
            av_packet_free(&p);
    }
    SoundEnds(const SoundEnds &) = delete;
    SoundEnds &operator=(const SoundEnds &) = delete;

    void feed(const AVPacket *stamped, bool header)
    {
        if (!startDone) {
            if (!head.dec)
                head.open(params);
            // Packets the decoder drops (a second of them may lead an MPEG-4 file's
            // first edit) are not among the first that must give sound.
            if (!(stamped->flags & AV_PKT_FLAG_DISCARD))
                ++fed;
            startDone = fed > kFirstPackets || !head.dec;
            std::int64_t end = 0;
            if (!startDone && head.decode(stamped, &startFound, &start, &end))
                startDone = true;
        }
        std::vector<AVPacket *> &keep = header ? headers : tail;
        if (header && !lastWasHeader)
            clear(headers); // a new link's headers
        lastWasHeader = header;
        keep.push_back(av_packet_clone(stamped));
        if (tail.size() > kLastPackets) {
            av_packet_free(&tail.front());
            tail.erase(tail.begin());
        }
    }

    // Decodes the last packets: the end of the sound on the clock, false when the
    // decoder gives nothing for them.
    bool end(std::int64_t *at)
    {
        Decoder last;
        last.open(params);
        if (!last.dec)
            return false;
        bool any = false;
        std::int64_t firstFrame = 0, frameEnd = 0;
        for (const AVPacket *p : headers)
            last.decode(p, &any, &firstFrame, &frameEnd);
        any = false;
        for (const AVPacket *p : tail)
            last.decode(p, &any, &firstFrame, &frameEnd);
        last.decode(nullptr, &any, &firstFrame, &frameEnd);
        *at = frameEnd;
        return any;
    }

    bool startFound = false;
    std::int64_t start = 0;

private:
    static constexpr int kFirstPackets = 64;
    static constexpr size_t kLastPackets = 32;

    struct Decoder {
        AVCodecContext *dec = nullptr;
        AVFrame *frame = av_frame_alloc();
        ~Decoder()
        {
            avcodec_free_context(&dec);
            av_frame_free(&frame);
        }
        void open(const AVCodecParameters *par)
        {
            const AVCodec *codec = avcodec_find_decoder(par->codec_id);
            dec = codec && frame ? avcodec_alloc_context3(codec) : nullptr;
            if (!dec)
                return;
            if (avcodec_parameters_to_context(dec, par) < 0)
                return avcodec_free_context(&dec);
            ffsound::SetClockTimeBase(dec);
            if (avcodec_open2(dec, codec, nullptr) < 0)
                avcodec_free_context(&dec);
        }
        // Sends a packet (null: the end) and takes the frames that come out: the first
        // one's time, and the end of the last. True when a frame came out.
        bool decode(const AVPacket *p, bool *any, std::int64_t *first, std::int64_t *end)
        {
            bool got = false;
            avcodec_send_packet(dec, p);
            while (avcodec_receive_frame(dec, frame) == 0) {
                // A frame without a time (what a decoder gives when it is drained)
                // follows the one before it.
                const std::int64_t time = frame->best_effort_timestamp;
                if (frame->sample_rate > 0 && frame->nb_samples > 0 && (time != AV_NOPTS_VALUE || *any)) {
                    const std::int64_t at = time != AV_NOPTS_VALUE ? time : *end;
                    if (!*any)
                        *first = at;
                    *any = true;
                    got = true;
                    *end = at + av_rescale(frame->nb_samples, ffsound::kTicksPerSecond, frame->sample_rate);
                }
                av_frame_unref(frame);
            }
            return got;
        }
    };

    static void clear(std::vector<AVPacket *> &packets)
    {
        for (AVPacket *p : packets)
            av_packet_free(&p);
        packets.clear();
    }

    const AVCodecParameters *params;
    Decoder head;
    int fed = 0;
    bool startDone = false;
    bool lastWasHeader = false;
    std::vector<AVPacket *> tail;
    std::vector<AVPacket *> headers;
};

struct StreamPackets {
    std::vector<Packet> packets;
    std::int64_t searchFrom = 0;
    bool broken = false;
    // Sound streams only:
    std::unique_ptr<ffsound::SoundClock> clock;
    std::unique_ptr<SoundEnds> ends;
    std::int64_t soundStart = 0; // ticks: what a decode from the start plays, from
    std::int64_t soundEnd = 0; // to

    // Once every packet is read.
    void findEnds()
    {
        if (!clock || packets.empty())
            return;
        const Packet &last = packets.back();
        soundStart = ends->startFound ? ends->start : packets.front().clockStart;
        if (!ends->end(&soundEnd))
            soundEnd = last.clockStart + last.clockLength;
        ends.reset();
    }
};

} // namespace

std::int64_t LocatePacket(const uchar *file, qint64 fileSize, const AVPacket *pkt, std::int64_t searchFrom)
{
    if (!file || !pkt)
        return -1;
    const qint64 size = pkt->size;
    if (size <= 0 || size > fileSize)
        return -1;
    auto matchesAt = [&](qint64 at) {
        return at >= 0 && at + size <= fileSize && std::memcmp(file + at, pkt->data, size_t(size)) == 0;
    };
    // Back to back with the stream's previous packet, or where FFmpeg says.
    if (matchesAt(searchFrom))
        return searchFrom;
    if (matchesAt(pkt->pos))
        return pkt->pos;
    // Parsed packets may report the position of the read that held their start.
    for (const qint64 base : { qint64(searchFrom), qint64(pkt->pos) }) {
        if (base < 0 || base >= fileSize)
            continue;
        const qint64 to = std::min<qint64>(fileSize, base + kSearchWindow + size);
        if (to - base < size)
            continue;
        const void *hit = memmem(file + base, size_t(to - base), pkt->data, size_t(size));
        if (hit)
            return static_cast<const uchar *>(hit) - file;
    }
    return -1;
}

namespace {

QByteArray descriptorLength(std::uint32_t length)
{
    QByteArray out;
    out.append(char(0x80 | ((length >> 21) & 0x7F)));
    out.append(char(0x80 | ((length >> 14) & 0x7F)));
    out.append(char(0x80 | ((length >> 7) & 0x7F)));
    out.append(char(length & 0x7F));
    return out;
}

QByteArray descriptor(std::uint8_t tag, const QByteArray &body)
{
    QByteArray out;
    out.append(char(tag));
    out.append(descriptorLength(std::uint32_t(body.size())));
    out.append(body);
    return out;
}

// The 'esds' atom of an MPEG-4 audio stream.
QByteArray esds(const AVCodecParameters *p)
{
    atoms::Writer config;
    config.u8(0x40); // MPEG-4 audio
    config.u8(0x15); // audio stream
    config.u8(0);
    config.u16(0);   // buffer size
    config.u32(std::uint32_t(std::max<std::int64_t>(p->bit_rate, 0)));
    config.u32(std::uint32_t(std::max<std::int64_t>(p->bit_rate, 0)));
    QByteArray decoderConfig = config.data();
    if (p->extradata_size > 0)
        decoderConfig += descriptor(0x05, QByteArray(reinterpret_cast<const char *>(p->extradata), p->extradata_size));
    atoms::Writer es;
    es.u16(0); // ES id
    es.u8(0);  // flags
    QByteArray esBody = es.data() + descriptor(0x04, decoderConfig) + descriptor(0x06, QByteArray(1, '\x02'));
    atoms::Writer w;
    w.beginFull(fourCC("esds"), 0, 0);
    w.raw(descriptor(0x03, esBody));
    w.end();
    return w.data();
}

QByteArray childAtom(OSType type, const QByteArray &body)
{
    atoms::Writer w;
    w.begin(type);
    w.raw(body);
    w.end();
    return w.data();
}

QByteArray extradata(const AVCodecParameters *p)
{
    return p->extradata_size > 0 ? QByteArray(reinterpret_cast<const char *>(p->extradata), p->extradata_size)
                                 : QByteArray();
}

SampleDescription soundDescription(const AVCodecParameters *p)
{
    SampleDescription d;
    SoundDescription &s = d.sound;
    s.numChannels = std::int16_t(std::clamp(p->ch_layout.nb_channels, 1, 0x7FFF));
    s.sampleRate = std::uint32_t(std::max(p->sample_rate, 0));
    const int bits = av_get_bits_per_sample(p->codec_id);
    s.sampleSize = std::int16_t(bits > 0 ? bits : 16);
    s.compressionId = bits > 0 ? 0 : -2;
    bool littleEndian = false;
    switch (p->codec_id) {
    case AV_CODEC_ID_PCM_S16LE: d.format = fourCC("sowt"); break;
    case AV_CODEC_ID_PCM_S16BE: d.format = fourCC("twos"); break;
    case AV_CODEC_ID_PCM_S8: d.format = fourCC("twos"); break;
    case AV_CODEC_ID_PCM_U8: d.format = fourCC("raw "); break;
    case AV_CODEC_ID_PCM_S24LE: d.format = fourCC("in24"); littleEndian = true; break;
    case AV_CODEC_ID_PCM_S24BE: d.format = fourCC("in24"); break;
    case AV_CODEC_ID_PCM_S32LE: d.format = fourCC("in32"); littleEndian = true; break;
    case AV_CODEC_ID_PCM_S32BE: d.format = fourCC("in32"); break;
    case AV_CODEC_ID_PCM_F32LE: d.format = fourCC("fl32"); littleEndian = true; break;
    case AV_CODEC_ID_PCM_F32BE: d.format = fourCC("fl32"); break;
    case AV_CODEC_ID_PCM_F64LE: d.format = fourCC("fl64"); littleEndian = true; break;
    case AV_CODEC_ID_PCM_F64BE: d.format = fourCC("fl64"); break;
    case AV_CODEC_ID_MP3: d.format = fourCC(".mp3"); break;
    case AV_CODEC_ID_AAC: d.format = fourCC("mp4a"); break;
    default: {
        const AVCodecTag *tables[] = {avformat_get_mov_audio_tags(), nullptr};
        const unsigned tag = av_codec_get_tag(tables, p->codec_id);
        d.format = tag ? OSType(av_bswap32(tag)) : fourCC("????");
    }
    }
    if (s.sampleRate > 0xFFFF) {
        // Rates above 65535 Hz need the version 2 layout.
        s.version = 2;
        s.compressionId = 0;
        s.bytesPerFrame = bits > 0 ? std::uint32_t(bits / 8 * s.numChannels) : 0;
        s.samplesPerPacket = bits > 0 ? 1 : std::uint32_t(std::max(p->frame_size, 0));
    }
    if (littleEndian) {
        atoms::Writer enda;
        enda.u16(1);
        d.extensions = childAtom(fourCC("enda"), enda.data());
    } else if (p->codec_id == AV_CODEC_ID_AAC) {
        d.extensions = esds(p);
    } else if (p->extradata_size > 0) {
        d.extensions = childAtom(fourCC("glbl"), extradata(p));
    }
    return d;
}

SampleDescription videoDescription(const AVCodecParameters *p)
{
    SampleDescription d;
    const AVCodecTag *tables[] = {avformat_get_mov_video_tags(), nullptr};
    const unsigned tag = av_codec_get_tag(tables, p->codec_id);
    d.format = tag ? OSType(av_bswap32(tag)) : fourCC("????");
    ImageDescription &im = d.image;
    im.width = std::int16_t(std::clamp(p->width, 0, 0x7FFF));
    im.height = std::int16_t(std::clamp(p->height, 0, 0x7FFF));
    im.temporalQuality = 0x200;
    im.spatialQuality = 0x200;
    im.compressorName = QByteArray(avcodec_get_name(p->codec_id)).left(31);
    const QByteArray extra = extradata(p);
    if (!extra.isEmpty()) {
        if (p->codec_id == AV_CODEC_ID_H264 && extra.at(0) == 1)
            d.extensions = childAtom(fourCC("avcC"), extra);
        else if (p->codec_id == AV_CODEC_ID_HEVC && extra.at(0) == 1)
            d.extensions = childAtom(fourCC("hvcC"), extra);
        else
            d.extensions = childAtom(fourCC("glbl"), extra);
    }
    return d;
}

TimeScale mediaTimeScale(const AVStream *st)
{
    if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && st->codecpar->sample_rate > 0)
        return st->codecpar->sample_rate;
    if (st->time_base.num == 1 && st->time_base.den > 0 && st->time_base.den <= 10000000)
        return st->time_base.den;
    return 90000;
}

// Sample boundaries in media units: packet start times on one clock, durations as
// differences of rounded boundaries so that the whole keeps its length. Sound is timed
// on the sound clock (where a decode from the start plays each packet); other media on
// their timestamps.
std::vector<std::int64_t> sampleBounds(const AVStream *st, const StreamPackets &s, AVRational mediaBase)
{
    const std::vector<Packet> &packets = s.packets;
    std::vector<std::int64_t> bounds(packets.size() + 1);
    if (s.clock) {
        const AVRational clockBase { 1, int(ffsound::kTicksPerSecond) };
        const std::int64_t first = packets.front().clockStart;
        for (size_t i = 0; i < packets.size(); ++i)
            bounds[i] = av_rescale_q(packets[i].clockStart - first, clockBase, mediaBase);
        std::int64_t lastLength = packets.back().clockLength;
        if (lastLength <= 0 && packets.size() > 1)
            lastLength = packets.back().clockStart - packets[packets.size() - 2].clockStart;
        // The last packet lasts as long as its decoded sound (an encoder's padding that
        // the container's times leave out is decoded all the same).
        lastLength = std::max(lastLength, s.soundEnd - packets.back().clockStart);
        bounds.back() = av_rescale_q(
            packets.back().clockStart + std::max<std::int64_t>(lastLength, 1) - first, clockBase, mediaBase);
    } else {
        const std::int64_t first = packets.front().dts != AV_NOPTS_VALUE ? packets.front().dts : 0;
        std::vector<std::int64_t> starts(packets.size());
        std::int64_t clock = first;
        for (size_t i = 0; i < packets.size(); ++i) {
            const Packet &pk = packets[i];
            std::int64_t t = pk.dts != AV_NOPTS_VALUE ? pk.dts : clock;
            if (i > 0 && t <= starts[i - 1])
                t = starts[i - 1] + std::max<std::int64_t>(packets[i - 1].duration, 1);
            starts[i] = t;
            clock = t + std::max<std::int64_t>(pk.duration, 0);
        }
        for (size_t i = 0; i < packets.size(); ++i)
            bounds[i] = av_rescale_q(starts[i] - first, st->time_base, mediaBase);
        std::int64_t lastDuration = packets.back().duration;
        if (lastDuration <= 0 && packets.size() > 1)
            lastDuration = starts.back() - starts[starts.size() - 2];
        bounds.back() = av_rescale_q(
            starts.back() + std::max<std::int64_t>(lastDuration, 1) - first, st->time_base, mediaBase);
    }
    for (size_t i = 1; i < bounds.size(); ++i)
        if (bounds[i] <= bounds[i - 1])
            bounds[i] = bounds[i - 1] + 1;
    return bounds;
}

// Builds one track from a stream's packets.
OSErr addTrack(Movie &movie, const QString &path, const AVStream *st, const StreamPackets &stream)
{
    const std::vector<Packet> &packets = stream.packets;
    const AVCodecParameters *p = st->codecpar;
    const bool audio = p->codec_type == AVMEDIA_TYPE_AUDIO;
    const TimeScale scale = mediaTimeScale(st);
    const AVRational mediaBase{1, scale};

    Track *track = NewMovieTrack(&movie, audio ? 0 : Fixed(std::clamp(p->width, 0, 0x7FFF)) << 16,
                                 audio ? 0 : Fixed(std::clamp(p->height, 0, 0x7FFF)) << 16,
                                 audio ? std::int16_t(0x0100) : std::int16_t(0));
    Media *media = NewTrackMedia(track, audio ? SoundMediaType : VideoMediaType, scale, DataRef::alias(path));
    if (!media)
        return invalidMedia;
    SampleDescription d = audio ? soundDescription(p) : videoDescription(p);
    d.dataRefIndex = 1;
    media->descriptions.push_back(d);

    const std::vector<std::int64_t> bounds = sampleBounds(st, stream, mediaBase);
    media->samples.reserve(packets.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        const Packet &pk = packets[i];
        Sample s;
        s.offset = pk.pos;
        s.size = pk.size;
        s.duration = bounds[i + 1] - bounds[i];
        if (pk.pts != AV_NOPTS_VALUE && pk.dts != AV_NOPTS_VALUE)
            s.compositionOffset = std::int32_t(av_rescale_q(pk.pts - pk.dts, st->time_base, mediaBase));
        s.sync = audio || pk.key;
        s.descriptionIndex = 1;
        media->samples.push_back(s);
    }

    const TimeValue mediaLength = media->duration();
    TimeValue mediaStart = 0;
    TimeValue wanted = mediaLength;
    if (stream.clock) {
        // Sound plays what a decode of the file from its start gives: from its first
        // decoded sample (a coder's lead-in is not heard, and a Start in seconds counts
        // from there, as players count it) to its last (less what the decoder drops at
        // the end). The length comes from the packets themselves, never from an
        // estimate from the bit rate or from one link of a chained file.
        const AVRational clockBase { 1, int(ffsound::kTicksPerSecond) };
        const std::int64_t first = packets.front().clockStart;
        mediaStart = std::clamp<TimeValue>(
            av_rescale_q(stream.soundStart - first, clockBase, mediaBase), 0, mediaLength - 1);
        wanted = av_rescale_q(stream.soundEnd - first, clockBase, mediaBase) - mediaStart;
    } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        // Video plays from its first packet (an encoder's lead-in stays in, as FFmpeg
        // counts it), for the stream's duration as FFmpeg reports it.
        wanted = av_rescale_q(st->duration, st->time_base, mediaBase);
    }
    wanted = std::clamp<TimeValue>(wanted, 1, mediaLength - mediaStart);
    Edit e;
    e.mediaTime = mediaStart;
    e.rate = fixed1;
    e.trackDuration = std::max<TimeValue>(av_rescale_q(wanted, mediaBase, AVRational{1, movie.timeScale}), 1);
    track->edits.push_back(e);
    return noErr;
}

// Reads every packet of the file once, in file order, into the streams that are not
// marked broken. Each packet is referred to where its bytes lie in the file. A sound
// packet whose bytes are not in one piece there (an Ogg packet running across pages, a
// transport stream's payload) is referred to at or before its first byte, right after
// the previous one: offsets still tell the packets apart and keep their order, and the
// sound is found by its time (indexSound), never read from those bytes. A video stream
// with such packets is left out.
OSErr readPackets(
    AVFormatContext *ctx, const uchar *bytes, qint64 fileSize, std::vector<StreamPackets> &streams)
{
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream *st = ctx->streams[i];
        if (!streams[i].broken && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streams[i].clock = std::make_unique<ffsound::SoundClock>(ctx, st);
            streams[i].ends = std::make_unique<SoundEnds>(st);
        }
    }
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return memFullErr;
    while (av_read_frame(ctx, pkt) >= 0) {
        const int index = pkt->stream_index;
        if (index >= 0 && index < int(streams.size()) && !streams[index].broken) {
            StreamPackets &s = streams[index];
            ffsound::SoundClock::Placed placed;
            if (s.clock) {
                // Every packet takes its place on the clock, as it does when decoded.
                placed = s.clock->place(pkt);
            }
            if (s.packets.size() >= kMaxPackets) {
                s.broken = true;
                s.packets.clear();
                av_packet_unref(pkt);
                continue;
            }
            if (pkt->size <= 0) {
                av_packet_unref(pkt);
                continue;
            }
            Packet p;
            p.dts = pkt->dts;
            p.pts = pkt->pts;
            p.duration = pkt->duration;
            p.key = pkt->flags & AV_PKT_FLAG_KEY;
            if (s.clock) {
                p.clockStart = placed.start;
                p.clockLength = placed.length;
                ffsound::StampPacket(pkt, placed);
                s.ends->feed(pkt, placed.header);
                if (placed.dropped) {
                    // It only settles the decoder, which plays nothing of it: no sample
                    // stands for it.
                    av_packet_unref(pkt);
                    continue;
                }
            }
            std::int64_t pos = LocatePacket(bytes, fileSize, pkt, s.searchFrom);
            if (!s.clock && pos < 0) { // pictures are read from their bytes: they must be there
                s.broken = true;
                s.packets.clear();
                av_packet_unref(pkt);
                continue;
            }
            if (s.clock && pos < s.searchFrom)
                pos = std::max<std::int64_t>(pkt->pos, s.searchFrom);
            p.pos = pos;
            p.size = std::uint32_t(pkt->size);
            s.packets.push_back(p);
            s.searchFrom = pos + pkt->size;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    for (StreamPackets &s : streams)
        s.findEnds();
    return noErr;
}

struct MappedFile {
    QFile file;
    const uchar *bytes = nullptr;
    qint64 size = 0;
    bool open(const QString &path)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        size = file.size();
        bytes = size > 0 ? file.map(0, size) : nullptr;
        return bytes != nullptr;
    }
};

} // namespace

bool probe(const QString &path)
{
    Input in;
    return open(path, in) == noErr;
}

OSErr import(const QString &path, MoviePtr *movie)
{
    if (!movie)
        return paramErr;
    if (!QFileInfo::exists(path))
        return fnfErr;
    Input in;
    OSErr err = open(path, in);
    if (err != noErr)
        return err;
    MappedFile file;
    if (!file.open(path))
        return ioErr;

    std::vector<StreamPackets> streams(in.ctx->nb_streams);
    for (unsigned i = 0; i < in.ctx->nb_streams; ++i)
        streams[i].broken = !usable(in.ctx->streams[i]);
    if ((err = readPackets(in.ctx, file.bytes, file.size, streams)) != noErr)
        return err;

    MoviePtr result = NewMovie(600);
    for (unsigned i = 0; i < in.ctx->nb_streams; ++i) {
        if (streams[i].broken || streams[i].packets.empty())
            continue;
        err = addTrack(*result, path, in.ctx->streams[i], streams[i]);
        if (err != noErr)
            return err;
    }
    if (result->trackCount() == 0)
        return invalidFileFormat;
    *movie = std::move(result);
    return noErr;
}

SoundIndex indexSound(const QString &path)
{
    SoundIndex index;
    Input in;
    MappedFile file;
    if (open(path, in) != noErr || !file.open(path))
        return index;
    const int sound = ffsound::FirstSoundStream(in.ctx);
    if (sound < 0)
        return index;
    std::vector<StreamPackets> streams(in.ctx->nb_streams);
    for (unsigned i = 0; i < in.ctx->nb_streams; ++i) {
        streams[i].broken = int(i) != sound;
        if (streams[i].broken)
            in.ctx->streams[i]->discard = AVDISCARD_ALL;
    }
    if (readPackets(in.ctx, file.bytes, file.size, streams) != noErr
        || streams[size_t(sound)].packets.empty())
        return index;
    const StreamPackets &s = streams[size_t(sound)];
    index.offsets.reserve(s.packets.size());
    index.starts.reserve(s.packets.size());
    for (const Packet &p : s.packets) {
        index.offsets.push_back(p.pos);
        index.sizes.push_back(p.size);
        index.starts.push_back(double(p.clockStart) / double(ffsound::kTicksPerSecond));
    }
    index.soundStart = double(s.soundStart) / double(ffsound::kTicksPerSecond);
    return index;
}

bool SoundIndex::timeAt(std::int64_t offset, double *seconds) const
{
    const auto at = std::upper_bound(offsets.begin(), offsets.end(), offset);
    if (at == offsets.begin()) {
        // Before the first packet: a sample that stands for the file from its start.
        *seconds = soundStart;
        return offset >= 0;
    }
    const size_t i = size_t(at - offsets.begin()) - 1;
    if (offset >= offsets[i] + std::int64_t(sizes[i]))
        return false;
    *seconds = starts[i];
    return true;
}

} // namespace media::ffimport
