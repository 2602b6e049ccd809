// The program's road end to end below the window: the real plug-in assembles a
// reference movie from frame files, the sound track is added through the kit's
// editable movie, and SaveKit flattens the movie opened from that file.

#include "platform/media/Flatten.h"
#include "platform/media/MovieKit.h"
#include "platform/pluginhost/Binding.h"
#include "platform/pluginhost/EffectKits.h"
#include "tests/support/TestTools.h"

#include <QtTest>

#include <cmath>

using namespace pluginhost;

class TestFlattenProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const BindResult r = LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
        QVERIFY2(r.ok, qPrintable(r.message()));
    }

    void assembleSoundFlatten()
    {
        QTemporaryDir dir;
        const QColor colours[3] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
        QTEffectKit description;
        description.AddEffectID("dslv");
        MyQTEffectMovieKit kit;
        kit.setEffect(&description);
        kit.setTimeScale(600);
        kit.setStillDuration(600);
        kit.setEffectDuration(300);
        kit.setMinimumDuration(0);
        for (int i = 0; i < 3; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(colours[i]);
            const QString frame = dir.filePath(QStringLiteral("frame%1").arg(i + 1)); // no extension
            QVERIFY(image.save(frame, "JPEG", 88));
            kit.AddMediaFile(frame);
        }
        const QString assembled = dir.filePath("assembled");
        kit.setTarget(assembled);
        kit.Run();
        QCOMPARE(kit.Lasterror(), 0);

        // Sound: 3 s of a tone from second 1 of a 5 s file, at the start of the movie.
        const QString tone = dir.filePath("tone.mp3");
        QVERIFY(testtools::run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=5", "-c:a",
                                          "libmp3lame", tone})
                    .ok());
        {
            auto movie = media::kit::OpenEditableMovie(assembled);
            QVERIFY(movie);
            auto track = movie->NewSoundTrack();
            auto audio = media::kit::OpenEditableMovie(tone);
            QVERIFY(track && audio && audio->SoundTrack(1));
            QCOMPARE(track->InsertSoundTrackSegment(*audio->SoundTrack(1), 1.0, 3.0, 0.0), 0);
            QVERIFY(movie->CommitChanges());
        }

        auto movie = media::kit::OpenAsMovie(assembled);
        QVERIFY(movie);
        const QString flat = dir.filePath("flat"); // a temporary file without extension, as the program's
        QCOMPARE(media::kit::SaveKit(movie.get(), flat, true, false), 0);

        const auto probe = testtools::run("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                                      "format=duration:stream=codec_name,nb_read_frames", "-of",
                                                      "default=nw=1:nk=1", flat});
        const QStringList v = QString::fromUtf8(probe.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(v.value(0), QString("h264"));
        QCOMPARE(v.value(1), QString("36")); // 3 stills of two samples + 2 x 15 transition frames
        QCOMPARE(v.value(2), QString("aac"));
        QVERIFY2(qAbs(v.last().toDouble() - 4.0) < 0.002, qPrintable(v.last()));

        // The middle of the first transition is the average of red and green.
        const QString png = dir.filePath("mid.png");
        QVERIFY(testtools::run("ffmpeg", {"-v", "error", "-y", "-i", flat, "-vf", "fps=100", "-ss", "1.25",
                                          "-frames:v", "1", png})
                    .ok());
        const QRgb mid = QImage(png).pixel(80, 60);
        QVERIFY2(qAbs(qRed(mid) - 115) <= 12 && qAbs(qGreen(mid) - 115) <= 12 && qAbs(qBlue(mid) - 30) <= 12,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(qRed(mid)).arg(qGreen(mid)).arg(qBlue(mid))));

        // Tone for 3 s, then silence.
        const auto pcm = testtools::run("ffmpeg", {"-v", "error", "-i", flat, "-vn", "-ac", "1", "-ar", "48000",
                                                   "-f", "f32le", "-"});
        const auto *s = reinterpret_cast<const float *>(pcm.out.constData());
        const qsizetype n = pcm.out.size() / 4;
        auto peak = [&](double a, double b) {
            float m = 0;
            for (qsizetype i = qsizetype(a * 48000); i < std::min(n, qsizetype(b * 48000)); ++i)
                m = std::max(m, std::abs(s[i]));
            return m;
        };
        QVERIFY(peak(0.1, 2.9) > 0.1); // the sine source's level is 1/8
        QVERIFY(peak(3.2, 3.9) < 0.005);
    }
};

QTEST_GUILESS_MAIN(TestFlattenProgram)
#include "test_flatten_program.moc"
