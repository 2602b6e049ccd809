// QTEffectMovieKit.Run through the real plug-in and host: the written reference movie
// is read back through the engine and its time lines, references and input map checked.

#include "platform/media/AtomContainer.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/pluginhost/EffectKits.h"
#include "tests/support/TestTools.h"

#include <QFileInfo>
#include <QImage>
#include <QtTest>

using namespace pluginhost;

namespace {

// "start+duration:format@file" for each edit of a track ("empty" for an empty edit).
QStringList describe(const media::Track *track)
{
    // Turns a track's edits into comparable strings such as "3000+600:dslv@self".
    QStringList out;
    const media::Media *media = track->media.get();
    for (const media::TrackSegment &s : track->segments()) {
        QString what = QStringLiteral("empty");
        // A negative media time marks an empty edit, which keeps the label "empty".
        if (s.mediaTime >= 0 && media) {
            const long index = media->sampleIndexAt(s.mediaTime);
            if (index >= 0) {
                // Description and data-reference indexes are 1-based, hence the -1 before at().
                const media::SampleDescription &d = media->descriptions.at(media->samples.at(index).descriptionIndex - 1);
                const media::DataRef &ref = media->dataRefs.at(d.dataRefIndex - 1);
                // Sample data kept in the movie file itself is labelled "self". Otherwise only the
                // file name is used, so the temporary folder's path does not enter the comparison.
                what = media::fourCCText(d.format).trimmed() + QLatin1Char('@')
                    + (ref.kind == media::DataRef::Kind::Self ? QStringLiteral("self") : QFileInfo(ref.path).fileName());
            } else {
                // The edit points to a media time with no sample behind it.
                what = QStringLiteral("outside");
            }
        }
        out << QStringLiteral("%1+%2:%3").arg(s.trackStart).arg(s.trackDuration).arg(what);
    }
    return out;
}

struct Written {
    media::MoviePtr movie;
    // Starts at -1 so a Written that was never filled in does not read as success.
    media::OSErr err = -1;
};

Written readBack(const QString &path)
{
    Written w;
    w.err = media::ReadMovieFile(path, &w.movie);
    return w;
}

} // namespace

class TestMovieAssembly : public QObject {
    Q_OBJECT
private:
    // Holds the generated pictures, the long movie and every output movie; all are removed along
    // with the fixture.
    QTemporaryDir m_dir;
    QString m_pictures[3];
    QString m_longMovie;

    QString target(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        const BindResult r = LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
        QVERIFY2(r.ok, qPrintable(r.message()));
        const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            // All three pictures are 160×120, the size the effect sample's width and
            // sizeFromWidthAndFirstFile rely on.
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(colours[i]);
            // Frame files have no extension, as the program's temporary frames.
            m_pictures[i] = m_dir.filePath(QStringLiteral("frame%1").arg(i + 1));
            // The format is named explicitly because the file name has no extension to infer it
            // from.
            QVERIFY(image.save(m_pictures[i], "JPEG", 88));
        }
        // A 10-second movie: longer than any minimum duration used here.
        m_longMovie = m_dir.filePath(QStringLiteral("long.mp4"));
        // Needs ffmpeg on the path: 10 seconds at 10 frames a second, 160×120, as MPEG-4 video.
        const testtools::ToolResult made = testtools::run(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=yellow:s=160x120:d=10:r=10", "-c:v",
                       "mpeg4", "-pix_fmt", "yuv420p", m_longMovie});
        QVERIFY2(made.ok(), made.err.constData());
    }

    void timeline_data()
    {
        QTest::addColumn<QList<int>>("files"); // indexes into the pictures, -1 unusable, 3 the long movie
        QTest::addColumn<int>("still");
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QStringList>("effectTrack");
        // Each NextFile call adds one pair: the index it reported and the count it reported.
        QTest::addColumn<QList<int>>("events"); // index, count pairs

        QTest::newRow("one file") << QList<int>{0} << 3000 << 600 << 0 << qint64(3000)
                                  << QStringList{"0+3000:jpeg@frame1"} << QList<int>{};
        // 3000 + 600 + 3000 = 6600, with one event reporting index 2 of 2.
        QTest::newRow("two files") << QList<int>{0, 1} << 3000 << 600 << 0 << qint64(6600)
                                   << QStringList{"0+3000:jpeg@frame1", "3000+600:dslv@self", "3600+3000:jpeg@frame2"}
                                   << QList<int>{2, 2};
        // 3 × 3000 + 2 × 600 = 10200.
        QTest::newRow("three files") << QList<int>{0, 1, 2} << 3000 << 600 << 0 << qint64(10200)
                                     << QStringList{"0+3000:jpeg@frame1", "3000+600:dslv@self", "3600+3000:jpeg@frame2",
                                                    "6600+600:dslv@self", "7200+3000:jpeg@frame3"}
                                     << QList<int>{2, 3, 3, 3};
        // With no still time only the two transitions remain: 600 + 600 = 1200.
        QTest::newRow("show time 0") << QList<int>{0, 1, 2} << 0 << 600 << 0 << qint64(1200)
                                     << QStringList{"0+600:dslv@self", "600+600:dslv@self"} << QList<int>{2, 3, 3, 3};
        // The unreadable file is dropped: the timeline and the count in the event are those of two
        // files.
        QTest::newRow("unusable middle file") << QList<int>{0, -1, 1} << 3000 << 600 << 0 << qint64(6600)
                                              << QStringList{"0+3000:jpeg@frame1", "3000+600:dslv@self",
                                                             "3600+3000:jpeg@frame2"}
                                              << QList<int>{2, 2};
        // Still 1200 + 2 × 600 = 2400 already meets the minimum, so nothing is lengthened: 1200 +
        // 600 + 1200 = 3000.
        QTest::newRow("same file twice") << QList<int>{0, 0} << 1200 << 600 << 2400 << qint64(3000)
                                         << QStringList{"0+1200:jpeg@frame1", "1200+600:dslv@self",
                                                        "1800+1200:jpeg@frame1"}
                                         << QList<int>{2, 2};
        // A source longer than the minimum keeps its length: its middle is shown from E to D - E.
        QTest::newRow("long source") << QList<int>{0, 3, 1} << 3000 << 600 << 0 << qint64(12000)
                                     << QStringList{"0+3000:jpeg@frame1", "3000+600:dslv@self", "3600+4800:?@long.mp4",
                                                    "8400+600:dslv@self", "9000+3000:jpeg@frame2"}
                                     << QList<int>{2, 3, 3, 3};
        // No transition time: the pictures follow each other in a cut.
        QTest::newRow("cut without transition") << QList<int>{0, 1} << 3000 << 0 << 0 << qint64(6000)
                                                << QStringList{"0+3000:jpeg@frame1", "3000+3000:jpeg@frame2"}
                                                << QList<int>{2, 2};
        // Transitions longer than 32767 units are not wrapped.
        QTest::newRow("long transition") << QList<int>{0, 1} << 600 << 40000 << 0 << qint64(41200)
                                         << QStringList{"0+600:jpeg@frame1", "600+40000:dslv@self",
                                                        "40600+600:jpeg@frame2"}
                                         << QList<int>{2, 2};
    }

    void timeline()
    {
        QFETCH(QList<int>, files);
        QFETCH(int, still);
        QFETCH(int, effect);
        QFETCH(int, minimum);
        QFETCH(qint64, duration);
        QFETCH(QStringList, effectTrack);
        QFETCH(QList<int>, events);

        QTEffectKit description;
        description.AddEffectID("dslv");
        MyQTEffectMovieKit kit;
        QList<int> raised;
        // Records every NextFile call so the sequence can be compared with the events column.
        kit.NextFile = [&](std::int32_t index, std::int32_t count) { raised << index << count; };
        kit.setEffect(&description);
        kit.setStillDuration(still);
        kit.setEffectDuration(effect);
        kit.setMinimumDuration(minimum);
        for (int f : files) {
            if (f == -1)
                kit.AddMediaFile(QStringLiteral("/no such folder/frame.jpg"));
            else
                kit.AddMediaFile(f == 3 ? m_longMovie : m_pictures[f]);
        }
        // Each row writes to a file named after its data tag, so no row reads another row's
        // output.
        const QString out = target(QStringLiteral("%1.mov").arg(QTest::currentDataTag()));
        kit.setTarget(out);
        kit.Run();
        QCOMPARE(kit.Lasterror(), 0);
        QCOMPARE(raised, events);
        QCOMPARE(kit.CountMediaFiles(), files.size()); // the list is left as it was

        Written w = readBack(out);
        QCOMPARE(w.err, media::noErr);
        media::Movie &movie = *w.movie;
        // Track 1 carries the effect, and tracks 2 and 3 are its two sources.
        QCOMPARE(movie.trackCount(), 3);
        // Scales the duration to units of 600 a second, so the check holds at any movie time
        // scale.
        QCOMPARE(media::GetMovieDuration(&movie) * 600 / movie.timeScale, duration);

        QStringList expected = effectTrack;
        // The long movie's format code is not known ahead of time. Its line is accepted when
        // start, length and file name match.
        if (files.contains(3)) {
            // The long movie's format code is whatever the engine reads from it.
            const media::Track *t = movie.track(1);
            const QStringList got = describe(t);
            QCOMPARE(got.size(), expected.size());
            expected[2] = got[2].startsWith("3600+4800:") && got[2].endsWith("@long.mp4") ? got[2] : expected[2];
        }
        QCOMPARE(describe(movie.track(1)), expected);
        // Every edit of every track points into its own media (a one-unit still stretched
        // past 32768 units included).
        for (long t = 1; t <= 3; ++t) {
            const media::Track *track = movie.track(t);
            for (const media::TrackSegment &s : track->segments())
                if (s.mediaTime >= 0)
                    QVERIFY2(track->media->sampleIndexAt(s.mediaTime) >= 0,
                             qPrintable(QStringLiteral("track %1 at %2").arg(t).arg(s.trackStart)));
        }

        // Sources A and B: file k-1's last E units and file k's first E units at each transition.
        const media::Track *a = movie.track(2), *b = movie.track(3);
        // With effect 0 there are no transitions even though events were raised, as in the cut
        // row.
        const long transitions = effect > 0 ? long(events.size() / 2) : 0;
        QCOMPARE(long(a->duration() > 0 ? 1 : 0), transitions > 0 ? 1L : 0L);
        if (transitions > 0) {
            QCOMPARE(a->duration(), b->duration());
            // The sources end where the last transition ends. With three files: 6600 + 600 = 7200.
            QCOMPARE(a->duration(), media::TimeValue(effectTrack.filter("dslv").last().section('+', 0, 0).toLongLong() + effect));
        }
        // References and input map.
        QCOMPARE(media::GetTrackReferenceCount(movie.track(1), media::SourceTrackReference), 2L);
        QCOMPARE(media::GetTrackReference(movie.track(1), media::SourceTrackReference, 1), movie.track(2));
        QCOMPARE(media::GetTrackReference(movie.track(1), media::SourceTrackReference, 2), movie.track(3));
        std::unique_ptr<media::AtomContainer> map =
            media::AtomContainer::fromBytes(media::GetMediaInputMap(movie.track(1)->media.get()));
        QVERIFY(map);
        // Input map entries 1 and 2 each name a video source, tagged "srca" and "srcb" to match
        // the effect description's two "src " atoms.
        for (int i = 1; i <= 2; ++i) {
            const media::QTAtom in = map->findChildByID(0, 0x696E, i);
            QVERIFY(in);
            QCOMPARE(map->atomData(map->findChildByID(in, 0x7479, 1)), QByteArray("vide"));
            QCOMPARE(map->atomData(map->findChildByID(in, media::fourCC("dtst"), 1)), QByteArray(i == 1 ? "srca" : "srcb"));
        }
        // At most one effect sample, holding the effect description's container.
        const media::Media *em = movie.track(1)->media.get();
        int effectSamples = 0;
        // Counts the samples in the effect format and checks each one's description and data.
        for (std::size_t i = 0; i < em->samples.size(); ++i) {
            const media::SampleDescription &d = em->descriptions.at(em->samples[i].descriptionIndex - 1);
            if (d.format != media::fourCC("dslv"))
                continue;
            ++effectSamples;
            QCOMPARE(d.image.vendor, media::fourCC("appl"));
            // 512 is the kit's default Quality.
            QCOMPARE(d.image.spatialQuality, 512u);
            QCOMPARE(d.image.width, std::int16_t(160));
            QByteArray data;
            QCOMPARE(media::GetMediaSampleData(*em, long(i), &data), media::noErr);
            // The sample data is exactly the bytes of the effect description's container.
            QCOMPARE(data, media::QTAtomContainerBytes(static_cast<media::QTAtomContainer>(description.Handle())));
        }
        // All transitions share one sample: the three-file row has two effect edits but only one
        // effect sample.
        QCOMPARE(effectSamples, transitions > 0 ? 1 : 0);
    }

    void minimumDurationIsRaised_data()
    {
        QTest::addColumn<int>("still");
        QTest::addColumn<int>("after");
        QTest::newRow("already enough") << 1200 << 2400;
        // 3000 + 2 × 600 = 4200 exceeds the default 2400, so Run raises the minimum. For 1200 the
        // sum is exactly 2400 and it stays.
        QTest::newRow("raised") << 3000 << 4200;
    }

    void minimumDurationIsRaised()
    {
        QFETCH(int, still);
        QFETCH(int, after);
        QTEffectKit description;
        description.AddEffectID("dslv");
        // This kit has no handler, so Run must cope with no NextFile receiver being set.
        QTEffectMovieKit kit; // no NextFile handler: runs without any event call
        kit.setEffect(&description);
        kit.setStillDuration(still);
        kit.AddMediaFile(m_pictures[0]);
        kit.AddMediaFile(m_pictures[1]);
        kit.setTarget(target(QStringLiteral("minimum%1.mov").arg(still)));
        kit.Run();
        QCOMPARE(kit.Lasterror(), 0);
        QCOMPARE(kit.MinimumDuration(), after);
    }

    void sizeFromWidthAndFirstFile()
    {
        QTEffectKit description;
        description.AddEffectID("smpt");
        MyQTEffectMovieKit kit;
        kit.setEffect(&description);
        // Width 320 is forced while the height of 120 comes from the first picture, so the 160×120
        // aspect is not kept.
        kit.setWidth(320);
        kit.AddMediaFile(m_pictures[0]);
        kit.AddMediaFile(m_pictures[1]);
        const QString out = target(QStringLiteral("size.mov"));
        kit.setTarget(out);
        kit.Run();
        QCOMPARE(kit.Lasterror(), 0);
        Written w = readBack(out);
        QCOMPARE(w.err, media::noErr);
        for (int i = 1; i <= 3; ++i) {
            media::Fixed width = 0, height = 0;
            media::GetTrackDimensions(w.movie->track(i), &width, &height);
            // Track dimensions are 16.16 fixed point, hence the shift by 16.
            QCOMPARE(width, 320 << 16);
            QCOMPARE(height, 120 << 16);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("lasterror");
        QTest::addColumn<bool>("targetMade");
        QTest::newRow("effect nil") << "effect nil" << -50 << false;
        QTest::newRow("effect closed") << "effect closed" << -50 << false;
        QTest::newRow("no effect id") << "no effect id" << -50 << false;
        QTest::newRow("negative still") << "negative still" << -50 << false;
        QTest::newRow("negative effect") << "negative effect" << -50 << false;
        QTest::newRow("target nil") << "target nil" << -43 << false;
        QTest::newRow("target folder missing") << "target folder missing" << -43 << false;
        // The target file is made here even though Run reports an error.
        QTest::newRow("no usable file") << "no usable file" << -43 << true;
        // 0 in this row means any nonzero error is accepted, because the exact code depends on how
        // the text file is read.
        QTest::newRow("first file no movie") << "first file no movie" << 0 << true;
    }

    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(int, lasterror);
        QFETCH(bool, targetMade);
        QTEffectKit description;
        if (fault != "no effect id")
            description.AddEffectID("dslv");
        if (fault == "effect closed")
            description.Close();
        MyQTEffectMovieKit kit;
        int events = 0;
        kit.NextFile = [&](std::int32_t, std::int32_t) { ++events; };
        if (fault != "effect nil")
            kit.setEffect(&description);
        if (fault == "negative still")
            kit.setStillDuration(-1);
        if (fault == "negative effect")
            kit.setEffectDuration(-600);
        // Only the "first file no movie" row writes this file; it holds text with no movie data.
        const QString text = m_dir.filePath("notamovie.txt");
        if (fault == "first file no movie") {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("plain text, no movie");
            kit.AddMediaFile(text);
        } else if (fault == "no usable file") {
            kit.AddMediaFile(QStringLiteral("/no such folder/a.jpg"));
        } else {
            kit.AddMediaFile(m_pictures[0]);
            kit.AddMediaFile(m_pictures[1]);
        }
        const QString out = fault == "target folder missing" ? QStringLiteral("/no such folder/out.mov")
                                                              : target(QStringLiteral("failure.mov"));
        // Every row shares one output name, so an old file is removed first; otherwise targetMade
        // would reflect an earlier row.
        QFile::remove(out);
        if (fault != "target nil")
            kit.setTarget(out);
        // Recorded so the negative-duration rows can show the minimum is left unchanged when Run
        // refuses.
        const std::int32_t minimumBefore = kit.MinimumDuration();
        kit.Run();
        if (lasterror == 0)
            QVERIFY(kit.Lasterror() != 0);
        else
            QCOMPARE(kit.Lasterror(), lasterror);
        QCOMPARE(QFileInfo::exists(out), targetMade);
        // No row raises a NextFile event, not even the ones that create the target.
        QCOMPARE(events, 0);
        if (fault.startsWith("negative"))
            QCOMPARE(kit.MinimumDuration(), minimumBefore);
        // The list and the other properties are as before.
        QCOMPARE(kit.CountMediaFiles(), fault == "first file no movie" || fault == "no usable file" ? 1 : 2);
    }

    void lasterrorClearedBySuccess()
    {
        QTEffectKit description;
        description.AddEffectID("dslv");
        QTEffectMovieKit kit;
        kit.setEffect(&description);
        kit.AddMediaFile(m_pictures[2]);
        kit.Run(); // no target
        // Without a target Run fails with -43.
        QCOMPARE(kit.Lasterror(), -43);
        kit.setTarget(target(QStringLiteral("again.mov")));
        kit.Run();
        // A later successful Run resets Lasterror to 0 instead of keeping the old error.
        QCOMPARE(kit.Lasterror(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMovieAssembly)
#include "test_movieassembly.moc"
