#include "platform/media/AudioDecoder.h"

#include "platform/media/EncoderMovie.h"
#include "platform/media/MediaFileImport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {
// Seconds of sound decoded and dropped before a start position inside a file.
constexpr double kSeekLeadIn = 0.25;
} // namespace

struct AudioDecoder::Impl {
    AVFormatContext *fmt = nullptr;
    AVCodecContext *dec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int streamIndex = -1;
    int rate = 48000;
    int channels = 2;
    double start = 0.0;
    bool firstFrame = true;
    bool rewound = false; // read again from the start after a seek that went past it
    qint64 skip = 0; // output samples still to drop to reach the start position
    bool inputDone = false;
    bool flushed = false;
    std::vector<std::vector<float>> fifo; // per channel
    size_t head = 0;

    ~Impl()
    {
        swr_free(&swr);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    size_t available() const { return fifo.empty() ? 0 : fifo[0].size() - head; }

    void compact()
    {
        if (head == 0)
            return;
        for (auto &ch : fifo)
            ch.erase(ch.begin(), ch.begin() + std::ptrdiff_t(head));
        head = 0;
    }

    // Resamples `in` (or flushes when null) and appends to the FIFO, dropping the
    // samples before the start position.
    bool convert(const AVFrame *in)
    {
        const int inCount = in ? in->nb_samples : 0;
        const int outMax = swr_get_out_samples(swr, inCount) + 32;
        if (outMax <= 0)
            return true;
        compact();
        const size_t base = fifo[0].size();
        std::vector<uint8_t *> out(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            fifo[size_t(c)].resize(base + size_t(outMax));
            out[size_t(c)] = reinterpret_cast<uint8_t *>(fifo[size_t(c)].data() + base);
        }
        const int got = swr_convert(swr, out.data(), outMax, in ? const_cast<const uint8_t **>(in->extended_data) : nullptr,
                                    inCount);
        if (got < 0)
            return false;
        for (auto &ch : fifo)
            ch.resize(base + size_t(got));
        const qint64 drop = std::min<qint64>(skip, got);
        if (drop > 0) {
            for (auto &ch : fifo)
                ch.erase(ch.begin() + std::ptrdiff_t(base), ch.begin() + std::ptrdiff_t(base + size_t(drop)));
            skip -= drop;
        }
        return true;
    }

    // Decodes more sound into the FIFO. False on failure.
    bool decodeMore()
    {
        while (!flushed) {
            int r = avcodec_receive_frame(dec, frame);
            if (r == 0) {
                if (firstFrame) {
                    firstFrame = false;
                    const AVStream *st = fmt->streams[streamIndex];
                    if (frame->best_effort_timestamp != AV_NOPTS_VALUE && start > 0) {
                        const double t = frame->best_effort_timestamp * av_q2d(st->time_base);
                        // Later than the start by more than the clock's tick (a
                        // millisecond in Matroska) or half a sample.
                        const double tick = std::max(av_q2d(st->time_base), 0.5 / rate);
                        if (t > start + tick && !rewound) {
                            // The seek went past the start (a container's index is
                            // coarse): the sound is read again from the file's start.
                            av_frame_unref(frame);
                            rewound = true;
                            firstFrame = true;
                            if (av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
                                return false;
                            avcodec_flush_buffers(dec);
                            inputDone = false;
                            continue;
                        }
                        skip = std::max<qint64>(0, std::llround((start - t) * rate));
                    }
                }
                const bool ok = convert(frame);
                av_frame_unref(frame);
                return ok;
            }
            if (r == AVERROR_EOF) {
                flushed = true;
                return convert(nullptr);
            }
            if (r != AVERROR(EAGAIN)) {
                // The decoder fails on what is left of a packet it has partly decoded
                // (a file cut inside a sample or a packet): the sound ends there, with
                // everything decoded before it kept in place.
                flushed = true;
                return convert(nullptr);
            }
            if (inputDone)
                return false;
            r = av_read_frame(fmt, packet);
            if (r < 0) {
                inputDone = true;
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            if (packet->stream_index == streamIndex) {
                // A damaged packet is skipped, as players do.
                avcodec_send_packet(dec, packet);
            }
            av_packet_unref(packet);
        }
        return true;
    }
};

AudioDecoder::AudioDecoder() : d(std::make_unique<Impl>()) {}
AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::open(const QString &path, int sampleRate, int channels, double startSeconds, qint64 originPosition)
{
    d = std::make_unique<Impl>();
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        return kParamErr;
    if (!QFileInfo(path).isFile())
        return kFileNotFound;
    d->rate = sampleRate;
    d->channels = channels;
    d->start = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0;
    const QByteArray url = QByteArray("file:") + QFile::encodeName(path);
    if (avformat_open_input(&d->fmt, url.constData(), nullptr, nullptr) < 0)
        return kBadFormat;
    if (avformat_find_stream_info(d->fmt, nullptr) < 0)
        return kBadFormat;
    const AVCodec *codec = nullptr;
    d->streamIndex = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->streamIndex < 0 || !codec)
        return kBadFormat;
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i)
        if (int(i) != d->streamIndex)
            d->fmt->streams[i]->discard = AVDISCARD_ALL;
    d->dec = avcodec_alloc_context3(codec);
    if (!d->dec || avcodec_parameters_to_context(d->dec, d->fmt->streams[d->streamIndex]->codecpar) < 0)
        return kBadFormat;
    // The decoder times its frames on the stream's clock; it needs that clock to move
    // a frame's time past the lead-in it drops (an MP3's or Opus's first samples).
    d->dec->pkt_timebase = d->fmt->streams[d->streamIndex]->time_base;
    if (avcodec_open2(d->dec, codec, nullptr) < 0)
        return kBadFormat;
    // A damaged description (AAC read as 2 Hz) would resample each second of it
    // into hours of sound: only rates real sound has are decoded.
    if (d->dec->sample_rate < kMinSoundRate || d->dec->sample_rate > kMaxSoundRate)
        return kBadFormat;
    if (d->dec->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&d->dec->ch_layout, 2);
    const int sourceChannels = d->dec->ch_layout.nb_channels;
    if (sourceChannels > 2 && d->dec->ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
        // A file that names no speakers for its channels: the usual layout for
        // their count (six channels are 5.1).
        AVChannelLayout usual;
        av_channel_layout_default(&usual, sourceChannels);
        if (usual.order == AV_CHANNEL_ORDER_NATIVE) {
            av_channel_layout_uninit(&d->dec->ch_layout);
            d->dec->ch_layout = usual;
        }
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    if (swr_alloc_set_opts2(&d->swr, &outLayout, AV_SAMPLE_FMT_FLTP, sampleRate, &d->dec->ch_layout,
            d->dec->sample_fmt, d->dec->sample_rate, 0, nullptr)
        < 0)
        return kBadFormat;
    // More channels than the movie has are mixed down by the usual matrix (centre and
    // surrounds at -3 dB into their side), scaled so that no output channel adds up
    // to more than full scale: sound that does not clip in its file does not clip in
    // the movie. Mono and stereo pass as they are.
    if (sourceChannels > 2 && av_opt_set_double(d->swr, "rematrix_maxval", 1.0, 0) < 0)
        return kBadFormat;
    if (swr_init(d->swr) < 0)
        return kBadFormat;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame)
        return kMemFullErr;
    d->fifo.assign(size_t(channels), {});
    if (originPosition > 0 && originPosition >= QFileInfo(path).size()) {
        // The file was cut before the packet the stretch starts at: it has no sound
        // for the stretch (the start of the file is not it).
        d->flushed = true;
        return kNoErr;
    }
    if (originPosition > 0) {
        // A stretch that starts at a packet of the file: find that packet's time. The
        // packet is told by where its bytes lie, found as the sample table found them:
        // FFmpeg reports the position of the page or block that holds a packet (an Ogg
        // page holds about a second of sound), not of the packet's own bytes.
        const AVStream *st = d->fmt->streams[d->streamIndex];
        QFile file(path);
        const qint64 fileSize = file.size();
        const uchar *bytes = fileSize > 0 && file.open(QIODevice::ReadOnly) ? file.map(0, fileSize) : nullptr;
        std::int64_t searchFrom = 0;
        while (av_read_frame(d->fmt, d->packet) >= 0) {
            if (d->packet->stream_index != d->streamIndex) {
                av_packet_unref(d->packet);
                continue;
            }
            std::int64_t at = bytes ? ffimport::LocatePacket(bytes, fileSize, d->packet, searchFrom) : -1;
            if (at >= 0)
                searchFrom = at + d->packet->size;
            else
                at = d->packet->pos;
            const bool hit = at >= originPosition;
            const int64_t pts = d->packet->pts != AV_NOPTS_VALUE ? d->packet->pts : d->packet->dts;
            av_packet_unref(d->packet);
            if (hit) {
                // Packets of a coder's lead-in are timed before 0: the offset into
                // the stretch counts from the packet's time as it is.
                if (pts != AV_NOPTS_VALUE)
                    d->start = std::max(0.0, d->start + pts * av_q2d(st->time_base));
                break;
            }
        }
        av_seek_frame(d->fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(d->dec);
    }
    if (d->start > 0) {
        // Entered a little before the start: a decoder comes right only after some
        // sound (an MP3 frame draws on the frames before it, Opus settles over 80 ms);
        // what comes before the start is dropped.
        const double from = d->start - kSeekLeadIn;
        if (from <= 0 || av_seek_frame(d->fmt, -1, int64_t(from * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(d->fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(d->dec);
    }
    return kNoErr;
}

int AudioDecoder::read(float *const *planes, int count)
{
    if (!d->dec || count <= 0)
        return 0;
    while (d->available() < size_t(count) && !d->flushed) {
        if (!d->decodeMore())
            return -1;
    }
    const int n = int(std::min<size_t>(d->available(), size_t(count)));
    for (int c = 0; c < d->channels; ++c)
        std::memcpy(planes[c], d->fifo[size_t(c)].data() + d->head, size_t(n) * sizeof(float));
    d->head += size_t(n);
    if (d->head > (1u << 16))
        d->compact();
    return n;
}

double AudioDecoder::durationSeconds() const
{
    if (!d->fmt || d->streamIndex < 0)
        return 0.0;
    const AVStream *st = d->fmt->streams[d->streamIndex];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return st->duration * av_q2d(st->time_base);
    if (d->fmt->duration != AV_NOPTS_VALUE && d->fmt->duration > 0)
        return double(d->fmt->duration) / AV_TIME_BASE;
    return 0.0;
}

bool HasDecodableSound(const QString &path)
{
    AudioDecoder dec;
    return dec.open(path, 48000, 2) == kNoErr;
}

} // namespace media
