/*
 * Converts a movie file into an MPEG-4 file with FFmpeg, driven by the settings and sound format
 * stored on an Mp4Exporter. ConvertMovieToFile parses the video settings text and fills
 * EncoderOptions. It then either decodes the file's own video stream with VideoTranscoder into a
 * MovieEncoder, or, when FFmpeg cannot open the file, reads it as a movie and renders it through a
 * flatten plan. Both routes run inside RunPumpingEvents, while the tick on the calling thread
 * passes the shared progress value to ProgressProc and sets the shared cancel flag that the worker
 * checks. OpenExporter must succeed first, and fail records each error code with a reason.
 */
#include "platform/media/Mp4Export.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/EncoderMovie.h"
#include "platform/media/Flatten.h"
#include "platform/media/MovieFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace media {

std::optional<Mp4VideoSettings> ParseMp4VideoSettings(const QByteArray &text, QString *error)
{
    // Every error path goes through this helper, which fills *error only when a pointer was given.
    auto bad = [error](const QString &why) -> std::optional<Mp4VideoSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (text.size() > 64 * 1024)
        return bad(QStringLiteral("settings text too long"));
    static const QStringList codecs = {QStringLiteral("libx264"), QStringLiteral("mpeg4")};
    static const QStringList presets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                        "medium",    "slow",      "slower",   "veryslow"};
    Mp4VideoSettings s;
    QByteArray bytes = text;
    // A leading UTF-8 byte order mark is dropped so the first key still matches.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Splitting on '\n' alone is enough for CRLF text, because trimmed removes the trailing '\r'.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    bool qualitySet = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first '=' splits the line, so a value may itself contain '='.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return bad(QStringLiteral("line %1: no '='").arg(n + 1));
        // Keys are compared in lower case, and a key matching none of the three branches is
        // skipped silently; a repeated key overrides the earlier one.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("codec")) {
            if (!codecs.contains(value.toLower()))
                return bad(QStringLiteral("line %1: unknown codec").arg(n + 1));
            s.codec = value.toLower();
        } else if (key == QLatin1String("quality")) {
            bool ok = false;
            s.quality = value.toInt(&ok);
            if (!ok)
                return bad(QStringLiteral("line %1: quality is no number").arg(n + 1));
            qualitySet = true;
        } else if (key == QLatin1String("preset")) {
            if (!presets.contains(value.toLower()))
                return bad(QStringLiteral("line %1: unknown preset").arg(n + 1));
            s.preset = value.toLower();
        }
    }
    // The default of 20 is a libx264 CRF, so an mpeg4 run without an explicit quality gets 4. An
    // explicit quality is still range-checked: codec = mpeg4 with quality = 40 fails.
    if (s.codec == QLatin1String("mpeg4") && !qualitySet)
        s.quality = 4;
    const int hi = s.codec == QLatin1String("mpeg4") ? 31 : 51;
    const int lo = s.codec == QLatin1String("mpeg4") ? 1 : 0;
    if (s.quality < lo || s.quality > hi)
        return bad(QStringLiteral("quality out of range"));
    return s;
}

void Mp4Exporter::SetSoundFormat(int sampleSize, quint32 sampleRate, quint32 format, int channels)
{
    m_sampleSize = sampleSize;
    // The sample rate arrives as 16.16 fixed point; shifting keeps the integer part and drops any
    // fraction.
    m_sampleRate = int(sampleRate >> 16);
    m_format = format;
    m_channels = channels;
}

bool Mp4Exporter::OpenExporter(const QString &subtype, const QString &manufacturer)
{
    // Any other pair leaves m_open false, and ConvertMovieToFile then refuses to run.
    m_open = subtype == QLatin1String("mpg4") && manufacturer == QLatin1String("appl");
    Lasterror = m_open ? 0 : -2003; // no such component
    return m_open;
}

namespace {

// Decodes the pictures of a self-contained movie file with their durations and
// hands them, converted to the output size, to an encoder.
class VideoTranscoder {
public:
    ~VideoTranscoder()
    {
        // These FFmpeg free functions do nothing on null pointers, so a transcoder whose open
        // stopped partway frees only what it got.
        sws_freeContext(m_sws);
        avcodec_free_context(&m_dec);
        avformat_close_input(&m_fmt);
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
    }

    // 0 when the file has a decodable video stream.
    int open(const QString &path)
    {
        // The file: prefix makes FFmpeg use its file protocol, so a path containing ':' is not
        // read as another protocol's URL.
        const QByteArray url = QByteArray("file:") + QFile::encodeName(path);
        if (avformat_open_input(&m_fmt, url.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_fmt, nullptr) < 0)
            return kBadFormat;
        const AVCodec *codec = nullptr;
        m_stream = av_find_best_stream(m_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return kBadFormat;
        m_dec = avcodec_alloc_context3(codec);
        if (!m_dec || avcodec_parameters_to_context(m_dec, m_fmt->streams[m_stream]->codecpar) < 0)
            return kBadFormat;
        // A thread count of 0 lets FFmpeg choose how many decoding threads to use.
        m_dec->thread_count = 0;
        if (avcodec_open2(m_dec, codec, nullptr) < 0)
            return kBadFormat;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_packet || !m_frame || m_dec->width <= 0 || m_dec->height <= 0)
            return kBadFormat;
        const AVRational tb = m_fmt->streams[m_stream]->time_base;
        // The stream's own scale is used when its time base is 1/den with den up to 1,000,000
        // (1/12800 gives 12800); any other base falls back to 90000.
        m_timeScale = (tb.num == 1 && tb.den > 0 && tb.den <= 1000000) ? tb.den : 90000;
        return kNoErr;
    }

    int width() const { return m_dec->width; }
    int height() const { return m_dec->height; }
    int timeScale() const { return m_timeScale; }

    // Total length in encoder units (the end of the stream), 0 when unknown.
    qint64 streamEnd() const
    {
        const AVStream *st = m_fmt->streams[m_stream];
        // Adds a positive start time so the end is on the same scale as the frame times: a 10 s
        // stream starting at 0.5 s ends at 10.5 s in units. Otherwise the container's duration in
        // AV_TIME_BASE units is used.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            return av_rescale_q(st->duration + std::max<int64_t>(0, st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time),
                                st->time_base, AVRational{1, m_timeScale});
        if (m_fmt->duration != AV_NOPTS_VALUE && m_fmt->duration > 0)
            return av_rescale_q(m_fmt->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, m_timeScale});
        return 0;
    }

    // Writes the pictures into the encoder; share follows the part written, and
    // cancel stops the run with kUserCanceled.
    int run(MovieEncoder &encoder, int outW, int outH, std::atomic<double> &share, const std::atomic<bool> &cancel)
    {
        const qint64 end = streamEnd();
        EncoderFramePtr pending;
        qint64 pendingPts = 0;
        bool pendingKey = false;
        // Each frame is held until the next one's time is known, because its duration is the gap
        // to that time, at least 1. Frames at 0, 20 and 40 therefore get 20 units each. Cancel is
        // checked, and progress set to nextPts / end, before each hand-over.
        auto submit = [&](qint64 nextPts) -> int {
            if (!pending)
                return kNoErr;
            const qint64 d = std::max<qint64>(1, nextPts - pendingPts);
            if (cancel)
                return int(kUserCanceled);
            if (end > 0)
                share = std::clamp(double(nextPts) / double(end), 0.0, 1.0);
            return encoder.addFrame(std::move(pending), d, pendingKey);
        };
        bool inputDone = false;
        for (;;) {
            // Follows FFmpeg's send/receive pattern: decoded frames are drained first, EAGAIN asks
            // for another packet, a null packet flushes at end of input, and AVERROR_EOF ends the
            // loop.
            const int r = avcodec_receive_frame(m_dec, m_frame);
            if (r == 0) {
                // Frames without any timestamp count as time 0.
                const int64_t ts = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp : 0;
                const qint64 pts = av_rescale_q(ts, m_fmt->streams[m_stream]->time_base, AVRational{1, m_timeScale});
                if (pending && pts <= pendingPts) { // a frame with no time of its own is dropped
                    av_frame_unref(m_frame);
                    continue;
                }
                if (const int e = submit(pts); e != kNoErr)
                    return e;
                // Conversion reads m_frame, so it must happen before the frame is unreferenced.
                pending = convert(outW, outH);
                pendingPts = pts;
                pendingKey = m_frame->key_frame;
                av_frame_unref(m_frame);
                if (!pending)
                    return kMemFullErr;
                continue;
            }
            if (r == AVERROR_EOF)
                break;
            if (r != AVERROR(EAGAIN))
                return kBadFormat;
            // If the decoder still wants input after the flush packet has been sent, the loop
            // stops rather than reading again.
            if (inputDone)
                break;
            if (av_read_frame(m_fmt, m_packet) < 0) {
                inputDone = true;
                avcodec_send_packet(m_dec, nullptr);
                continue;
            }
            // Packets of other streams, such as audio, are dropped here; sound reaches the encoder
            // through the mixer instead.
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_dec, m_packet);
            av_packet_unref(m_packet);
        }
        if (!pending)
            return kBadFormat; // no picture at all
        // The last frame lasts until the stream end when that is later; otherwise it lasts about
        // 1/30 s plus one unit, which at scale 600 is 600 / 30 + 1 = 21 units.
        return submit(end > pendingPts ? end : pendingPts + m_timeScale / 30 + 1);
    }

private:
    EncoderFramePtr convert(int outW, int outH)
    {
        // Each call allocates a new frame, because the encoder takes ownership of every frame it
        // is given.
        EncoderFramePtr out(av_frame_alloc());
        if (!out)
            return {};
        out->format = AV_PIX_FMT_YUV420P;
        out->width = outW;
        out->height = outH;
        if (av_frame_get_buffer(out.get(), 0) < 0)
            return {};
        // From the source's matrix and range to the ones the output is tagged with
        // (they differ when the output size crosses into or out of HD sizes). The
        // scaler changes the matrix through RGB; accurate rounding and whole chroma
        // on that way keep a colour within a step of where it was.
        DescribeForEncoder(out.get());
        const int flags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
        // The cached context is reused while the source size, format and target stay the same, and
        // rebuilt when they change.
        m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format), outW,
                                     outH, AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr);
        if (!m_sws || SetEncoderConversion(m_sws, out.get(), m_frame) < 0)
            return {};
        sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, out->data, out->linesize);
        return out;
    }

    AVFormatContext *m_fmt = nullptr;
    AVCodecContext *m_dec = nullptr;
    SwsContext *m_sws = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_stream = -1;
    // Replaced by the stream's scale when open succeeds.
    int m_timeScale = 600;
};

} // namespace

bool Mp4Exporter::fail(int code, const QString &why)
{
    // A reason supplied by the caller wins; otherwise a fixed text per known code, or the bare
    // number. The return is always false, so callers can return fail directly.
    Lasterror = code;
    if (!why.isEmpty())
        LastErrorReason = why;
    else if (code == kUserCanceled)
        LastErrorReason = QStringLiteral("cancelled");
    else if (code == kFileNotFound)
        LastErrorReason = QStringLiteral("a file of the movie is missing");
    else if (code == kBadFormat || code == kInvalidMovie)
        LastErrorReason = QStringLiteral("the movie could not be read");
    else if (code == kIoErr)
        LastErrorReason = QStringLiteral("the MPEG-4 file could not be written");
    else if (code == kEncoderErr)
        LastErrorReason = QStringLiteral("the encoder failed");
    else if (code == kMemFullErr)
        LastErrorReason = QStringLiteral("not enough memory");
    else
        LastErrorReason = QStringLiteral("error %1").arg(code);
    return false;
}

bool Mp4Exporter::ConvertMovieToFile(const QString &moviePath, const QString &outPath)
{
    // Both error fields are cleared first, so after a success LastErrorReason is empty.
    Lasterror = 0;
    LastErrorReason.clear();
    if (!m_open)
        return fail(-2003, QStringLiteral("the exporter is not open"));
    QString why;
    const auto video = ParseMp4VideoSettings(Settings, &why);
    if (!video)
        return fail(kParamErr, QStringLiteral("video settings: ") + why);
    if (outPath.isEmpty())
        return fail(kParamErr, QStringLiteral("no output file"));
    if (!QFileInfo(moviePath).isFile())
        return fail(kFileNotFound, QStringLiteral("the movie file is missing"));
    EncoderOptions eo;
    eo.container = QStringLiteral("mp4");
    eo.videoCodec = video->codec;
    eo.quality = video->quality;
    eo.preset = video->preset;
    // Missing settings fall back to 44100 Hz. Any channel count is pulled into 1..2, so 0 becomes
    // 1 and 6 becomes 2, and only a sample size of exactly 16 selects 16-bit sound.
    eo.sampleRate = m_sampleRate > 0 ? m_sampleRate : 44100;
    eo.channels = std::clamp(m_channels, 1, 2);
    eo.sixteenBit = m_sampleSize == 16;
    eo.soundBitRate = 128000;
    // Only the MP3 and AAC codes are accepted, and this is checked before any file is opened.
    if (m_format == 0x2E6D7033) // '.mp3'
        eo.soundCodec = QStringLiteral("libmp3lame");
    else if (m_format == 0x61616320 || m_format == 0x6D703461) // 'aac ', 'mp4a'
        eo.soundCodec = QStringLiteral("aac");
    else
        return fail(kParamErr, QStringLiteral("unknown sound format"));

    // The work runs on a thread of its own; this thread reports its progress.
    std::atomic<double> share{-1.0};
    std::atomic<bool> cancel{false};
    // Runs on the calling thread between event-loop turns. Once ProgressProc returns false, cancel
    // is set and ProgressProc is not called again.
    const std::function<void()> tick = [&] {
        if (ProgressProc && !cancel && !ProgressProc(share))
            cancel = true;
    };

    VideoTranscoder source;
    // When FFmpeg cannot find a decodable video stream, the file is treated as a movie whose media
    // live elsewhere.
    if (source.open(moviePath) != kNoErr) {
        // A movie whose media live in other files: render it through the flatten.
        MoviePtr movie;
        if (ReadMovieFile(moviePath, &movie) != noErr || !movie)
            return fail(kBadFormat);
        MoviePlan plan;
        if (const int r = PlanMovie(*movie, &plan); r != kNoErr)
            return fail(r);
        // A requested size replaces the plan's only when both sides are given.
        if (MovieWidth > 0 && MovieHeight > 0)
            plan.size = QSize(MovieWidth, MovieHeight);
        RenderOptions ro;
        ro.encoder = eo;
        ro.handEventsToLoop = false; // the loop below does it
        // Runs in the renderer: it publishes progress into share and asks the renderer to stop
        // once cancel is set.
        ro.progress = [&](double done) {
            share = done;
            return !cancel;
        };
        const int r = RunPumpingEvents([&] { return RenderMoviePlan(plan, outPath, ro); }, true, tick);
        return r == kNoErr ? true : fail(r);
    }

    // A requested size wins over the source's. Each side goes through EvenUp, since YUV420P chroma
    // planes are half size in both directions.
    const int outW = EvenUp(MovieWidth > 0 ? MovieWidth : source.width());
    const int outH = EvenUp(MovieHeight > 0 ? MovieHeight : source.height());
    eo.width = outW;
    eo.height = outH;
    // The encoder takes the decoder's time scale, so the times that run hands over need no
    // conversion.
    eo.timeScale = source.timeScale();
    AudioMixer mixer(eo.sampleRate, eo.channels);
    eo.sound = HasDecodableSound(moviePath);
    if (eo.sound) {
        const qint64 end = source.streamEnd();
        AudioDecoder probe;
        probe.open(moviePath, eo.sampleRate, eo.channels);
        const double seconds = end > 0 ? double(end) / eo.timeScale : probe.durationSeconds();
        // The sound lasts as long as the video stream when that length is known, then as long as
        // the decoder reports, and otherwise 1e9 s.
        mixer.addSegment({ moviePath, kSoundStart, seconds > 0 ? seconds : 1e9, 0.0 });
    }
    MovieEncoder encoder(eo);
    SoundSource sound;
    if (eo.sound)
        sound = [&mixer](float *const *planes, int count) { return mixer.read(planes, count); };
    int r = encoder.open(outPath, sound);
    if (r == kNoErr)
        r = RunPumpingEvents(
            [&] {
                int e = source.run(encoder, outW, outH, share, cancel);
                if (e == kNoErr)
                    e = encoder.finish();
                else
                    encoder.abort();
                return e;
            },
            true, tick);
    // Both routes report errors through fail, including kUserCanceled after a cancel.
    return r == kNoErr ? true : fail(r);
}

} // namespace media
