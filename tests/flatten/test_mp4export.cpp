// The MPEG-4 exporter: its settings text and a real conversion checked with ffprobe.

#include "platform/media/Flatten.h"
#include "platform/media/Mp4Export.h"
#include "tests/flatten/SlideshowModel.h"
#include "tests/support/TestTools.h"

#include <QtTest>

class TestMp4Export : public QObject {
    Q_OBJECT
private slots:
    // Each row gives settings text, whether it must parse, and the codec, quality and preset
    // expected; parseSettings reads the last three only for rows that parse.
    void parseSettings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("preset");
        // Empty text is accepted and gives the defaults libx264, quality 20 and preset medium.
        QTest::newRow("empty: defaults") << QByteArray() << true << "libx264" << 20 << "medium";
        // Key names ignore letter case, blanks around the equals sign and CRLF endings are
        // allowed, and lines starting with '#' and empty lines are skipped. The preset value is
        // lowered, so 'Slow' becomes 'slow'.
        QTest::newRow("all keys, comments, case")
            << QByteArray("# c\n\nCODEC = libx264\r\nQuality=23\npreset = Slow\n") << true << "libx264" << 23 << "slow";
        // Choosing mpeg4 changes the default quality from 20 to 4.
        QTest::newRow("mpeg4 default quality") << QByteArray("codec=mpeg4\n") << true << "mpeg4" << 4 << "medium";
        QTest::newRow("unknown key ignored") << QByteArray("colour=blue\nquality=18") << true << "libx264" << 18
                                             << "medium";
        // A UTF-8 byte order mark before the first key is skipped.
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFquality=30") << true << "libx264" << 30 << "medium";
        // Only known codec names pass, so a value carrying extra option-like words is refused as a
        // whole.
        QTest::newRow("unknown codec") << QByteArray("codec=-f lavfi") << false << "" << 0 << "";
        QTest::newRow("quality too high") << QByteArray("quality=52") << false << "" << 0 << "";
        QTest::newRow("quality no number") << QByteArray("quality=best") << false << "" << 0 << "";
        // Quality 0 is refused for mpeg4, whose default is 4.
        QTest::newRow("mpeg4 quality 0") << QByteArray("codec=mpeg4\nquality=0") << false << "" << 0 << "";
        QTest::newRow("bad preset") << QByteArray("preset=turbo") << false << "" << 0 << "";
        QTest::newRow("no equals") << QByteArray("libx264") << false << "" << 0 << "";
        // The 70000 bytes would all be comment, yet they are refused, so the size of the text is
        // checked on its own.
        QTest::newRow("too long") << QByteArray(70000, '#') << false << "" << 0 << "";
    }
    void parseSettings()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        const auto s = media::ParseMp4VideoSettings(text);
        QCOMPARE(s.has_value(), ok);
        if (!ok)
            return;
        QFETCH(QString, codec);
        QFETCH(int, quality);
        QFETCH(QString, preset);
        QCOMPARE(s->codec, codec);
        QCOMPARE(s->quality, quality);
        QCOMPARE(s->preset, preset);
    }

    // The shipped settings file parses.
    void shippedSettings()
    {
        // The path joins the source folder macro, set at build time, with the shipped support
        // file.
        QFile f(QStringLiteral(TRELVANE_SOURCE_DIR "/support/videoSettings"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto s = media::ParseMp4VideoSettings(f.readAll());
        QVERIFY(s.has_value());
        QCOMPARE(s->codec, QString("libx264"));
    }

    // A flattened movie with sound becomes an MPEG-4 file with H.264 and mono
    // 44.1 kHz MP3, of the same length; the exporter refuses what it cannot do.
    void convert()
    {
        QTemporaryDir dir;
        // Setting KEEP_TEST_FILES to a non-empty value keeps the folder and its movies for
        // inspection.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_TEST_FILES"));
        QImage img(96, 64, QImage::Format_RGB32);
        img.fill(Qt::cyan);
        const QString pic = dir.filePath("p.jpg");
        QVERIFY(img.save(pic, "JPEG"));
        const QString tone = dir.filePath("t.wav");
        // sox writes three seconds of a 300 Hz sine at 48 kHz in stereo, so the export has to
        // resample and mix down to reach the format checked below.
        QVERIFY(testtools::run("sox", {"-n", "-r", "48000", "-c", "2", tone, "synth", "3", "sine", "300"}).ok());
        // The tone runs three seconds, yet the exported movie is expected to last 2.5 seconds.
        auto model = slideshowmodel::BuildSlideshow({pic, pic}, 96, 64, 600, 300, "dslv", {{tone, 0, 2.5, 0}});
        const QString mov = dir.filePath("show.mov");
        QCOMPARE(media::FlattenMovie(*model, mov), 0);

        media::Mp4Exporter exporter;
        // The sound format set here is what the audio checks below look for in the output file.
        exporter.SetSoundFormat(16, 0xAC440000u, 0x2E6D7033u /* .mp3 */, 1);
        // An unknown second code is refused and leaves a non-zero Lasterror; the same exporter
        // then opens with 'appl'.
        QVERIFY(!exporter.OpenExporter("mpg4", "xxxx"));
        QVERIFY(exporter.Lasterror != 0);
        QVERIFY(exporter.OpenExporter("mpg4", "appl"));
        exporter.Settings = "codec = libx264\nquality = 25\npreset = veryfast\n";
        exporter.MovieWidth = 96;
        exporter.MovieHeight = 64;
        const QString mp4 = dir.filePath("show.mp4");
        QVERIFY2(exporter.ConvertMovieToFile(mov, mp4), qPrintable(QString::number(exporter.Lasterror)));
        const auto p = testtools::probeStreams(mp4);
        QVERIFY2(p.value("format_name").contains("mp4"), qPrintable(p.value("format_name")));
        QCOMPARE(p.value("video.codec"), QString("h264"));
        QCOMPARE(p.value("video.width"), QString("96"));
        QCOMPARE(p.value("audio.codec"), QString("mp3"));
        QCOMPARE(p.value("audio.sample_rate"), QString("44100"));
        QCOMPARE(p.value("audio.channels"), QString("1"));
        QVERIFY2(qAbs(p.value("duration").toDouble() - 2.5) < 0.1, qPrintable(p.value("duration")));

        // Bad settings, a missing source, a file that is no movie: false, nothing written.
        const QString out2 = dir.filePath("bad.mp4");
        // Quality 99 is refused by the settings parser, so the conversion returns false.
        exporter.Settings = "quality = 99";
        QVERIFY(!exporter.ConvertMovieToFile(mov, out2));
        // Empty settings parse to the defaults, so the next failure comes only from the missing
        // source.
        exporter.Settings.clear();
        QVERIFY(!exporter.ConvertMovieToFile(dir.filePath("none.mov"), out2));
        QVERIFY(exporter.Lasterror != 0);
        const QString text = dir.filePath("text.mov");
        QFile t(text);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a movie at all");
        t.close();
        QVERIFY(!exporter.ConvertMovieToFile(text, out2));
        // None of the three failed conversions may leave a file at the output path.
        QVERIFY(!QFile::exists(out2));
    }
};

QTEST_GUILESS_MAIN(TestMp4Export)
#include "test_mp4export.moc"
