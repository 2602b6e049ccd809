#include "platform/media/EncoderMovie.h"
#include "platform/ui/SiblingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace media {

void FrameDeleter::operator()(AVFrame *f) const
{
    av_frame_free(&f);
}

namespace {

// One scaler per thread: swscale contexts must not be shared between threads.
struct ThreadScaler {
    SwsContext *ctx = nullptr;
    ~ThreadScaler() { sws_freeContext(ctx); }
};

QImage PadToEven(const QImage &src)
{
    const int w = src.width(), h = src.height();
    if (!(w & 1) && !(h & 1))
        return src;
    QImage out(EvenUp(w), EvenUp(h), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const quint32 *s = reinterpret_cast<const quint32 *>(src.constScanLine(std::min(y, h - 1)));
        quint32 *o = reinterpret_cast<quint32 *>(out.scanLine(y));
        std::memcpy(o, s, size_t(w) * 4);
        if (out.width() > w)
            o[w] = s[w - 1];
    }
    return out;
}

// Planes of a yuv420p picture laid out in one buffer, rows aligned for SIMD.
constexpr int kPlaneAlign = 64;

AVColorSpace EncoderMatrix(int width, int height)
{
    return UsesHdMatrix(width, height) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
}

// swscale's coefficients of a matrix.
const int *SwsCoefficients(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return sws_getCoefficients(SWS_CS_ITU709);
    case AVCOL_SPC_FCC:
        return sws_getCoefficients(SWS_CS_FCC);
    case AVCOL_SPC_SMPTE240M:
        return sws_getCoefficients(SWS_CS_SMPTE240M);
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return sws_getCoefficients(SWS_CS_BT2020);
    default: // BT.601: SMPTE 170M, BT.470 BG
        return sws_getCoefficients(SWS_CS_ITU601);
    }
}

bool FullRange(const AVFrame *frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

} // namespace

bool UsesHdMatrix(int width, int height)
{
    return height > 576 || width >= 1280;
}

void DescribeForEncoder(AVFrame *frame)
{
    frame->colorspace = EncoderMatrix(frame->width, frame->height);
    frame->color_range = AVCOL_RANGE_MPEG;
    frame->color_primaries = AVCOL_PRI_BT709;
    frame->color_trc = AVCOL_TRC_BT709;
}

int SetEncoderConversion(SwsContext *scaler, const AVFrame *out, const AVFrame *source)
{
    const int *from = sws_getCoefficients(SWS_CS_DEFAULT); // unused for RGB
    bool fromFull = true;
    if (source) {
        const AVColorSpace space = source->colorspace != AVCOL_SPC_UNSPECIFIED
                                       ? source->colorspace
                                       : EncoderMatrix(source->width, source->height);
        from = SwsCoefficients(space);
        fromFull = FullRange(source);
    }
    return sws_setColorspaceDetails(scaler, from, fromFull ? 1 : 0, SwsCoefficients(out->colorspace),
                                    out->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0, 1 << 16, 1 << 16);
}

EncoderFramePool::~EncoderFramePool()
{
    av_buffer_pool_uninit(&m_pool); // buffers still out are freed when released
}

EncoderFramePtr EncoderFramePool::frame(int width, int height)
{
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, kPlaneAlign);
    if (bytes <= 0)
        return {};
    AVBufferRef *buf = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pool) {
            // Padding: vectorised readers may read a little past the last row.
            m_pool = av_buffer_pool_init(size_t(bytes) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
            m_width = width;
            m_height = height;
        }
        if (m_pool && width == m_width && height == m_height)
            buf = av_buffer_pool_get(m_pool);
    }
    if (!buf)
        buf = av_buffer_alloc(size_t(bytes) + AV_INPUT_BUFFER_PADDING_SIZE);
    if (!buf)
        return {};
    EncoderFramePtr f(av_frame_alloc());
    if (!f) {
        av_buffer_unref(&buf);
        return {};
    }
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    f->buf[0] = buf;
    if (av_image_fill_arrays(f->data, f->linesize, buf->data, AV_PIX_FMT_YUV420P, width, height, kPlaneAlign) < 0)
        return {};
    return f;
}

EncoderFramePtr ConvertForEncoder(const QImage &picture, EncoderFramePool *pool)
{
    if (picture.isNull())
        return {};
    QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                     ? picture
                     : picture.convertToFormat(QImage::Format_RGB32);
    rgb = PadToEven(rgb);
    EncoderFramePtr frame;
    if (pool) {
        frame = pool->frame(rgb.width(), rgb.height());
    } else {
        frame.reset(av_frame_alloc());
        if (!frame)
            return {};
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = rgb.width();
        frame->height = rgb.height();
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return {};
    }
    if (!frame)
        return {};
    DescribeForEncoder(frame.get());
    thread_local ThreadScaler scaler;
    // Same-size conversion with the matrix and range the stream is tagged with; a
    // context made anew starts from swscale's defaults, so they are set every time.
    scaler.ctx = sws_getCachedContext(scaler.ctx, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, rgb.width(),
                                      rgb.height(), AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler.ctx || SetEncoderConversion(scaler.ctx, frame.get()) < 0)
        return {};
    const uint8_t *srcData[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.ctx, srcData, srcStride, 0, rgb.height(), frame->data, frame->linesize);
    return frame;
}

struct MovieEncoder::Impl {
    EncoderOptions opt;
    QString destination;
    QString tempPath;
    SoundSource sound;

    AVFormatContext *fmt = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    AVPacket *packet = nullptr;      // the picture side's
    AVPacket *audioPacket = nullptr; // the sound thread's
    AVFrame *audioFrame = nullptr;
    bool headerWritten = false;
    bool finished = false;
    std::atomic<int> error{kNoErr};

    // The sound is encoded on a thread of its own, never past the pictures handed
    // over, so that the muxer's interleaving stays small and the end is exact.
    std::thread soundThread;
    std::mutex muxMutex;
    std::mutex progressMutex;
    std::condition_variable progressCv;
    qint64 sharedVideoEnd = 0;
    bool soundFinal = false;
    std::atomic<bool> soundStop{false}; // also read while sound is encoded: an abort stops it at the next codec frame

    qint64 videoEnd = 0;     // time units of the pictures sent so far
    qint64 audioSamples = 0; // samples sent so far
    std::map<int64_t, int64_t> durations; // picture pts -> duration (codec time base)
    std::vector<float> soundBuf;

    int fail(int code)
    {
        int none = kNoErr;
        error.compare_exchange_strong(none, code);
        return error;
    }

    void publishProgress(bool final)
    {
        {
            std::lock_guard lock(progressMutex);
            sharedVideoEnd = videoEnd;
            soundFinal = soundFinal || final;
        }
        progressCv.notify_all();
    }

    void stopSound()
    {
        {
            std::lock_guard lock(progressMutex);
            soundStop = true;
        }
        progressCv.notify_all();
        if (soundThread.joinable())
            soundThread.join();
    }

    qint64 soundTargetFor(qint64 units) const
    {
        return (units * opt.sampleRate + opt.timeScale / 2) / opt.timeScale;
    }

    void soundLoop()
    {
        // Sound is encoded up to the end of the pictures handed over so far: those
        // belong to the movie for sure (a still covers its whole time at once).
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        for (;;) {
            qint64 target;
            bool final;
            {
                std::unique_lock lock(progressMutex);
                progressCv.wait(lock, [&] {
                    return soundStop || soundFinal || soundTargetFor(sharedVideoEnd) >= audioSamples + frameSize;
                });
                if (soundStop)
                    return;
                final = soundFinal;
                target = soundTargetFor(sharedVideoEnd);
            }
            if (pumpAudio(target, final) != kNoErr)
                return;
            if (final) {
                if (avcodec_send_frame(audio, nullptr) < 0)
                    fail(kEncoderErr);
                else
                    drain(audio, audioStream, audioPacket);
                return;
            }
        }
    }

    void release()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_packet_free(&packet);
        av_packet_free(&audioPacket);
        av_frame_free(&audioFrame);
        if (fmt) {
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
            fmt = nullptr;
        }
    }

    int openVideo()
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(opt.videoCodec.toUtf8().constData());
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO)
            return fail(kEncoderErr);
        video = avcodec_alloc_context3(codec);
        if (!video)
            return fail(kMemFullErr);
        video->width = EvenUp(opt.width);
        video->height = EvenUp(opt.height);
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, opt.timeScale};
        video->framerate = AVRational{30, 1};
        video->max_b_frames = 0; // B-frames lose the last still's duration on reading back
        video->gop_size = 250;
        // One encoding thread per core, not x264's own 1.5 per core: every thread
        // holds frames of its own, and the extra ones cost memory for no gain when
        // the picture side uses the cores too.
        video->thread_count = opt.threads > 0 ? opt.threads : std::max(1, int(std::thread::hardware_concurrency()));
        // Tagged as DescribeForEncoder marks the pictures.
        video->color_range = AVCOL_RANGE_MPEG;
        video->colorspace = EncoderMatrix(video->width, video->height);
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *o = nullptr;
        if (opt.videoCodec == QLatin1String("libx264")) {
            av_dict_set(&o, "preset", opt.preset.toUtf8().constData(), 0);
            av_dict_set_int(&o, "crf", opt.quality, 0);
            av_dict_set(&o, "forced-idr", "1", 0);
            if (opt.lookahead >= 0)
                av_dict_set_int(&o, "rc-lookahead", opt.lookahead, 0);
            if (opt.slicedThreads)
                av_dict_set(&o, "x264-params", "sliced-threads=1", 0);
        } else {
            video->flags |= AV_CODEC_FLAG_QSCALE;
            video->global_quality = FF_QP2LAMBDA * std::clamp(opt.quality, 1, 31);
        }
        const int r = avcodec_open2(video, codec, &o);
        av_dict_free(&o);
        if (r < 0)
            return fail(kEncoderErr);
        videoStream = avformat_new_stream(fmt, nullptr);
        if (!videoStream)
            return fail(kMemFullErr);
        videoStream->time_base = video->time_base;
        if (avcodec_parameters_from_context(videoStream->codecpar, video) < 0)
            return fail(kEncoderErr);
        return kNoErr;
    }

    int openAudio()
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(opt.soundCodec.toUtf8().constData());
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
            return fail(kEncoderErr);
        audio = avcodec_alloc_context3(codec);
        if (!audio)
            return fail(kMemFullErr);
        // Sample format: planar float unless 16 bits are asked for and offered.
        AVSampleFormat chosen = AV_SAMPLE_FMT_NONE;
        for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (opt.sixteenBit && *f == AV_SAMPLE_FMT_S16P) {
                chosen = *f;
                break;
            }
            if (*f == AV_SAMPLE_FMT_FLTP && chosen == AV_SAMPLE_FMT_NONE)
                chosen = *f;
        }
        if (chosen == AV_SAMPLE_FMT_NONE)
            return fail(kEncoderErr);
        audio->sample_fmt = chosen;
        audio->sample_rate = opt.sampleRate;
        av_channel_layout_default(&audio->ch_layout, opt.channels);
        audio->bit_rate = opt.soundBitRate;
        audio->time_base = AVRational{1, opt.sampleRate};
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The AAC encoder's default coder: its "fast" one makes loud sound pump in
        // level (a sine near full scale dips by several dB many times a second).
        const int r = avcodec_open2(audio, codec, nullptr);
        if (r < 0)
            return fail(kEncoderErr);
        audioStream = avformat_new_stream(fmt, nullptr);
        if (!audioStream)
            return fail(kMemFullErr);
        audioStream->time_base = audio->time_base;
        if (avcodec_parameters_from_context(audioStream->codecpar, audio) < 0)
            return fail(kEncoderErr);
        audioFrame = av_frame_alloc();
        audioPacket = av_packet_alloc();
        if (!audioFrame || !audioPacket)
            return fail(kMemFullErr);
        return kNoErr;
    }

    // Writes every packet the encoder has ready.
    int drain(AVCodecContext *ctx, AVStream *st, AVPacket *packet)
    {
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return kNoErr;
            if (r < 0)
                return fail(kEncoderErr);
            if (ctx == video) {
                auto it = durations.find(packet->pts);
                if (it != durations.end()) {
                    packet->duration = it->second;
                    durations.erase(it);
                }
            }
            packet->stream_index = st->index;
            av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
            std::lock_guard lock(muxMutex);
            if (av_interleaved_write_frame(fmt, packet) < 0)
                return fail(kIoErr);
        }
    }

    // Encodes the movie's sound up to `target` samples; only whole codec frames
    // unless this is the end.
    int pumpAudio(qint64 target, bool last)
    {
        if (!audio)
            return kNoErr;
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        const bool smallLast = audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        const int ch = opt.channels;
        while (audioSamples < target) {
            if (soundStop)
                return kUserCanceled;
            const qint64 left = target - audioSamples;
            if (left < frameSize && !last)
                break;
            const int n = int(std::min<qint64>(frameSize, left));
            const int alloc = smallLast ? n : frameSize;
            soundBuf.assign(size_t(alloc) * ch, 0.0f);
            std::vector<float *> planes(static_cast<size_t>(ch));
            for (int c = 0; c < ch; ++c)
                planes[size_t(c)] = soundBuf.data() + size_t(c) * alloc;
            if (sound && !sound(planes.data(), n))
                return fail(kBadFormat);
            av_frame_unref(audioFrame);
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            audioFrame->nb_samples = alloc;
            if (av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout) < 0 ||
                av_frame_get_buffer(audioFrame, 0) < 0)
                return fail(kMemFullErr);
            for (int c = 0; c < ch; ++c) {
                const float *src = planes[size_t(c)];
                if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                    std::memcpy(audioFrame->data[c], src, size_t(alloc) * sizeof(float));
                } else {
                    auto *dst = reinterpret_cast<int16_t *>(audioFrame->data[c]);
                    for (int i = 0; i < alloc; ++i)
                        dst[i] = int16_t(std::lround(std::clamp(src[i], -1.0f, 1.0f) * 32767.0f));
                }
            }
            audioFrame->pts = audioSamples;
            audioSamples += n;
            if (avcodec_send_frame(audio, audioFrame) < 0)
                return fail(kEncoderErr);
            if (drain(audio, audioStream, audioPacket) != kNoErr)
                return error;
        }
        return kNoErr;
    }

    void removeTemp()
    {
        if (!tempPath.isEmpty())
            QFile::remove(tempPath);
        tempPath.clear();
    }
};

MovieEncoder::MovieEncoder(EncoderOptions options) : d(std::make_unique<Impl>())
{
    d->opt = std::move(options);
}

MovieEncoder::~MovieEncoder()
{
    if (!d->finished)
        abort();
}

qint64 MovieEncoder::writtenUnits() const
{
    return d->videoEnd;
}

int MovieEncoder::open(const QString &destination, SoundSource sound)
{
    // The library's chatter (encoder statistics) is of no use to the program's user.
    static const bool quiet = [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    Q_UNUSED(quiet);
    if (d->opt.width <= 0 || d->opt.height <= 0 || d->opt.timeScale <= 0 || d->opt.width > 16384 ||
        d->opt.height > 16384 || destination.isEmpty())
        return d->fail(kParamErr);
    d->destination = QFileInfo(destination).absoluteFilePath();
    d->sound = std::move(sound);

    // The temporary file lives beside the destination so that the final rename
    // stays on one file system. It carries at most the first 100 bytes of the
    // destination's name, so that it fits beside a name of any length the file
    // system takes. A name of up to 100 bytes, such as a partial movie's, is
    // carried whole, so that a start-up after a crash finds this file by it.
    const QFileInfo info(d->destination);
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + ui::LeadingNamePart(info.fileName(), 100)
        + QStringLiteral(".XXXXXX.part"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        return d->fail(kIoErr);
    d->tempPath = tmp.fileName();
    // The finished movie is an ordinary document: readable by everyone, like a new file.
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    tmp.close();

    const QByteArray url = QByteArray("file:") + QFile::encodeName(d->tempPath);
    if (avformat_alloc_output_context2(&d->fmt, nullptr, d->opt.container.toUtf8().constData(), url.constData()) <
            0 ||
        !d->fmt)
        return d->fail(kParamErr);
    d->packet = av_packet_alloc();
    if (!d->packet)
        return d->fail(kMemFullErr);
    if (d->openVideo() != kNoErr)
        return d->error;
    if (d->opt.sound && d->openAudio() != kNoErr)
        return d->error;
    if (avio_open(&d->fmt->pb, url.constData(), AVIO_FLAG_WRITE) < 0)
        return d->fail(kIoErr);
    AVDictionary *o = nullptr;
    if (d->opt.fastStart)
        av_dict_set(&o, "movflags", "+faststart", 0);
    const int r = avformat_write_header(d->fmt, &o);
    av_dict_free(&o);
    if (r < 0)
        return d->fail(kIoErr);
    d->headerWritten = true;
    if (d->audio)
        d->soundThread = std::thread([impl = d.get()] { impl->soundLoop(); });
    return kNoErr;
}

int MovieEncoder::addFrame(EncoderFramePtr frame, qint64 duration, bool keyframe)
{
    if (d->error != kNoErr)
        return d->error;
    if (!d->headerWritten || !frame || duration <= 0)
        return d->fail(kParamErr);
    if (frame->width != d->video->width || frame->height != d->video->height)
        return d->fail(kParamErr);
    // A picture converted with another matrix or range would show wrong colours
    // under the stream's tags.
    if (frame->colorspace != d->video->colorspace || frame->color_range != d->video->color_range)
        return d->fail(kParamErr);
    // A long picture goes out as the picture followed by repeats of it, so that
    // every stretch of time has a sample of its own and a reader seeking into it
    // finds one; the encoder codes the repeats as skipped blocks. The pieces add
    // up to the duration exactly.
    const qint64 longest = std::max<qint64>(1, d->opt.timeScale / 2);
    const qint64 pieces = (duration + longest - 1) / longest;
    for (qint64 k = 0; k < pieces; ++k) {
        const qint64 piece = duration * (k + 1) / pieces - duration * k / pieces;
        frame->pts = d->videoEnd;
        frame->pict_type = keyframe && k == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        d->durations[frame->pts] = piece;
        d->videoEnd += piece;
        // The encoder keeps its own reference to the picture, so the same frame
        // can be sent again with a new time.
        if (avcodec_send_frame(d->video, frame.get()) < 0)
            return d->fail(kEncoderErr);
        if (d->drain(d->video, d->videoStream, d->packet) != kNoErr)
            return d->error;
    }
    d->publishProgress(false);
    return kNoErr;
}

int MovieEncoder::finish()
{
    if (d->error != kNoErr || !d->headerWritten) {
        abort();
        return d->error != kNoErr ? int(d->error) : int(kParamErr);
    }
    if (d->videoEnd <= 0) {
        d->fail(kParamErr);
        abort();
        return d->error;
    }
    if (avcodec_send_frame(d->video, nullptr) < 0 || d->drain(d->video, d->videoStream, d->packet) != kNoErr) {
        d->fail(kEncoderErr);
        abort();
        return d->error;
    }
    if (d->soundThread.joinable()) {
        d->publishProgress(true);
        d->soundThread.join();
        if (d->error != kNoErr) {
            abort();
            return d->error;
        }
    }
    if (av_write_trailer(d->fmt) < 0 || avio_closep(&d->fmt->pb) < 0) {
        d->fail(kIoErr);
        abort();
        return d->error;
    }
    d->release();
    // rename(2) replaces an existing destination in one step.
    if (std::rename(QFile::encodeName(d->tempPath).constData(), QFile::encodeName(d->destination).constData()) != 0) {
        d->fail(kIoErr);
        abort();
        return d->error;
    }
    d->tempPath.clear();
    d->finished = true;
    return kNoErr;
}

void MovieEncoder::abort()
{
    d->stopSound();
    d->release();
    d->removeTemp();
    d->headerWritten = false;
}

bool EncodersAvailable(const EncoderOptions &options)
{
    return avcodec_find_encoder_by_name(options.videoCodec.toUtf8().constData())
        && avcodec_find_encoder_by_name(options.soundCodec.toUtf8().constData());
}

} // namespace media
