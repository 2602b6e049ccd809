#include "platform/media/AudioDecoder.h"

#include "platform/media/EncoderMovie.h"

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
    if (avcodec_open2(d->dec, codec, nullptr) < 0)
        return kBadFormat;
    // A damaged description (AAC read as 2 Hz) would resample each second of it
    // into hours of sound: only rates real sound has are decoded.
    if (d->dec->sample_rate < kMinSoundRate || d->dec->sample_rate > kMaxSoundRate)
        return kBadFormat;
    if (d->dec->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&d->dec->ch_layout, 2);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    if (swr_alloc_set_opts2(&d->swr, &outLayout, AV_SAMPLE_FMT_FLTP, sampleRate, &d->dec->ch_layout,
                            d->dec->sample_fmt, d->dec->sample_rate, 0, nullptr) < 0 ||
        swr_init(d->swr) < 0)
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
        // A stretch that starts at a packet of the file: find that packet's time.
        const AVStream *st = d->fmt->streams[d->streamIndex];
        while (av_read_frame(d->fmt, d->packet) >= 0) {
            const bool hit = d->packet->stream_index == d->streamIndex && d->packet->pos >= originPosition;
            const int64_t pts = d->packet->pts != AV_NOPTS_VALUE ? d->packet->pts : d->packet->dts;
            av_packet_unref(d->packet);
            if (hit) {
                if (pts != AV_NOPTS_VALUE)
                    d->start += std::max(0.0, pts * av_q2d(st->time_base));
                break;
            }
        }
        av_seek_frame(d->fmt, -1, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(d->dec);
    }
    if (d->start > 0) {
        const int64_t ts = int64_t(d->start * AV_TIME_BASE);
        if (av_seek_frame(d->fmt, -1, ts, AVSEEK_FLAG_BACKWARD) < 0)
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
