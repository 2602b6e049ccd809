#include "platform/media/AudioDecoder.h"

#include "platform/media/EncoderMovie.h"
#include "platform/media/SoundClock.h"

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
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {
using ffsound::kTicksPerSecond;
// Sound decoded before a start position so that the decoder has settled when it is
// reached (an MP3 frame draws on the frames before it, Opus settles over 80 ms).
constexpr std::int64_t kWarmUp = kTicksPerSecond / 2;
// Decoded sound before a start position that goes through the resampler too, so that
// the first sample kept is resampled as in a decode from the start.
constexpr std::int64_t kResamplerLead = kTicksPerSecond / 20;

// The frame's channels, with the usual speakers for their count when the file names
// none (six channels are 5.1).
void frameLayout(const AVFrame *frame, AVChannelLayout *layout)
{
    const int count = frame->ch_layout.nb_channels;
    if (count <= 0) {
        av_channel_layout_default(layout, 2);
        return;
    }
    if (count > 2 && frame->ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_default(layout, count);
        if (layout->order == AV_CHANNEL_ORDER_NATIVE)
            return;
        av_channel_layout_uninit(layout);
    }
    av_channel_layout_copy(layout, &frame->ch_layout);
}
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
    std::unique_ptr<ffsound::SoundClock> clock;
    bool fromStart = true;
    std::int64_t target = 0; // ticks on the sound clock
    bool reading = false; // packets go to the decoder (the start is near)
    bool inputDone = false;
    bool flushed = false;
    std::int64_t nextFrameTime = 0;
    // The resampler's input format, and the time of its first input sample.
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout {};
    std::int64_t outBase = 0;
    std::int64_t produced = 0; // output samples since outBase
    std::vector<std::vector<float>> fifo; // per channel
    size_t head = 0;

    ~Impl()
    {
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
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

    // Resamples `in` (or drains the resampler when null) and appends to the FIFO,
    // dropping what comes before the start position.
    bool convert(const AVFrame *in)
    {
        if (!swr)
            return true;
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
        // Output sample n of this resampler plays at outBase + n / rate on the clock.
        qint64 drop = 0;
        if (!fromStart) {
            const std::int64_t at = outBase + av_rescale(produced, kTicksPerSecond, rate);
            drop = std::clamp<qint64>(av_rescale(target - at, rate, kTicksPerSecond), 0, got);
        }
        produced += got;
        if (drop > 0)
            for (auto &ch : fifo)
                ch.erase(ch.begin() + std::ptrdiff_t(base), ch.begin() + std::ptrdiff_t(base + size_t(drop)));
        return true;
    }

    // Sets the resampler up for the frame's format when it differs from the last
    // frame's (a stream joined from files of other rates or channel counts, a chained
    // Ogg link).
    bool configure(const AVFrame *in, std::int64_t time)
    {
        AVChannelLayout layout {};
        frameLayout(in, &layout);
        if (swr && in->sample_rate == inRate && in->format == inFormat
            && av_channel_layout_compare(&layout, &inLayout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        // What the old resampler still holds is let go, as FFmpeg's own tools let it
        // go when they set theirs up again: the sound stays in step with their decode.
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
        inLayout = layout;
        inRate = in->sample_rate;
        inFormat = in->format;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels);
        if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLTP, rate, &inLayout,
                AVSampleFormat(inFormat), inRate, 0, nullptr)
            < 0)
            return false;
        // More channels than the movie has are mixed down by the usual matrix (centre
        // and surrounds at -3 dB into their side), scaled so that no output channel adds
        // up to more than full scale: sound that does not clip in its file does not
        // clip in the movie. Mono and stereo pass as they are.
        if (inLayout.nb_channels > 2 && av_opt_set_double(swr, "rematrix_maxval", 1.0, 0) < 0)
            return false;
        if (swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        outBase = time;
        produced = 0;
        return true;
    }

    // One decoded frame: dropped when it lies wholly before the start position (it
    // only settled the decoder), otherwise resampled.
    bool take(const AVFrame *in)
    {
        if (in->nb_samples <= 0 || in->sample_rate < kMinSoundRate || in->sample_rate > kMaxSoundRate)
            return true;
        const std::int64_t time
            = in->best_effort_timestamp != AV_NOPTS_VALUE ? in->best_effort_timestamp : nextFrameTime;
        nextFrameTime = time + av_rescale(in->nb_samples, kTicksPerSecond, in->sample_rate);
        if (!fromStart && nextFrameTime <= target - kResamplerLead)
            return true;
        return configure(in, time) && convert(in);
    }

    // Decodes more sound into the FIFO. False on failure.
    bool decodeMore()
    {
        while (!flushed) {
            int r = avcodec_receive_frame(dec, frame);
            if (r == 0) {
                const bool ok = take(frame);
                av_frame_unref(frame);
                return ok;
            }
            if (r == AVERROR_EOF || inputDone) {
                flushed = true;
                return convert(nullptr);
            }
            // EAGAIN, or a packet the decoder fails on: that one is passed over, as
            // FFmpeg's own tools do, and the next one goes on.
            r = av_read_frame(fmt, packet);
            if (r < 0) {
                inputDone = true;
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            if (packet->stream_index == streamIndex) {
                const ffsound::SoundClock::Placed placed = clock->place(packet);
                // Far before the start position only the codec headers of a chained
                // Ogg link go to the decoder; from shortly before it, everything.
                reading = reading || fromStart || placed.start + placed.length >= target - kWarmUp;
                if (reading || placed.header) {
                    ffsound::StampPacket(packet, placed);
                    avcodec_send_packet(dec, packet);
                }
            }
            av_packet_unref(packet);
        }
        return true;
    }
};

AudioDecoder::AudioDecoder() : d(std::make_unique<Impl>()) {}
AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::open(const QString &path, int sampleRate, int channels, double from)
{
    d = std::make_unique<Impl>();
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        return kParamErr;
    if (!QFileInfo(path).isFile())
        return kFileNotFound;
    d->rate = sampleRate;
    d->channels = channels;
    d->fromStart = !std::isfinite(from);
    d->target = d->fromStart ? 0 : ffsound::ClockTicks(from);
    const QByteArray url = QByteArray("file:") + QFile::encodeName(path);
    if (avformat_open_input(&d->fmt, url.constData(), nullptr, nullptr) < 0)
        return kBadFormat;
    if (avformat_find_stream_info(d->fmt, nullptr) < 0)
        return kBadFormat;
    // The file's first sound stream, as the importer's first sound track.
    d->streamIndex = ffsound::FirstSoundStream(d->fmt);
    if (d->streamIndex < 0)
        return kBadFormat;
    const AVStream *st = d->fmt->streams[d->streamIndex];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return kBadFormat;
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i)
        if (int(i) != d->streamIndex)
            d->fmt->streams[i]->discard = AVDISCARD_ALL;
    d->dec = avcodec_alloc_context3(codec);
    if (!d->dec || avcodec_parameters_to_context(d->dec, st->codecpar) < 0)
        return kBadFormat;
    // Packets go to the decoder stamped on the sound clock, so that its frames come
    // out timed on it.
    ffsound::SetClockTimeBase(d->dec);
    if (avcodec_open2(d->dec, codec, nullptr) < 0)
        return kBadFormat;
    // A damaged description (AAC read as 2 Hz) would resample each second of it
    // into hours of sound: only rates real sound has are decoded.
    if (d->dec->sample_rate < kMinSoundRate || d->dec->sample_rate > kMaxSoundRate)
        return kBadFormat;
    d->clock = std::make_unique<ffsound::SoundClock>(d->fmt, st);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame)
        return kMemFullErr;
    d->fifo.assign(size_t(channels), {});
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
