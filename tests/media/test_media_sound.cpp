// Sound: audio files opened as movies (durations as FFmpeg reports them, sample tables
// that point at the packets' bytes), sound placed in seconds under a movie, the written
// sound track read back and decoded through its sample table, and sound files cut short
// laid under a movie that is then flattened.

#include "MediaTestUtil.h"

#include "platform/media/Flatten.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieImport.h"
#include "platform/media/MovieKit.h"
#include "tests/support/TestTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

using namespace media;

namespace {

// The bytes of the n-th packet (0-based) of the first audio stream, as FFmpeg reads it.
QByteArray ffmpegPacket(const QString &path, int n)
{
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(ctx, nullptr);
    QByteArray result;
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket *pkt = av_packet_alloc();
    int seen = 0;
    while (stream >= 0 && av_read_frame(ctx, pkt) >= 0) {
        const bool hit = pkt->stream_index == stream && seen++ == n;
        if (hit)
            result = QByteArray(reinterpret_cast<const char *>(pkt->data), pkt->size);
        av_packet_unref(pkt);
        if (hit)
            break;
    }
    av_packet_free(&pkt);
    avformat_close_input(&ctx);
    return result;
}

// Decodes one packet with the decoder of the file's audio stream; the number of
// samples it gave (0 when it gave none).
int decodedSamples(const QString &path, const QByteArray &packet)
{
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(ctx, nullptr);
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    int samples = 0;
    if (stream >= 0 && codec) {
        AVCodecContext *dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, ctx->streams[stream]->codecpar);
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            AVPacket *pkt = av_packet_alloc();
            av_new_packet(pkt, int(packet.size()));
            memcpy(pkt->data, packet.constData(), size_t(packet.size()));
            AVFrame *frame = av_frame_alloc();
            // MP3 frames may lean on the previous one; feeding twice gives a frame.
            for (int i = 0; i < 2 && samples == 0; ++i) {
                avcodec_send_packet(dec, pkt);
                while (avcodec_receive_frame(dec, frame) == 0)
                    samples += frame->nb_samples;
            }
            av_frame_free(&frame);
            av_packet_free(&pkt);
        }
        avcodec_free_context(&dec);
    }
    avformat_close_input(&ctx);
    return samples;
}

double seconds(const QJsonObject &report)
{
    return report[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
}

// What FFmpeg makes of a file's first sound stream, decoding past any error as its
// own tools do: the sound at 48 kHz, mixed to one channel (or to stereo, the two
// channels interleaved).
struct HeardSound {
    std::vector<float> samples;
    QString codec;
    int soundStreams = 0;
    double fileSeconds = 0; // the format's duration
    int fileChannels = 0;
    bool speakersNamed = false; // the file says which speaker each channel is for
};

HeardSound hear(const QString &path, int channels = 1)
{
    HeardSound heard;
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return heard;
    avformat_find_stream_info(ctx, nullptr);
    heard.fileSeconds = ctx->duration > 0 ? double(ctx->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        heard.soundStreams += ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext *dec = stream >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    SwrContext *swr = nullptr;
    AVChannelLayout out;
    av_channel_layout_default(&out, channels);
    if (dec && avcodec_parameters_to_context(dec, ctx->streams[stream]->codecpar) >= 0
        && avcodec_open2(dec, codec, nullptr) == 0
        && swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, 48000, &dec->ch_layout, dec->sample_fmt,
               dec->sample_rate, 0, nullptr)
            >= 0
        && swr_init(swr) >= 0) {
        heard.codec = QString::fromLatin1(codec->name);
        heard.fileChannels = ctx->streams[stream]->codecpar->ch_layout.nb_channels;
        heard.speakersNamed = ctx->streams[stream]->codecpar->ch_layout.order == AV_CHANNEL_ORDER_NATIVE;
        AVPacket *pkt = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        auto take = [&](const AVFrame *f) {
            const int room = swr_get_out_samples(swr, f ? f->nb_samples : 0);
            if (room <= 0)
                return;
            const size_t at = heard.samples.size();
            heard.samples.resize(at + size_t(room * channels));
            uint8_t *to = reinterpret_cast<uint8_t *>(heard.samples.data() + at);
            const int got = swr_convert(swr, &to, room,
                f ? const_cast<const uint8_t **>(f->extended_data) : nullptr, f ? f->nb_samples : 0);
            heard.samples.resize(at + size_t(std::max(got, 0) * channels));
        };
        bool more = true;
        while (more) {
            more = av_read_frame(ctx, pkt) >= 0;
            if (more && pkt->stream_index != stream) {
                av_packet_unref(pkt);
                continue;
            }
            avcodec_send_packet(dec, more ? pkt : nullptr);
            av_packet_unref(pkt);
            // A packet the decoder fails on is dropped; the next one goes on.
            int r;
            while ((r = avcodec_receive_frame(dec, frame)) == 0)
                take(frame);
        }
        take(nullptr);
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
    swr_free(&swr);
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    return heard;
}

// Seconds up to the last sample before `before` that is louder than a quiet hiss.
double soundEnd(const std::vector<float> &samples, double before)
{
    for (size_t i = std::min(samples.size(), size_t(before * 48000)); i-- > 0;)
        if (std::abs(samples[i]) > 0.03f)
            return double(i + 1) / 48000;
    return 0;
}

double rms(const std::vector<float> &samples, double from, double to)
{
    double sum = 0;
    const size_t a = size_t(from * 48000), b = std::min(samples.size(), size_t(to * 48000));
    for (size_t i = a; i < b; ++i)
        sum += double(samples[i]) * samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// Where a sound is at least half as loud as `level` between two times: from its
// first such sample to just after its last, in seconds (both 0 when it never is).
struct Span {
    double on = 0, off = 0;
};

Span loudSpan(const std::vector<float> &samples, float level, double from = 0, double to = 1e9)
{
    const size_t a = size_t(from * 48000), b = std::min(samples.size(), size_t(to * 48000));
    size_t first = b, last = 0;
    for (size_t i = a; i < b; ++i)
        if (std::abs(samples[i]) > level / 2) {
            first = std::min(first, i);
            last = i + 1;
        }
    return last > 0 ? Span { double(first) / 48000, double(last) / 48000 } : Span {};
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// Amplitude of one frequency in one channel of interleaved samples at 48 kHz, over
// the frames from..to (seconds).
double amplitudeAt(
    const std::vector<float> &samples, int channels, int channel, double hz, double from, double to)
{
    const size_t a = size_t(from * 48000),
                 b = std::min(samples.size() / size_t(channels), size_t(to * 48000));
    double re = 0, im = 0;
    for (size_t i = a; i < b; ++i) {
        const double w = 2 * M_PI * hz * double(i) / 48000;
        re += samples[i * size_t(channels) + size_t(channel)] * std::cos(w);
        im += samples[i * size_t(channels) + size_t(channel)] * std::sin(w);
    }
    return b > a ? 2 * std::hypot(re, im) / double(b - a) : 0;
}

} // namespace

class SoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void audioFileOpensAsMovie_data();
    void audioFileOpensAsMovie();
    void placingSound_data();
    void placingSound();
    void badSoundArguments();
    void writtenSoundTrack();
    void highSampleRate();
    void cutSound_data();
    void cutSound();
    void wholeStretch_data();
    void wholeStretch();
    void downMix_data();
    void downMix();

private:
    QString makeAudio(const QString &name, const QStringList &encode, double secondsLong, int rate);
    QString movieOfStill(const QString &name, TimeValue duration);

    QTemporaryDir dir;
    QString wav, mp3, notAudio;
    QMap<QString, QString> tones; // two seconds of tone by format, for cutting
    QMap<QString, QString> lateTones; // by container and codec: silence, then tone to the end
};

QString SoundTest::makeAudio(const QString &name, const QStringList &encode, double secondsLong, int rate)
{
    const QString path = dir.filePath(name);
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(secondsLong),
                     QStringLiteral("-ac"), QStringLiteral("2")};
    args << encode << path;
    return testtools::run(QStringLiteral("ffmpeg"), args).ok() ? path : QString();
}

// A movie file of one still shown for `duration` units at 600, as the assembler leaves it.
QString SoundTest::movieOfStill(const QString &name, TimeValue duration)
{
    const QString picture = dir.filePath(name + QStringLiteral("-picture"));
    if (!mediatest::writePicture(picture, 64, 48, "PNG", Qt::cyan))
        return {};
    const QString path = dir.filePath(name);
    return mediatest::writeStillMovie(picture, path, duration) ? path : QString();
}

void SoundTest::initTestCase()
{
    QVERIFY(dir.isValid());
    if (!testtools::have(QStringLiteral("ffmpeg")) || !testtools::have(QStringLiteral("ffprobe")))
        QSKIP("ffmpeg tools missing");
    // No extensions: the content decides.
    wav = makeAudio(QStringLiteral("tone-wav"), {QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("-c:a"),
                                                 QStringLiteral("pcm_s16le")}, 3.5, 44100);
    mp3 = makeAudio(QStringLiteral("tone-mp3"), {QStringLiteral("-f"), QStringLiteral("mp3"), QStringLiteral("-c:a"),
                                                 QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                                                 QStringLiteral("128k")}, 5.0, 48000);
    QVERIFY(!wav.isEmpty());
    QVERIFY(!mp3.isEmpty());
    const QMap<QString, QStringList> encodings { { QStringLiteral("wav24"),
                                                     { "-f", "wav", "-c:a", "pcm_s24le" } },
        { QStringLiteral("wav16"), { "-f", "wav", "-c:a", "pcm_s16le" } },
        { QStringLiteral("mp3"), { "-f", "mp3", "-c:a", "libmp3lame", "-b:a", "128k" } },
        { QStringLiteral("m4a"), { "-f", "ipod", "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart" } },
        { QStringLiteral("m4a-index-last"), { "-f", "ipod", "-c:a", "aac", "-b:a", "128k" } },
        { QStringLiteral("adts"), { "-f", "adts", "-c:a", "aac", "-b:a", "128k" } } };
    for (auto e = encodings.begin(); e != encodings.end(); ++e) {
        tones[e.key()] = makeAudio(QStringLiteral("tone2-") + e.key(), e.value(), 2.0, 44100);
        QVERIFY(!tones[e.key()].isEmpty());
    }
    notAudio = dir.filePath(QStringLiteral("notes"));
    QFile f(notAudio);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just some words, no sound\n");
}

void SoundTest::audioFileOpensAsMovie_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("WAV") << "wav" << "sowt" << 1.0 / 600;
    QTest::newRow("MP3") << "mp3" << ".mp3" << 1.0 / 600;
}

void SoundTest::audioFileOpensAsMovie()
{
    QFETCH(QString, which);
    QFETCH(QString, format);
    QFETCH(double, tolerance);
    const QString path = which == QLatin1String("wav") ? wav : mp3;

    QVERIFY(kit::IsMovieFileKit(path));
    auto movie = kit::OpenEditableMovie(path);
    QVERIFY(movie);
    auto track = movie->SoundTrack(1);
    QVERIFY(track);
    QVERIFY(!movie->SoundTrack(2));
    // The length of FFmpeg's own decode of the file (an MP3's lead-in and end padding,
    // which its decoder drops, are not counted).
    const double expected = double(hear(path).samples.size()) / 48000;
    QVERIFY(expected > 1.0);
    QVERIFY2(qAbs(track->Duration() - expected) <= tolerance,
             qPrintable(QStringLiteral("%1 vs %2").arg(track->Duration()).arg(expected)));
    QVERIFY(qAbs(kit::DurationKit(movie.get()) - expected) <= tolerance);

    // The sample table points at the packets' bytes, in place, and they decode.
    const Media &m = *track->track()->media;
    QCOMPARE(fourCCText(m.descriptions[0].format), format);
    QCOMPARE(m.dataRefs[0], DataRef::alias(path));
    QVERIFY(m.samples.size() > 20);
    for (int n : {0, 10, int(m.samples.size()) - 1}) {
        QByteArray bytes;
        QCOMPARE(GetMediaSampleData(m, n, &bytes), noErr);
        QVERIFY2(bytes == ffmpegPacket(path, n), qPrintable(QStringLiteral("packet %1 of %2").arg(n).arg(m.samples.size())));
    }
    QByteArray tenth;
    GetMediaSampleData(m, 10, &tenth);
    QVERIFY(decodedSamples(path, tenth) > 0);
}

// Rows placed one after another in a 600-unit movie, in seconds:
// (source start, duration, destination) for the WAV of 3.5 s.
void SoundTest::placingSound_data()
{
    QTest::addColumn<QList<double>>("rows"); // triples
    QTest::addColumn<QList<int>>("edits");   // expected edit durations, movie units
    QTest::addColumn<int>("duration");

    QTest::newRow("one row") << QList<double>{0, 2, 0} << QList<int>{1200} << 1200;
    QTest::newRow("back to back") << QList<double>{0, 2, 0, 1, 1, 2} << QList<int>{1200, 600} << 1800;
    QTest::newRow("past the source's end is clipped") << QList<double>{2, 10, 0} << QList<int>{900} << 900;
    QTest::newRow("start past the end places nothing") << QList<double>{5, 1, 0} << QList<int>{} << 0;
    QTest::newRow("later row replaces from its time on")
        << QList<double>{0, 2.5, 0, 0, 3, 2} << QList<int>{1200, 1800} << 3000;
    QTest::newRow("gap before a row is silent") << QList<double>{0, 1, 3} << QList<int>{1800, 600} << 2400;
}

void SoundTest::placingSound()
{
    QFETCH(QList<double>, rows);
    QFETCH(QList<int>, edits);
    QFETCH(int, duration);

    const QString moviePath = movieOfStill(QStringLiteral("placing"), 6000);
    QVERIFY(!moviePath.isEmpty());
    auto movie = kit::OpenEditableMovie(moviePath);
    QVERIFY(movie);
    auto sound = movie->NewSoundTrack();
    QVERIFY(sound);
    auto source = kit::OpenEditableMovie(wav);
    auto sourceTrack = source->SoundTrack(1);
    for (int i = 0; i + 2 < rows.size(); i += 3)
        QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, rows[i], rows[i + 1], rows[i + 2], false, false), noErr);
    QList<int> got;
    for (const Edit &e : sound->track()->edits)
        got << int(e.trackDuration);
    QCOMPARE(got, edits);
    QCOMPARE(int(GetTrackDuration(sound->track())), duration);
    // Every placed edit shows sound of the source (no empty edit inside a row).
    const auto segments = sound->track()->segments();
    if (rows.size() == 6 && rows[5] == 2 && rows[1] == 2.5) {
        // The second row starts at 2 s with the source's first packet.
        QCOMPARE(segments[1].trackStart, TimeValue(1200));
        const Media &m = *sound->track()->media;
        const long at = m.sampleIndexAt(segments[1].mediaTime);
        QVERIFY(at >= 0);
        QCOMPARE(m.samples[size_t(at)].offset, sourceTrack->track()->media->samples[0].offset);
    }
}

void SoundTest::badSoundArguments()
{
    const QString moviePath = movieOfStill(QStringLiteral("bad"), 1200);
    auto movie = kit::OpenEditableMovie(moviePath);
    auto sound = movie->NewSoundTrack();
    auto source = kit::OpenEditableMovie(wav);
    auto sourceTrack = source->SoundTrack(1);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, 0, 0, 0), paramErr);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, 0, -1, 0), paramErr);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, -1, 1, 0), paramErr);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, 0, 1, -2), paramErr);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, 0, qQNaN(), 0), paramErr);
    // A video track is no sound source.
    auto video = movie->Track(1);
    QCOMPARE(sound->InsertSoundTrackSegment(*video, 0, 1, 0), mediaTypesDontMatch);
    QCOMPARE(GetTrackDuration(sound->track()), TimeValue(0));

    QVERIFY(!kit::IsMovieFileKit(notAudio));
    QVERIFY(!kit::OpenEditableMovie(notAudio));
    QVERIFY(!kit::OpenEditableMovie(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(kit::DurationKit(nullptr), 0.0);
}

void SoundTest::writtenSoundTrack()
{
    // The movie as movie making leaves it: a sound track with a WAV row and an MP3 row,
    // committed into the movie file.
    const QString moviePath = movieOfStill(QStringLiteral("with-sound"), 600 * 8);
    auto movie = kit::OpenEditableMovie(moviePath);
    auto sound = movie->NewSoundTrack();
    auto wavMovie = kit::OpenEditableMovie(wav);
    auto mp3Movie = kit::OpenEditableMovie(mp3);
    QCOMPARE(sound->InsertSoundTrackSegment(*wavMovie->SoundTrack(1), 0, 3, 0), noErr);
    QCOMPARE(sound->InsertSoundTrackSegment(*mp3Movie->SoundTrack(1), 1, 3, 3), noErr);
    QVERIFY(movie->CommitChanges());
    QCOMPARE(movie->SoundTrackCount(), 1);
    QVERIFY(qAbs(sound->Duration() - 6.0) < 0.01);

    MoviePtr back;
    QCOMPARE(ReadMovieFile(moviePath, &back), noErr);
    QCOMPARE(CompareMovies(movie->model(), *back), QString());
    const Track *t = GetMovieIndTrackType(back.get(), 1, SoundMediaType, movieTrackMediaType);
    QVERIFY(t);
    const Media &m = *t->media;
    QCOMPARE(m.dataRefs.size(), size_t(2));
    QCOMPARE(m.descriptions.size(), size_t(2));
    // Every sample of the written table reads the source's bytes.
    for (size_t i = 0; i < m.samples.size(); i += 7) {
        QByteArray bytes;
        QCOMPARE(GetMediaSampleData(m, long(i), &bytes), noErr);
        QCOMPARE(qsizetype(m.samples[i].size), bytes.size());
    }

    // FFmpeg decodes the sound through the written table (one data reference per
    // track for FFmpeg: a movie with the MP3 row alone, beside the MP3 file).
    const QString single = movieOfStill(QStringLiteral("mp3-only"), 600 * 4);
    auto other = kit::OpenEditableMovie(single);
    auto otherSound = other->NewSoundTrack();
    QCOMPARE(otherSound->InsertSoundTrackSegment(*mp3Movie->SoundTrack(1), 0, 4, 0), noErr);
    QVERIFY(other->CommitChanges());
    const QString decoded = dir.filePath(QStringLiteral("decoded.wav"));
    const testtools::ToolResult r = testtools::run(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                   QStringLiteral("-enable_drefs"), QStringLiteral("1"), QStringLiteral("-i"), single,
                                   QStringLiteral("-map"), QStringLiteral("0:a:0"), decoded});
    QVERIFY2(r.ok(), r.err.constData());
    const double length = seconds(mediatest::probe(decoded));
    QVERIFY2(qAbs(length - 4.0) < 0.1, qPrintable(QString::number(length)));
    const QJsonArray streams = mediatest::probe(single, {QStringLiteral("-enable_drefs"), QStringLiteral("1")})
                                   [QStringLiteral("streams")].toArray();
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams[1][QStringLiteral("codec_name")].toString(), QStringLiteral("mp3"));
    QCOMPARE(streams[1][QStringLiteral("sample_rate")].toString(), QStringLiteral("48000"));
}

// Rates above 65535 Hz do not fit the old sound description: written as version 2.
void SoundTest::highSampleRate()
{
    const QString hiRes = makeAudio(QStringLiteral("tone-96k"), {QStringLiteral("-f"), QStringLiteral("wav"),
                                                                 QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")},
                                    1.0, 96000);
    QVERIFY(!hiRes.isEmpty());
    const QString moviePath = movieOfStill(QStringLiteral("hi-res"), 600);
    auto movie = kit::OpenEditableMovie(moviePath);
    auto sound = movie->NewSoundTrack();
    auto source = kit::OpenEditableMovie(hiRes);
    QVERIFY(source);
    QCOMPARE(sound->InsertSoundTrackSegment(*source->SoundTrack(1), 0, 1, 0), noErr);
    QVERIFY(movie->CommitChanges());
    MoviePtr back;
    QCOMPARE(ReadMovieFile(moviePath, &back), noErr);
    QCOMPARE(CompareMovies(movie->model(), *back), QString());
    const SoundDescription &d = back->track(2)->media->descriptions[0].sound;
    QCOMPARE(d.version, std::int16_t(2));
    QCOMPARE(d.sampleRate, 96000u);
    const QJsonArray streams = mediatest::probe(moviePath, {QStringLiteral("-enable_drefs"), QStringLiteral("1")})
                                   [QStringLiteral("streams")].toArray();
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams[1][QStringLiteral("sample_rate")].toString(), QStringLiteral("96000"));
    QCOMPARE(streams[1][QStringLiteral("codec_name")].toString(), QStringLiteral("pcm_s24le"));
}

// A sound file cut short (an interrupted copy), before it is added or once it is
// placed: the movie is made, the file's stretch plays as far as the file decodes and
// is silent after, and the next stretch still plays at its time.
void SoundTest::cutSound_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("cut"); // bytes left
    QTest::addColumn<bool>("afterAdding"); // cut once placed, before the flatten
    QTest::addColumn<double>("start"); // seconds into the file

    for (const qint64 cut : { 1000, 6001, 15000, 30001, 400000 })
        QTest::addRow("WAV 24 bit cut at %lld", cut) << "wav24" << cut << false << 0.0;
    QTest::newRow("WAV 16 bit cut mid-sample") << "wav16" << qint64(100001) << false << 0.0;
    QTest::newRow("MP3 cut mid-frame") << "mp3" << qint64(15001) << false << 0.0;
    QTest::newRow("M4A cut mid-packet") << "m4a" << qint64(15001) << false << 0.0;
    QTest::newRow("AAC cut mid-packet") << "adts" << qint64(15001) << false << 0.0;
    QTest::newRow("WAV 24 bit cut once placed") << "wav24" << qint64(300001) << true << 0.0;
    QTest::newRow("MP3 cut once placed") << "mp3" << qint64(15001) << true << 0.0;
    QTest::newRow("M4A cut once placed") << "m4a" << qint64(15001) << true << 0.0;
    QTest::newRow("M4A with its index last, cut once placed")
        << "m4a-index-last" << qint64(15001) << true << 0.0;
    QTest::newRow("WAV cut once placed, before the stretch's start")
        << "wav24" << qint64(300001) << true << 1.5;
    QTest::newRow("MP3 cut once placed, before the stretch's start") << "mp3" << qint64(15001) << true << 1.5;
}

void SoundTest::cutSound()
{
    QFETCH(QString, format);
    QFETCH(qint64, cut);
    QFETCH(bool, afterAdding);
    QFETCH(double, start);

    const QString file = dir.filePath(QStringLiteral("cut-") + QTest::currentDataTag());
    QFile::remove(file);
    QVERIFY(QFile::copy(tones[format], file));
    QVERIFY(cut < QFileInfo(file).size());
    if (!afterAdding)
        QVERIFY(QFile::resize(file, cut));

    // Three seconds of movie: the file's sound from 0, then a whole tone at 2.1 s.
    const QString moviePath = movieOfStill(QStringLiteral("cut-movie"), 1800);
    auto movie = kit::OpenEditableMovie(moviePath);
    QVERIFY(movie);
    auto sound = movie->NewSoundTrack();
    auto source = kit::OpenEditableMovie(file);
    QVERIFY(source);
    auto sourceTrack = source->SoundTrack(1);
    QVERIFY(sourceTrack);
    QVERIFY(kit::HasDecodableSoundKit(*sourceTrack));
    const double length = std::min(sourceTrack->Duration() - start, 2.0);
    QVERIFY(length > 0);
    QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, start, length, 0), noErr);
    auto whole = kit::OpenEditableMovie(tones[QStringLiteral("wav16")]);
    QCOMPARE(sound->InsertSoundTrackSegment(*whole->SoundTrack(1), 0, 0.8, 2.1), noErr);
    QVERIFY(movie->CommitChanges());
    if (afterAdding)
        QVERIFY(QFile::resize(file, cut));

    const QString out = dir.filePath(QStringLiteral("cut-movie.mov"));
    auto made = kit::OpenAsMovie(moviePath);
    QVERIFY(made);
    QCOMPARE(kit::SaveKit(made.get(), out, true, false), 0);
    const HeardSound movieSound = hear(out);
    QVERIFY2(qAbs(movieSound.fileSeconds - 3.0) < 0.05, qPrintable(QString::number(movieSound.fileSeconds)));
    QCOMPARE(movieSound.soundStreams, 1);
    QCOMPARE(movieSound.codec, QStringLiteral("aac"));

    // Sound up to where the cut file decodes (less the start), in the movie as in the file.
    const double decodes = std::max(0.0, double(hear(file).samples.size()) / 48000 - start);
    const double end = soundEnd(movieSound.samples, 2.05);
    QVERIFY2(qAbs(end - decodes) < 0.05,
        qPrintable(QStringLiteral("sound ends at %1 s, the file decodes %2 s").arg(end).arg(decodes)));
    if (decodes > 0.3)
        QVERIFY(rms(movieSound.samples, 0.05, decodes - 0.05) > 0.05);
    QVERIFY(rms(movieSound.samples, 2.2, 2.8) > 0.05);
}

// Containers and codecs of sound files, by name: ffmpeg's output options.
const QList<QPair<QString, QStringList>> &soundFormats()
{
    static const QList<QPair<QString, QStringList>> formats {
        { "WAV", { "-ar", "48000", "-f", "wav", "-c:a", "pcm_s16le" } },
        { "FLAC", { "-ar", "44100", "-f", "flac" } },
        { "AIFF", { "-ar", "44100", "-f", "aiff" } },
        { "MP3", { "-ar", "44100", "-f", "mp3", "-c:a", "libmp3lame", "-b:a", "128k" } },
        { "M4A AAC", { "-ar", "48000", "-f", "ipod", "-c:a", "aac", "-b:a", "128k" } },
        { "ADTS AAC", { "-ar", "44100", "-f", "adts", "-c:a", "aac", "-b:a", "128k" } },
        { "Ogg Vorbis", { "-ar", "44100", "-f", "ogg", "-c:a", "libvorbis" } },
        { "Opus", { "-ar", "48000", "-f", "opus", "-c:a", "libopus" } },
        { "Opus in Ogg", { "-ar", "48000", "-f", "ogg", "-c:a", "libopus" } },
        { "FLAC in Ogg", { "-ar", "44100", "-f", "ogg", "-c:a", "flac" } },
        { "Opus in WebM", { "-ar", "48000", "-f", "webm", "-c:a", "libopus" } },
        { "Vorbis in WebM", { "-ar", "44100", "-f", "webm", "-c:a", "libvorbis" } },
        { "FLAC in Matroska", { "-ar", "48000", "-f", "matroska", "-c:a", "flac" } },
    };
    return formats;
}

// Audio rows play the whole stretch they ask for, whatever the container and codec.
// The file is half a second of silence and then a tone up to its end at 3 s, so that
// a stretch taken from the wrong place in the file shows at its start or its end.
// Three rows back to back, three seconds apart as rows are laid: the whole file; a
// Start and a Duration inside it; a Start late in the file and the rest of it.
void SoundTest::wholeStretch_data()
{
    QTest::addColumn<QString>("format");
    for (const auto &f : soundFormats())
        QTest::newRow(qPrintable(f.first)) << f.first;
}

void SoundTest::wholeStretch()
{
    QFETCH(QString, format);

    if (lateTones.isEmpty()) { // one run of ffmpeg writes them all
        QStringList args { "-v", "error", "-y", "-f", "lavfi", "-i",
            "aevalsrc=0.5*sin(2*PI*440*t)*gte(t\\,0.5):s=48000:d=3" };
        for (const auto &f : soundFormats()) {
            lateTones[f.first] = dir.filePath(QStringLiteral("late-tone-%1").arg(lateTones.size()));
            args << "-ac"
                 << "2" << f.second << lateTones[f.first];
        }
        const testtools::ToolResult r = testtools::run(QStringLiteral("ffmpeg"), args);
        QVERIFY2(r.ok(), r.err.constData());
    }
    const QString file = lateTones.value(format);
    // The file as FFmpeg's own tools play it: where its tone starts and ends.
    const std::vector<float> fileSound = hear(file).samples;
    const float level = peakOf(fileSound);
    const Span inFile = loudSpan(fileSound, level);
    QVERIFY2(qAbs(inFile.on - 0.5) < 0.03 && qAbs(inFile.off - 3.0) < 0.03,
        qPrintable(QStringLiteral("%1 to %2").arg(inFile.on).arg(inFile.off)));

    const QString moviePath = movieOfStill(QStringLiteral("stretch"), 600 * 9);
    auto movie = kit::OpenEditableMovie(moviePath);
    QVERIFY(movie);
    auto sound = movie->NewSoundTrack();
    auto source = kit::OpenEditableMovie(file);
    QVERIFY(source);
    auto sourceTrack = source->SoundTrack(1);
    QVERIFY(sourceTrack);
    // The file's length (what the Audio page shows and a row without a Duration
    // asks for) covers its sound.
    const double whole = sourceTrack->Duration();
    QVERIFY2(whole >= inFile.off - 0.01 && whole < 3.1, qPrintable(QString::number(whole)));
    struct Row {
        double start, duration, at;
    };
    const Row rows[] = { { 0, whole, 0 }, { 0.3, 2.2, 3 }, { 1.7, whole, 6 } };
    for (const Row &row : rows)
        QCOMPARE(sound->InsertSoundTrackSegment(*sourceTrack, row.start, row.duration, row.at), noErr);
    QVERIFY(movie->CommitChanges());

    const QString out = dir.filePath(QStringLiteral("stretch.mov"));
    auto made = kit::OpenAsMovie(moviePath);
    QVERIFY(made);
    QCOMPARE(kit::SaveKit(made.get(), out, true, false), 0);
    const std::vector<float> movieSound = hear(out).samples;
    const double frame = 1024.0 / 48000; // one AAC frame
    QStringList wrong;
    for (const Row &row : rows) {
        const Span inMovie = loudSpan(movieSound, level, row.at, row.at + 3);
        const double on = row.at + std::max(0.0, inFile.on - row.start);
        // Up to the next row at the latest (a file whose coder's lead-in FFmpeg cannot
        // tell plays later than its tone was made).
        const double off
            = std::min(row.at + std::min(inFile.off, row.start + row.duration) - row.start, row.at + 3);
        if (qAbs(inMovie.on - on) > frame || qAbs(inMovie.off - off) > frame)
            wrong << QStringLiteral("row at %1 s: tone from %2 to %3 s, wanted %4 to %5 s")
                         .arg(row.at)
                         .arg(inMovie.on, 0, 'f', 3)
                         .arg(inMovie.off, 0, 'f', 3)
                         .arg(on, 0, 'f', 3)
                         .arg(off, 0, 'f', 3);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

// Sound of more than two channels comes down to stereo by the usual matrix and never
// louder than its loudest channel: each channel peaks at -6 dBFS with a tone of its
// own (all tones at their crest together every 10 ms), and each tone is heard on the
// side its channel stands. Mono and stereo are there to show they keep their sides.
void SoundTest::downMix_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("named"); // false: a WAV that names no layout
    QTest::addColumn<QString>("sides"); // per channel: Left, Right, Both, or - (not heard)

    QTest::newRow("mono") << "mono" << 1 << true << "B";
    QTest::newRow("stereo") << "stereo" << 2 << true << "LR";
    QTest::newRow("3.0") << "3.0" << 3 << true << "LRB";
    QTest::newRow("4.0") << "4.0" << 4 << true << "LRBB";
    QTest::newRow("quad") << "quad" << 4 << true << "LRLR";
    QTest::newRow("5.0") << "5.0" << 5 << true << "LRBLR";
    QTest::newRow("5.1") << "5.1" << 6 << true << "LRB-LR";
    QTest::newRow("6.1") << "6.1" << 7 << true << "LRB-BLR";
    QTest::newRow("7.1") << "7.1" << 8 << true << "LRB-LRLR";
    QTest::newRow("6 channels, no layout named") << "5.1" << 6 << false << "LRB-LR";
    QTest::newRow("8 channels, no layout named") << "7.1" << 8 << false << "LRB-LRLR";
}

void SoundTest::downMix()
{
    QFETCH(QString, layout);
    QFETCH(int, channels);
    QFETCH(bool, named);
    QFETCH(QString, sides);

    QStringList tones;
    for (int c = 0; c < channels; ++c)
        tones << QStringLiteral("0.5*cos(2*PI*%1*t)").arg(300 + 200 * c);
    const QString generated = dir.filePath(QStringLiteral("channels-%1.wav").arg(layout));
    testtools::ToolResult r = testtools::run(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc=%1:c=%2:s=48000:d=1.2").arg(tones.join(QLatin1Char('|')), layout),
            "-c:a", "pcm_s16le", generated });
    QVERIFY2(r.ok(), r.err.constData());
    // A plain PCM WAV header has no room for a layout.
    const QString file
        = named ? generated : dir.filePath(QStringLiteral("channels-%1-unnamed.wav").arg(channels));
    if (!named) {
        r = testtools::run(QStringLiteral("sox"), { generated, "-t", "wavpcm", file });
        QVERIFY2(r.ok(), r.err.constData());
    }
    const HeardSound inFile = hear(file);
    QCOMPARE(inFile.fileChannels, channels);
    if (channels > 2) // a mono or stereo WAV names no speakers either way
        QCOMPARE(inFile.speakersNamed, named);

    const QString moviePath = movieOfStill(QStringLiteral("channels"), 720);
    auto movie = kit::OpenEditableMovie(moviePath);
    QVERIFY(movie);
    auto sound = movie->NewSoundTrack();
    auto source = kit::OpenEditableMovie(file);
    QVERIFY(source);
    QCOMPARE(sound->InsertSoundTrackSegment(*source->SoundTrack(1), 0, 1.2, 0), noErr);
    QVERIFY(movie->CommitChanges());
    const QString out = dir.filePath(QStringLiteral("channels.mov"));
    auto made = kit::OpenAsMovie(moviePath);
    QVERIFY(made);
    QCOMPARE(kit::SaveKit(made.get(), out, true, false), 0);
    const std::vector<float> heard = hear(out, 2).samples;
    QVERIFY(heard.size() > 2 * 48000);

    // Never louder than the loudest channel (-6 dBFS), give or take the coder's 1 dB:
    // on each side the tones' amplitudes, which add up at their common crest, come
    // to no more than 0.5. (The sample peak itself is no measure of the mix: the AAC
    // coder may overshoot a steady sum of tones by a few dB in a single frame.) No
    // sample comes near full scale.
    const float loudest = peakOf(heard);
    QVERIFY2(loudest < 0.9f && loudest > 0.1f,
        qPrintable(QStringLiteral("peak %1 dBFS").arg(20 * std::log10(loudest), 0, 'f', 1)));
    for (int side = 0; side < 2; ++side) {
        double crest = 0;
        for (int c = 0; c < channels; ++c)
            crest += amplitudeAt(heard, 2, side, 300 + 200 * c, 0.2, 1.0);
        QVERIFY2(crest <= 0.5 * std::pow(10.0, 1.0 / 20),
            qPrintable(QStringLiteral("side %1 reaches %2 dBFS").arg(side).arg(20 * std::log10(crest), 0, 'f', 1)));
    }
    for (int c = 0; c < channels; ++c) {
        const double hz = 300 + 200 * c;
        const double left = amplitudeAt(heard, 2, 0, hz, 0.2, 1.0);
        const double right = amplitudeAt(heard, 2, 1, hz, 0.2, 1.0);
        const QChar side = sides.at(c);
        const bool wantLeft = side == QLatin1Char('L') || side == QLatin1Char('B');
        const bool wantRight = side == QLatin1Char('R') || side == QLatin1Char('B');
        const QString seen = QStringLiteral("channel %1 (%2 Hz): left %3, right %4")
                                 .arg(c + 1)
                                 .arg(hz)
                                 .arg(left, 0, 'f', 3)
                                 .arg(right, 0, 'f', 3);
        if (side == QLatin1Char('-'))
            continue;
        QVERIFY2((left > 0.05) == wantLeft && (right > 0.05) == wantRight, qPrintable(seen));
        QVERIFY2((wantLeft || left < 0.005) && (wantRight || right < 0.005), qPrintable(seen));
    }
}

QTEST_GUILESS_MAIN(SoundTest)
#include "test_media_sound.moc"
