// Flattening the slideshow movie (stills, transitions, sound) into a finished
// file, checked by decoding the result with the FFmpeg tools.

#include "platform/media/Flatten.h"
#include "platform/media/Mp4Export.h"
#include "tests/flatten/SlideshowModel.h"
#include "tests/support/TestTools.h"

#include <QtTest>

#include <cmath>

using namespace slideshowmodel;

namespace {

struct Probe {
    double duration = -1;
    int frames = -1;
    int width = 0, height = 0;
    QString videoCodec, audioCodec;
    int sampleRate = 0, channels = 0;
};

Probe ProbeMovie(const QString &path)
{
    Probe p;
    const auto r = testtools::run("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                              "format=duration:stream=codec_type,codec_name,width,height,"
                                              "nb_read_frames,sample_rate,channels",
                                              "-of", "default=nw=1", path});
    // Streams come as [STREAM] sections; the codec name precedes the type.
    QString type, name;
    for (const QByteArray &line : r.out.split('\n')) {
        const QString l = QString::fromUtf8(line);
        const QString key = l.section('=', 0, 0), val = l.section('=', 1);
        if (key == "codec_name")
            name = val;
        else if (key == "codec_type") {
            type = val;
            (type == "video" ? p.videoCodec : p.audioCodec) = name;
        }
        else if (key == "width")
            p.width = val.toInt();
        else if (key == "height")
            p.height = val.toInt();
        else if (key == "nb_read_frames" && type == "video")
            p.frames = val.toInt();
        else if (key == "sample_rate")
            p.sampleRate = val.toInt();
        else if (key == "channels")
            p.channels = val.toInt();
        else if (key == "duration")
            p.duration = val.toDouble(); // the format's, printed last
    }
    return p;
}

// The movie's picture at time t (seconds).
QImage FrameAt(const QString &movie, double t, const QString &dir)
{
    const QString png = dir + QStringLiteral("/frame_%1.png").arg(int(t * 1000));
    // A still is one long sample: resample to 100 frames per second so that every
    // time has a frame.
    testtools::run("ffmpeg", {"-v", "error", "-y", "-i", movie, "-vf", "fps=100", "-ss", QString::number(t),
                              "-frames:v", "1", png});
    return QImage(png);
}

bool Near(QRgb got, QRgb want, int tol)
{
    return qAbs(qRed(got) - qRed(want)) <= tol && qAbs(qGreen(got) - qGreen(want)) <= tol &&
           qAbs(qBlue(got) - qBlue(want)) <= tol;
}

QString Describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

class TestFlatten : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QString picture(const QString &name, QColor colour, int w = 160, int h = 120)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        img.save(path, "JPEG", 95);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(testtools::have("ffprobe") && testtools::have("ffmpeg") && testtools::have("sox"));
    }

    // Three pictures with cross-fades: 3 x 1 s + 2 x 0.5 s.
    void crossFadeMovie()
    {
        const QRgb red = qRgb(200, 30, 30), green = qRgb(30, 200, 30), blue = qRgb(30, 30, 200);
        const QStringList frames = {picture("p1.jpg", red), picture("p2.jpg", green), picture("p3.jpg", blue)};
        auto movie = BuildSlideshow(frames, 160, 120, 600, 300, "dslv");
        const QString out = dir.filePath("fade.mov");
        QCOMPARE(media::FlattenMovie(*movie, out), 0);

        const Probe p = ProbeMovie(out);
        QCOMPARE(p.videoCodec, QString("h264"));
        QCOMPARE(p.audioCodec, QString()); // no sound track without sound
        QCOMPARE(p.width, 160);
        QCOMPARE(p.height, 120);
        QVERIFY2(qAbs(p.duration - 4.0) < 0.002, qPrintable(QString::number(p.duration)));
        QCOMPARE(p.frames, 3 * 2 + 2 * 15); // a 1 s still is two samples, 30 per second in transitions

        const QImage first = FrameAt(out, 0.0, dir.path());
        QVERIFY2(Near(first.pixel(80, 60), red, 8), qPrintable(Describe(first.pixel(80, 60))));
        const QImage mid = FrameAt(out, 1.25, dir.path()); // half-way through the first fade
        const QRgb avg = qRgb((200 + 30) / 2, (30 + 200) / 2, 30);
        QVERIFY2(Near(mid.pixel(80, 60), avg, 10), qPrintable(Describe(mid.pixel(80, 60))));
        const QImage last = FrameAt(out, 3.95, dir.path());
        QVERIFY2(Near(last.pixel(80, 60), blue, 8), qPrintable(Describe(last.pixel(80, 60))));
    }

    // Seeking the way thumbnailers do (-ss before the input, no resampling) finds
    // the still at the middle of every still, the last one and a lone one
    // included, and no sample lasts longer than half a second.
    void seekIntoEveryStill_data()
    {
        QTest::addColumn<int>("pictures");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void seekIntoEveryStill()
    {
        QFETCH(int, pictures);
        const QList<QRgb> colours = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200)};
        QStringList frames;
        for (int k = 0; k < pictures; ++k)
            frames << picture(QStringLiteral("seek%1_%2.jpg").arg(pictures).arg(k), colours[k]);
        const int S = 1800, E = 600; // 3 s shown, 1 s cross-fade
        auto movie = BuildSlideshow(frames, 160, 120, S, E, "dslv");
        const QString out = dir.filePath(QStringLiteral("seek%1.mov").arg(pictures));
        QCOMPARE(media::FlattenMovie(*movie, out), 0);

        const double length = (pictures * S + (pictures - 1) * E) / 600.0;
        QVERIFY(qAbs(ProbeMovie(out).duration - length) < 0.002);
        const auto packets = testtools::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                                        "packet=duration_time", "-of", "csv=p=0", out});
        QVERIFY(packets.ok());
        double total = 0;
        for (const QByteArray &line : packets.out.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const double d = line.trimmed().toDouble();
            QVERIFY2(d > 0 && d <= 0.5 + 1e-9, line.constData());
            total += d;
        }
        QVERIFY2(qAbs(total - length) < 0.002, qPrintable(QString::number(total)));

        for (int k = 0; k < pictures; ++k) {
            const double t = (k * (S + E) + S / 2) / 600.0;
            const QString png = dir.filePath(QStringLiteral("seek%1_at%2.png").arg(pictures).arg(k));
            QVERIFY(testtools::run("ffmpeg", {"-v", "error", "-y", "-ss", QString::number(t), "-i", out,
                                              "-frames:v", "1", png})
                        .ok());
            const QImage got(png);
            QVERIFY2(!got.isNull(), qPrintable(QStringLiteral("no picture at %1 s").arg(t)));
            QVERIFY2(Near(got.pixel(80, 60), colours[k], 8), qPrintable(Describe(got.pixel(80, 60))));
        }
    }

    // Odd sizes are padded to even, the picture filling the padded edge.
    void oddSizeAndFit()
    {
        const QString a = picture("odd_a.jpg", Qt::white, 161, 121);
        const QString b = picture("wide.jpg", Qt::white, 320, 120); // letterboxed into 161 x 121
        auto movie = BuildSlideshow({a, b}, 161, 121, 300, 60, "smpt");
        const QString out = dir.filePath("odd.mov");
        QCOMPARE(media::FlattenMovie(*movie, out), 0);
        const Probe p = ProbeMovie(out);
        QCOMPARE(p.width, 162);
        QCOMPARE(p.height, 122);
        QVERIFY(qAbs(p.duration - (300 * 2 + 60) / 600.0) < 0.002);
        const QImage firstFrame = FrameAt(out, 0.0, dir.path());
        QVERIFY(Near(firstFrame.pixel(161, 121), qRgb(255, 255, 255), 12)); // repeated corner
        const QImage last = FrameAt(out, 1.05, dir.path());
        QVERIFY(Near(last.pixel(80, 5), qRgb(0, 0, 0), 12));    // black band above
        QVERIFY(Near(last.pixel(80, 60), qRgb(255, 255, 255), 12));
    }

    // A 6 s movie with a 4 s tone from 0: tone, then silence, 6 s in all.
    void soundThenSilence()
    {
        const QString tone = dir.filePath("tone.flac");
        QVERIFY(testtools::run("sox", {"-n", "-r", "44100", "-c", "1", tone, "synth", "5", "sine", "440",
                                       "vol", "0.5"})
                    .ok());
        const QStringList frames = {picture("s1.jpg", Qt::gray), picture("s2.jpg", Qt::darkGray)};
        auto movie = BuildSlideshow(frames, 64, 48, 1500, 600, "dslv", {{tone, 0.0, 4.0, 0.0}});
        const QString out = dir.filePath("sound.mov");
        QCOMPARE(media::FlattenMovie(*movie, out), 0);

        const Probe p = ProbeMovie(out);
        QCOMPARE(p.audioCodec, QString("aac"));
        QCOMPARE(p.sampleRate, 48000);
        QCOMPARE(p.channels, 2);
        QVERIFY2(qAbs(p.duration - 6.0) < 0.03, qPrintable(QString::number(p.duration)));

        const auto pcm = testtools::run("ffmpeg", {"-v", "error", "-i", out, "-vn", "-ac", "1", "-ar", "48000",
                                                   "-f", "f32le", "-"});
        QVERIFY(pcm.ok());
        const auto *s = reinterpret_cast<const float *>(pcm.out.constData());
        const qsizetype n = pcm.out.size() / 4;
        QVERIFY2(qAbs(n - 6 * 48000) <= 1024, qPrintable(QString::number(n)));
        auto rms = [&](double from, double to) {
            double sum = 0;
            const qsizetype a = qsizetype(from * 48000), b = std::min(n, qsizetype(to * 48000));
            for (qsizetype i = a; i < b; ++i)
                sum += double(s[i]) * s[i];
            return std::sqrt(sum / double(std::max<qsizetype>(1, b - a)));
        };
        QVERIFY2(rms(0.2, 3.8) > 0.25, qPrintable(QString::number(rms(0.2, 3.8)))); // 0.5 sine: rms 0.35
        QVERIFY2(rms(4.2, 5.9) < 0.01, qPrintable(QString::number(rms(4.2, 5.9))));
    }

    // A stretch from inside the sound file starts where asked.
    void soundFromOffset()
    {
        // 2 s of silence, then 2 s of tone; taking from second 2 gives tone at once.
        const QString file = dir.filePath("late.wav");
        QVERIFY(testtools::run("sox", {"-n", "-r", "48000", "-c", "2", file, "synth", "4", "sine", "440", "vol",
                                       "0.5", "pad", "2", "0", "trim", "0", "4"})
                    .ok());
        auto movie = BuildSlideshow({picture("o1.jpg", Qt::gray)}, 64, 48, 1200, 0, "dslv", {{file, 2.0, 1.0, 0.5}});
        const QString out = dir.filePath("offset.mov");
        QCOMPARE(media::FlattenMovie(*movie, out), 0);
        const auto pcm = testtools::run("ffmpeg", {"-v", "error", "-i", out, "-vn", "-ac", "1", "-ar", "48000",
                                                   "-f", "f32le", "-"});
        const auto *s = reinterpret_cast<const float *>(pcm.out.constData());
        const qsizetype n = pcm.out.size() / 4;
        auto peak = [&](double from, double to) {
            float m = 0;
            for (qsizetype i = qsizetype(from * 48000); i < std::min(n, qsizetype(to * 48000)); ++i)
                m = std::max(m, std::abs(s[i]));
            return m;
        };
        QVERIFY(peak(0.0, 0.45) < 0.01);
        QVERIFY(peak(0.6, 1.4) > 0.3);
        QVERIFY(peak(1.6, 2.0) < 0.01);
    }

    // A missing frame file: non-zero result, no file at the destination, an existing
    // destination left as it was, no temporary file left behind.
    void missingFrameFails()
    {
        QTemporaryDir outDir;
        const QString dest = outDir.filePath("keep.mov");
        {
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old movie");
        }
        const QStringList frames = {picture("m1.jpg", Qt::red), dir.filePath("gone.jpg")};
        auto movie = BuildSlideshow(frames, 64, 48, 600, 300, "dslv");
        QVERIFY(media::FlattenMovie(*movie, dest) != 0);
        QFile f(dest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old movie"));
        QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.mov"});

        const QString fresh = outDir.filePath("new.mov");
        QVERIFY(media::FlattenMovie(*movie, fresh) != 0);
        QVERIFY(!QFile::exists(fresh));
    }

    // A missing sound file fails the same way; so does a picture that is no picture.
    void otherFailures()
    {
        QTemporaryDir outDir;
        const QString dest = outDir.filePath("x.mov");
        auto noSound = BuildSlideshow({picture("f1.jpg", Qt::red)}, 64, 48, 600, 0, "dslv",
                                      {{dir.filePath("nosuch.mp3"), 0, 1, 0}});
        QVERIFY(media::FlattenMovie(*noSound, dest) != 0);
        const QString junk = dir.filePath("junk.jpg");
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        }
        auto bad = BuildSlideshow({junk}, 64, 48, 600, 0, "dslv");
        QVERIFY(media::FlattenMovie(*bad, dest) != 0);
        QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The kit's entry point refuses a nil movie.
        QVERIFY(media::kit::SaveKit(nullptr, dest, true, false) != 0);
    }

    // The flatten tells the caller, on its own thread, how far it got: never
    // backwards, several steps for a movie of many frames, the whole at the end.
    void progressFromStartToEnd()
    {
        auto movie = BuildSlideshow({picture("pr1.jpg", Qt::red), picture("pr2.jpg", Qt::green),
                                     picture("pr3.jpg", Qt::blue)},
                                    64, 48, 600, 300, "dslv");
        QList<QPair<qint64, qint64>> heard;
        media::RenderOptions options;
        const QThread *caller = QThread::currentThread();
        bool onCaller = true;
        options.progressOnCaller = [&](qint64 done, qint64 total) {
            onCaller = onCaller && QThread::currentThread() == caller;
            heard.append({done, total});
        };
        QCOMPARE(media::FlattenMovie(*movie, dir.filePath("progress.mov"), options), 0);
        QVERIFY(onCaller);
        QVERIFY(heard.size() >= 2);
        for (int k = 0; k < heard.size(); ++k) {
            QCOMPARE(heard[k].second, qint64(2400));
            if (k > 0)
                QVERIFY(heard[k].first > heard[k - 1].first);
        }
        QCOMPARE(heard.last().first, qint64(2400));
    }

    // The caller stops the flatten (a window closed): it stops at the frame it
    // was told, leaves no file, and an existing destination is kept.
    void stoppedByTheCaller()
    {
        const QString tone = dir.filePath("long.wav");
        QVERIFY(testtools::run("sox", {"-n", "-r", "48000", "-c", "2", tone, "synth", "20", "sine", "440"}).ok());
        auto movie = BuildSlideshow({picture("c1.jpg", Qt::red), picture("c2.jpg", Qt::green),
                                     picture("c3.jpg", Qt::blue)},
                                    64, 48, 3000, 600, "dslv", {{tone, 0.0, 17.0, 0.0}});
        QTemporaryDir outDir;
        const QString dest = outDir.filePath("keep.mov");
        {
            QFile f(dest);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old movie");
        }
        int asked = 0;
        media::RenderOptions options;
        options.progress = [&](double) { return ++asked < 3; };
        QCOMPARE(media::FlattenMovie(*movie, dest, options), int(media::kUserCanceled));
        QCOMPARE(asked, 3);
        QFile f(dest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old movie"));
        QCOMPARE(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.mov"});
    }

    // A name may take up all 255 bytes the file system allows: the temporary
    // file written beside it keeps a short name of its own. A name that is too
    // long fails without leaving anything behind.
    void longDestinationNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mp4");
        QTest::addColumn<bool>("written");
        QTest::newRow("255 ASCII bytes") << QString(251, QLatin1Char('a')) + ".mov" << false << true;
        QTest::newRow("85 CJK characters") << QString(85, QChar(0x6620)) << false << true;
        QTest::newRow("MPEG-4 export, 255 bytes") << QString(251, QLatin1Char('b')) + ".mp4" << true << true;
        QTest::newRow("256 bytes") << QString(252, QLatin1Char('c')) + ".mov" << false << false;
    }
    void longDestinationNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, mp4);
        QFETCH(bool, written);
        QTemporaryDir folder;
        QString source;
        auto movie = BuildSlideshow(
            { picture("l1.jpg", Qt::red), picture("l2.jpg", Qt::blue) }, 64, 48, 600, 300, "dslv");
        const QString out = folder.filePath(name);
        int result = 0;
        if (mp4) {
            source = dir.filePath("long-source.mov");
            QCOMPARE(media::FlattenMovie(*movie, source), 0);
            media::Mp4Exporter exporter;
            exporter.SetSoundFormat(16, 0xAC440000u, 0x2E6D7033u /* .mp3 */, 1);
            QVERIFY(exporter.OpenExporter("mpg4", "appl"));
            exporter.Settings = "preset = veryfast\n";
            result = exporter.ConvertMovieToFile(source, out) ? 0 : exporter.Lasterror;
        } else {
            result = media::FlattenMovie(*movie, out);
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            written ? QStringList { name } : QStringList {});
        if (!written) {
            QVERIFY(result != 0);
            return;
        }
        QCOMPARE(result, 0);
        const Probe p = ProbeMovie(out);
        QCOMPARE(p.videoCodec, QString("h264"));
        QVERIFY2(qAbs(p.duration - 2.5) < 0.05, qPrintable(QString::number(p.duration)));
    }

    // Through the kit's SaveKit with Flatten: a plain still of 3 s gives six samples.
    void saveKitFlatten()
    {
        auto model = BuildSlideshow({picture("k1.jpg", Qt::yellow)}, 64, 48, 1800, 600, "zoom");
        media::kit::Movie movie(std::move(model), QString());
        const QString out = dir.filePath("kit.mov");
        QCOMPARE(media::kit::SaveKit(&movie, out, true, false), 0);
        const Probe p = ProbeMovie(out);
        QCOMPARE(p.frames, 6);
        QVERIFY(qAbs(p.duration - 3.0) < 0.002);
    }

    // What a flatten holds at once: up to 4096 x 2304 the cores are used as
    // before; beyond, two renderers, one frame ahead of them, two cached
    // pictures and an encoder that works on one picture at a time.
    void sizingByPictureSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("renderers");
        QTest::addColumn<int>("framesAhead");
        QTest::addColumn<int>("cachedPictures");
        QTest::addColumn<bool>("sliced");
        QTest::newRow("1280 x 720, 8 cores") << QSize(1280, 720) << 8 << 4 << 8 << 4 << false;
        QTest::newRow("1920 x 1080, 8 cores") << QSize(1920, 1080) << 8 << 4 << 8 << 4 << false;
        QTest::newRow("1920 x 1080, 2 cores") << QSize(1920, 1080) << 2 << 2 << 6 << 4 << false;
        QTest::newRow("4096 x 2304, 8 cores") << QSize(4096, 2304) << 8 << 4 << 8 << 4 << false;
        QTest::newRow("4096 x 2306, 8 cores") << QSize(4096, 2306) << 8 << 2 << 3 << 2 << true;
        QTest::newRow("8192 x 4352, 8 cores") << QSize(8192, 4352) << 8 << 2 << 3 << 2 << true;
        QTest::newRow("4352 x 8192, 2 cores") << QSize(4352, 8192) << 2 << 2 << 3 << 2 << true;
    }
    void sizingByPictureSize()
    {
        QFETCH(QSize, size);
        QFETCH(int, cores);
        const media::FlattenSizing s = media::SizingFor(size, cores);
        QTEST(s.renderers, "renderers");
        QTEST(s.framesAhead, "framesAhead");
        QTEST(s.cachedPictures, "cachedPictures");
        QTEST(s.slicedEncoder, "sliced");
    }

    // The encoder asked to split each picture among its threads writes several
    // slices a picture, and one without.
    void slicedEncoderSplitsEachPicture_data()
    {
        QTest::addColumn<bool>("sliced");
        QTest::newRow("one picture a thread") << false;
        QTest::newRow("each picture split") << true;
    }
    void slicedEncoderSplitsEachPicture()
    {
        QFETCH(bool, sliced);
        media::EncoderOptions options;
        options.width = 320;
        options.height = 240;
        options.threads = 4;
        options.slicedThreads = sliced;
        const QString out = dir.filePath(QStringLiteral("sliced%1.mov").arg(sliced));
        media::MovieEncoder encoder(options);
        QCOMPARE(encoder.open(out), 0);
        QImage img(320, 240, QImage::Format_RGB32);
        for (int k = 0; k < 2; ++k) {
            img.fill(k ? Qt::blue : Qt::red);
            QCOMPARE(encoder.addFrame(media::ConvertForEncoder(img), 300, true), 0);
        }
        QCOMPARE(encoder.finish(), 0);
        const auto trace = testtools::run("ffmpeg", {"-v", "debug", "-i", out, "-c:v", "copy", "-bsf:v",
                                                     "trace_headers", "-f", "null", "-"});
        const int slices = int(trace.err.count("first_mb_in_slice"));
        const int pictures = ProbeMovie(out).frames;
        QCOMPARE(pictures, 2);
        if (sliced)
            QVERIFY2(slices >= 2 * pictures, qPrintable(QString::number(slices)));
        else
            QCOMPARE(slices, pictures);
    }
};

QTEST_GUILESS_MAIN(TestFlatten)
#include "test_flatten.moc"
