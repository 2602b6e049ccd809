// What the finished movie's streams carry, checked on real flattened movies with
// the FFmpeg tools: the pictures' colours under the stream's colour tags and under
// the matrix a player that reads no tags assumes, and a sound track as clean as
// the AAC encoder's default coder makes it.

#include "platform/media/Flatten.h"
#include "platform/media/Mp4Export.h"
#include "tests/flatten/SlideshowModel.h"
#include "tests/support/TestTools.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace slideshowmodel;

namespace {

QMap<QString, QString> ColourTags(const QString &movie)
{
    QMap<QString, QString> tags;
    const auto r = testtools::run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "stream=color_range,color_space,color_primaries,color_transfer",
                                              "-of", "default=nw=1", movie});
    for (const QByteArray &line : r.out.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.contains('='))
            tags[l.section('=', 0, 0)] = l.section('=', 1);
    }
    return tags;
}

// The middle 16 x 16 pixels of every picture sample of the movie as rgb24,
// converted by ffmpeg with the given scale filter options (empty: as the stream's
// tags say).
std::vector<QByteArray> MiddlesOfPictures(const QString &movie, const QString &scaleOptions)
{
    QString filter = QStringLiteral("crop=16:16,");
    if (!scaleOptions.isEmpty())
        filter += QStringLiteral("scale=%1,").arg(scaleOptions);
    filter += QStringLiteral("format=rgb24");
    const auto r = testtools::run("ffmpeg", {"-v", "error", "-i", movie, "-vf", filter, "-vsync", "passthrough",
                                             "-f", "rawvideo", "-"});
    std::vector<QByteArray> frames;
    const qsizetype bytes = 16 * 16 * 3;
    for (qsizetype at = 0; r.ok() && at + bytes <= r.out.size(); at += bytes)
        frames.push_back(r.out.mid(at, bytes));
    return frames;
}

QRgb MiddlePixel(const QByteArray &middle)
{
    const auto *p = reinterpret_cast<const uchar *>(middle.constData()) + (8 * 16 + 8) * 3;
    return qRgb(p[0], p[1], p[2]);
}

QString Describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Interleaved stereo float samples of a sound or movie file at 48 kHz; the left
// channel is returned.
std::vector<float> LeftChannel(const QString &file)
{
    const auto r = testtools::run("ffmpeg", {"-v", "error", "-i", file, "-vn", "-ac", "2", "-ar", "48000", "-f",
                                             "f32le", "-"});
    std::vector<float> left;
    const auto *s = reinterpret_cast<const float *>(r.out.constData());
    for (qsizetype i = 0; r.ok() && i + 1 < r.out.size() / 4; i += 2)
        left.push_back(s[i]);
    return left;
}

double Rms(const std::vector<float> &s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

// How far, in dB, the sound stays from its source over [from, to) seconds.
double SignalToError(const std::vector<float> &source, const std::vector<float> &got, double from, double to)
{
    const size_t a = size_t(from * 48000), b = std::min({size_t(to * 48000), source.size(), got.size()});
    double signal = 0, error = 0;
    for (size_t i = a; i < b; ++i) {
        signal += double(source[i]) * source[i];
        error += double(got[i] - source[i]) * (got[i] - source[i]);
    }
    return 10 * std::log10(signal / std::max(error, 1e-20));
}

} // namespace

class TestMovieStreams : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    const QList<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(128, 128, 128),
                                 qRgb(60, 200, 60)};

    // A slideshow of the flat colours, half a second each: one picture sample per colour.
    QString colourMovie(int width, int height)
    {
        QStringList files;
        for (const QRgb c : colours) {
            const QString path = dir.filePath(QStringLiteral("flat_%1.png").arg(c, 0, 16));
            if (!QFile::exists(path)) {
                QImage img(64, 48, QImage::Format_RGB32);
                img.fill(c);
                if (!img.save(path))
                    return {};
            }
            files << path;
        }
        auto model = BuildSlideshow(files, width, height, 300, 0, "dslv");
        const QString out = dir.filePath(QStringLiteral("colours_%1x%2.mov").arg(width).arg(height));
        return media::FlattenMovie(*model, out) == 0 ? out : QString();
    }

    // The colours come back decoded as the stream's tags say and with the matrix a
    // player reading no tags assumes; the tags say sRGB in limited range.
    void checkColours(const QString &movie, const QString &matrix)
    {
        const QString assumed = QStringLiteral("in_color_matrix=%1:in_range=tv").arg(matrix);
        for (const QString &options : {QString(), assumed}) {
            const auto frames = MiddlesOfPictures(movie, options);
            QCOMPARE(frames.size(), size_t(colours.size()));
            for (int k = 0; k < colours.size(); ++k) {
                const QRgb got = MiddlePixel(frames[size_t(k)]);
                const QRgb want = colours[k];
                const int off = std::max({qAbs(qRed(got) - qRed(want)), qAbs(qGreen(got) - qGreen(want)),
                                          qAbs(qBlue(got) - qBlue(want))});
                QVERIFY2(off <= 4, qPrintable(QStringLiteral("%1 became %2 decoded %3")
                                                  .arg(Describe(want), Describe(got),
                                                       options.isEmpty() ? "by the tags" : options)));
            }
        }

        const auto tags = ColourTags(movie);
        QCOMPARE(tags.value("color_primaries"), QString("bt709"));
        QVERIFY2(tags.value("color_transfer") == "bt709" || tags.value("color_transfer") == "iec61966-2-1",
                 qPrintable(tags.value("color_transfer")));
        QCOMPARE(tags.value("color_range"), QString("tv"));
        const QStringList names = matrix == "bt709" ? QStringList{"bt709"} : QStringList{"smpte170m", "bt470bg"};
        QVERIFY2(names.contains(tags.value("color_space")), qPrintable(tags.value("color_space")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_TEST_FILES"));
        QVERIFY(testtools::have("ffprobe") && testtools::have("ffmpeg") && testtools::have("sox"));
    }

    // Flat sRGB colours through movies of SD and HD sizes: the stream says the
    // pictures are sRGB (BT.709 primaries and transfer) in limited range, its
    // matrix tag is the matrix used, and the colours come back both when the tag
    // is honoured and when a player assumes the matrix usual for the size.
    void coloursAndTags_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("matrix"); // what a player reading no tags assumes
        QTest::newRow("640x480") << 640 << 480 << "bt601";
        QTest::newRow("odd 333x251") << 333 << 251 << "bt601";
        QTest::newRow("800x600") << 800 << 600 << "bt709";
        QTest::newRow("1024x768") << 1024 << 768 << "bt709";
        QTest::newRow("1280x720") << 1280 << 720 << "bt709";
        QTest::newRow("odd 1279x719") << 1279 << 719 << "bt709";
        QTest::newRow("1920x1080") << 1920 << 1080 << "bt709";
    }
    void coloursAndTags()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, matrix);
        const QString movie = colourMovie(width, height);
        QVERIFY(!movie.isEmpty());
        checkColours(movie, matrix);
    }

    // The MPEG-4 export codes the decoded pictures anew: at another size it turns
    // them to the matrix of that size, so that they keep their colours.
    void exportKeepsColours_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QString>("matrix"); // of the exported size
        QTest::newRow("same size") << QSize(640, 480) << QSize(640, 480) << "bt601";
        QTest::newRow("up to HD") << QSize(640, 480) << QSize(1280, 720) << "bt709";
        QTest::newRow("down from HD") << QSize(1280, 720) << QSize(640, 480) << "bt601";
    }
    void exportKeepsColours()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QString, matrix);
        const QString movie = colourMovie(from.width(), from.height());
        QVERIFY(!movie.isEmpty());
        media::Mp4Exporter exporter;
        exporter.SetSoundFormat(16, 0xAC440000u, 0x2E6D7033u /* .mp3 */, 1);
        QVERIFY(exporter.OpenExporter("mpg4", "appl"));
        exporter.Settings = "preset = veryfast\n";
        exporter.MovieWidth = to.width();
        exporter.MovieHeight = to.height();
        const QString mp4 = dir.filePath(QStringLiteral("export_%1x%2.mp4").arg(to.width()).arg(to.height()));
        QVERIFY2(exporter.ConvertMovieToFile(movie, mp4), qPrintable(exporter.LastErrorReason));
        checkColours(mp4, matrix);
    }

    // Loud sound keeps its level through the movie: a tone near full scale stays
    // within 1 dB of its source's level in every 10 ms, and the sound differs from
    // its source no more than through the AAC encoder's default coder at the
    // movie's bit rate.
    void loudSoundClean_data()
    {
        QTest::addColumn<QStringList>("synth"); // sox effects making 3 s of stereo 48 kHz sound
        QTest::newRow("1 kHz sine at -1 dBFS") << QStringList{"synth", "3", "sine", "1000", "gain", "-1"};
        QTest::newRow("1 kHz sine at 0 dBFS") << QStringList{"synth", "3", "sine", "1000", "gain", "-0.01"};
        QTest::newRow("tone and quiet noise peaking at -1 dBFS")
            << QStringList{"synth", "3", "pinknoise", "gain", "-45", "synth", "3", "sine", "mix", "1000", "norm", "-1"};
    }
    void loudSoundClean()
    {
        QFETCH(QStringList, synth);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
        const QString source = dir.filePath("loud_" + tag + ".wav");
        const QStringList make = {"-R", "-n", "-r", "48000", "-c", "2", "-b", "24", source};
        QVERIFY(testtools::run("sox", make + synth).ok());
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const QString pic = dir.filePath("loud.png");
        QVERIFY(img.save(pic));
        auto model = BuildSlideshow({pic}, 64, 48, 1800, 0, "dslv", {{source, 0.0, 3.0, 0.0}});
        const QString out = dir.filePath("loud_" + tag + ".mov");
        QCOMPARE(media::FlattenMovie(*model, out), 0);
        // The yardstick: the same sound through the default coder at 192 kbit/s.
        const QString reference = dir.filePath("loud_" + tag + ".m4a");
        QVERIFY(testtools::run("ffmpeg", {"-v", "error", "-y", "-i", source, "-c:a", "aac", "-b:a", "192k",
                                          reference})
                    .ok());

        const std::vector<float> src = LeftChannel(source), got = LeftChannel(out), ref = LeftChannel(reference);
        QVERIFY(src.size() >= 3 * 48000 - 10 && got.size() >= src.size() - 1024 && ref.size() >= src.size() - 1024);
        const size_t window = 480; // 10 ms
        const double level = Rms(src, 48000, 2 * 48000);
        double worst = 0;
        for (size_t a = size_t(0.1 * 48000); a + window <= size_t(2.9 * 48000); a += window)
            worst = std::max(worst, std::abs(20 * std::log10(Rms(got, a, a + window) / level)));
        QVERIFY2(worst < 1.0, qPrintable(QStringLiteral("level off by up to %1 dB").arg(worst)));
        const double ours = SignalToError(src, got, 0.2, 2.8), yardstick = SignalToError(src, ref, 0.2, 2.8);
        QVERIFY2(ours > yardstick - 2.0,
                 qPrintable(QStringLiteral("%1 dB from the source, the default coder %2 dB").arg(ours).arg(yardstick)));
    }
};

QTEST_GUILESS_MAIN(TestMovieStreams)
#include "test_movie_streams.moc"
