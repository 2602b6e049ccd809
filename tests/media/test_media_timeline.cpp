// Timing rules of the editing operations: inserting, padding, splitting, stretching,
// placing media at a rate, re-expressing a movie in another time scale, references,
// media samples and file specifications.

#include "platform/media/FileSpec.h"
#include "platform/media/MovieEditing.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace media;

namespace {

// "d@m" for an edit of d track units showing media from m; "d@-" for an empty edit;
// "/r" appended when the rate is not 1 (the rate in 1/65536).
QString describe(const Track *t)
{
    QStringList parts;
    for (const Edit &e : t->edits) {
        // An empty edit prints "-" instead of a media time, and only non-empty edits get the rate
        // suffix; for example, 600 track units showing media from 0 at half speed print
        // "600@0/32768", because FixRatio(1, 2) is 0x8000.
        QString s = QString::number(e.trackDuration) + QLatin1Char('@')
            + (e.isEmpty() ? QStringLiteral("-") : QString::number(e.mediaTime));
        if (!e.isEmpty() && e.rate != fixed1)
            s += QLatin1Char('/') + QString::number(e.rate);
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

// A track of `samples` video samples of `each` units (media scale 600), shown whole.
Track *contentTrack(Movie *movie, int samples, TimeValue each)
{
    // The width and height are given in 16.16 fixed point, so 320 << 16 is 320.0.
    Track *t = NewMovieTrack(movie, 320 << 16, 240 << 16, 0);
    Media *m = NewTrackMedia(t, VideoMediaType, 600, DataRef::alias(QStringLiteral("/nowhere/frames.mov")));
    SampleDescription d;
    d.format = fourCC("jpeg");
    for (int i = 0; i < samples; ++i)
        AddMediaSampleReference(m, i * 100, 100, each, d, 0, nullptr);
    // A single rate-1 edit at track time 0 shows all the media, so the track is samples*each units
    // long; for example, 3 × 1000 gives "3000@0".
    InsertMediaIntoTrack(t, 0, 0, samples * each, fixed1);
    return t;
}

Track *emptyVideoTrack(Movie *movie)
{
    // The media gets no data reference, no samples and no edits, so the track has duration 0 and
    // its media is empty.
    Track *t = NewMovieTrack(movie, 320 << 16, 240 << 16, 0);
    NewTrackMedia(t, VideoMediaType, 600);
    return t;
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name, which QTest runs once per
// row.
class TimelineTest : public QObject {
    Q_OBJECT
private slots:
    void insertSegment_data();
    void insertSegment();
    void stretchStill_data();
    void stretchStill();
    void scaleMiddle();
    void insertMediaAtRate_data();
    void insertMediaAtRate();
    void setMovieTimeScale_data();
    void setMovieTimeScale();
    void effectAssemblyTimeline();
    void referencesAndSamples();
    void badArguments();
    void fixedPoint();
    void fileSpecs();
};

// Inserting a segment of a 3000-unit source (three samples of 1000) into a destination
// that holds `existing` units of content of its own (rate 1).
void TimelineTest::insertSegment_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("srcIn");
    QTest::addColumn<int>("srcDuration");
    QTest::addColumn<int>("dstIn");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("duration");

    // In each row, InsertTrackSegment copies the samples that the source range touches to the end
    // of the destination media; for example, "shorter track" takes source 1000..1600 from the
    // second sample, which lands at media 500 after the destination's own 500 units.
    QTest::newRow("empty track at 0") << 0 << 0 << 2400 << 0 << "2400@0" << 2400;
    QTest::newRow("empty track, pad up to insertion") << 0 << 0 << 600 << 1000 << "1000@- 600@0" << 1600;
    QTest::newRow("shorter track, pad the gap") << 500 << 1000 << 600 << 2000 << "500@0 1500@- 600@500" << 2600;
    QTest::newRow("at the end, no pad") << 500 << 0 << 600 << 500 << "500@0 600@500" << 1100;
    // Source 2400 lies 400 units into the third sample (2000..3000); that sample is copied to
    // destination media 3000, so the segment shows 3400, and the destination's edit is split at
    // 1000, with its last 2000 units pushed after the insertion.
    QTest::newRow("inside: split and shift") << 3000 << 2400 << 600 << 1000 << "1000@0 600@3400 2000@1000" << 3600;
    QTest::newRow("at the start: shift everything") << 1000 << 0 << 300 << 0 << "300@1000 1000@0" << 1300;
    // The range is cut to the 500 units left in the source: the third sample lands at media 0 and
    // the range starts 500 into it, which gives "500@500". In the next row nothing is inserted,
    // yet the call still returns noErr.
    QTest::newRow("source range past its end is clipped") << 0 << 2500 << 2000 << 0 << "500@500" << 500;
    QTest::newRow("source start past its end: nothing") << 0 << 5000 << 100 << 0 << "" << 0;
}

void TimelineTest::insertSegment()
{
    QFETCH(int, existing);
    QFETCH(int, srcIn);
    QFETCH(int, srcDuration);
    QFETCH(int, dstIn);
    QFETCH(QString, edits);
    QFETCH(int, duration);

    MoviePtr source = NewMovie(600);
    Track *src = contentTrack(source.get(), 3, 1000);
    MoviePtr movie = NewMovie(600);
    // With existing 0 the destination has empty media; otherwise it has one sample of `existing`
    // units.
    Track *dst = existing > 0 ? contentTrack(movie.get(), 1, existing) : emptyVideoTrack(movie.get());

    QCOMPARE(InsertTrackSegment(src, dst, srcIn, srcDuration, dstIn), noErr);
    // Copied samples go after the destination media's own: media times count from there.
    QCOMPARE(describe(dst), edits);
    QCOMPARE(GetTrackDuration(dst), TimeValue(duration));
}

// A still is one sample of one unit; stretched to `length` it keeps showing that sample
// through a 16.16 rate. Past 32768 units the rate rounds up to 2/65536, which overstates
// the media the edit shows: a split far inside must still point at the one sample.
void TimelineTest::stretchStill_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rate");

    // The rate is media over track time in 16.16, 1 × 65536 / length; for example, 65536 / 40600 ≈
    // 1.61, which becomes 2.
    QTest::newRow("3000 units") << 3000 << 22; // 65536 / 3000, rounded
    QTest::newRow("past 32768 units: rate rounds up") << 40600 << 2;
}

void TimelineTest::stretchStill()
{
    QFETCH(int, length);
    QFETCH(int, rate);
    const QString r = QLatin1Char('/') + QString::number(rate);

    MoviePtr movie = NewMovie(600);
    Track *still = contentTrack(movie.get(), 1, 1);
    // ScaleTrackSegment takes (track, start, old duration, new duration) and replaces the edit's
    // rate instead of touching the samples.
    QCOMPARE(ScaleTrackSegment(still, 0, GetTrackDuration(still), length), noErr);
    QCOMPARE(GetTrackDuration(still), TimeValue(length));
    QCOMPARE(describe(still), QStringLiteral("%1@0").arg(length) + r);

    // Its last and first 600 units, copied into another movie, show the one sample.
    MoviePtr out = NewMovie(600);
    Track *a = emptyVideoTrack(out.get());
    // At 2/65536, 40000 track units would reach media time 1.2, past the one-unit sample, yet the
    // copy must still start at media 0 of the single sample it copies.
    QCOMPARE(InsertTrackSegment(still, a, length - 600, 600, 0), noErr);
    QCOMPARE(describe(a), QStringLiteral("600@0") + r);
    // The second copy gets its own sample, appended after the first one's single unit, so it shows
    // media 1; the check on the sample count confirms two samples, and the loop confirms that each
    // segment's media time falls inside a sample.
    QCOMPARE(InsertTrackSegment(still, a, 0, 600, 600), noErr);
    QCOMPARE(describe(a), QStringLiteral("600@0%1 600@1%1").arg(r));
    QCOMPARE(a->media->samples.size(), size_t(2));
    for (const TrackSegment &s : a->segments())
        QVERIFY(a->media->sampleIndexAt(s.mediaTime) >= 0);

    // Split in place: what is left of the still after cutting its start shows the sample.
    QCOMPARE(DeleteTrackSegment(still, 0, length - 600), noErr);
    QCOMPARE(describe(still), QStringLiteral("600@0") + r);
}

void TimelineTest::scaleMiddle()
{
    MoviePtr movie = NewMovie(600);
    Track *t = contentTrack(movie.get(), 3, 1000);
    // Stretching 1000..2000 to 2000 units gives rate 1000/2000 = 32768; the last edit moves to
    // track time 3000 but keeps media time 2000.
    QCOMPARE(ScaleTrackSegment(t, 1000, 1000, 2000), noErr);
    QCOMPARE(describe(t), QStringLiteral("1000@0 2000@1000/32768 1000@2000"));
    QCOMPARE(GetTrackDuration(t), TimeValue(4000));
    // Shrinking keeps the media shown.
    QCOMPARE(ScaleTrackSegment(t, 0, 4000, 2000), noErr);
    QCOMPARE(describe(t), QStringLiteral("500@0/131072 1000@1000 500@2000/131072"));
}

void TimelineTest::insertMediaAtRate_data()
{
    QTest::addColumn<int>("trackStart");
    QTest::addColumn<int>("rateNum");
    QTest::addColumn<int>("rateDen");
    QTest::addColumn<QString>("edits");

    // An insertion past the end of the empty track is preceded by a 2400-unit empty edit.
    QTest::newRow("rate 1 at 2400: padded") << 2400 << 600 << 600 << "2400@- 600@0";
    // FixRatio(1200, 600) is 2.0, so the 600 media units play in 300 track units.
    QTest::newRow("rate 2 takes half the time") << 0 << 1200 << 600 << "300@0/131072";
    QTest::newRow("rate 1/2 takes twice the time") << 0 << 300 << 600 << "1200@0/32768";
    // A track start of -1 appends at the current end, which is 0 for an empty track.
    QTest::newRow("at the end (-1)") << -1 << 600 << 600 << "600@0";
}

void TimelineTest::insertMediaAtRate()
{
    QFETCH(int, trackStart);
    QFETCH(int, rateNum);
    QFETCH(int, rateDen);
    QFETCH(QString, edits);

    MoviePtr movie = NewMovie(600);
    Track *t = emptyVideoTrack(movie.get());
    Media *m = GetTrackMedia(t);
    SampleDescription d;
    QCOMPARE(MakeImageDescriptionForEffect(fourCC("dslv"), &d), noErr);
    TimeValue before = GetMediaDuration(m);
    TimeValue at = -1;
    // AddMediaSample works only between BeginMediaEdits and EndMediaEdits; outside them it returns
    // invalidEditState, as referencesAndSamples shows.
    QCOMPARE(BeginMediaEdits(m), noErr);
    QCOMPARE(AddMediaSample(m, QByteArray("effect bytes"), 600, d, 1, 0, &at), noErr);
    QCOMPARE(EndMediaEdits(m), noErr);
    // The new sample starts where the media ended, so the returned time equals the duration
    // measured before the call.
    QCOMPARE(at, before);
    QCOMPARE(GetMediaDuration(m) - before, TimeValue(600));
    // InsertMediaIntoTrack takes (track, track start, media time, media duration, rate), and the
    // track time it uses is the media duration divided by the rate.
    QCOMPARE(InsertMediaIntoTrack(t, trackStart, at, 600, FixRatio(rateNum, rateDen)), noErr);
    QCOMPARE(describe(t), edits);
}

void TimelineTest::setMovieTimeScale_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<QList<int>>("expected");

    // 600 → 1000 multiplies by 5/3: 600 becomes 1000, 300 becomes 500, and the 1-unit edit (about
    // 1.67) becomes 2.
    QTest::newRow("600 to 1000") << 600 << 1000 << QList<int>{600, 300, 1} << QList<int>{1000, 500, 2};
    // 1000 becomes 50; the 1-unit edit (0.05) keeps one unit, and the three results sum to 80,
    // which is 1600 × 30 / 600.
    QTest::newRow("600 to 30: short edits stay positive") << 600 << 30 << QList<int>{1000, 1, 599}
                                                          << QList<int>{50, 1, 29};
    QTest::newRow("600 to 44100") << 600 << 44100 << QList<int>{20, 600} << QList<int>{1470, 44100};
    // Each 3003 becomes 3003 × 600 / 90000 ≈ 20.02, which gives 20.
    QTest::newRow("90000 to 600") << 90000 << 600 << QList<int>{3003, 3003, 3003}
                                  << QList<int>{20, 20, 20};
}

void TimelineTest::setMovieTimeScale()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, durations);
    QFETCH(QList<int>, expected);

    MoviePtr movie = NewMovie(from);
    Track *t = emptyVideoTrack(movie.get());
    // The edits go straight onto the edit list, bypassing the editing calls; only their durations
    // are compared afterwards.
    for (int d : durations)
        t->edits.push_back(Edit{d, -1, fixed1});
    SetMovieTimeScale(movie.get(), to);
    QCOMPARE(GetMovieTimeScale(movie.get()), to);
    QList<int> got;
    for (const Edit &e : t->edits)
        got << int(e.trackDuration);
    QCOMPARE(got, expected);
}

// The assembler's use: three stills shown S = 3000 each with transitions of E = 600
// (minimum M = S + 2E), built with the toolbox calls.
void TimelineTest::effectAssemblyTimeline()
{
    // A middle still needs room for a transition on both sides, S + 2E = 4200, while the first and
    // last stills need M - E = 3600.
    const TimeValue S = 3000, E = 600, M = S + 2 * E;
    std::vector<MoviePtr> stills;
    for (int i = 0; i < 3; ++i) {
        stills.push_back(NewMovie(600));
        contentTrack(stills.back().get(), 1, 1);
    }
    MoviePtr out = NewMovie(600);
    Track *effect = emptyVideoTrack(out.get());
    Track *srcA = emptyVideoTrack(out.get());
    Track *srcB = emptyVideoTrack(out.get());
    // AddTrackReference returns the index of the new reference among references of the same type,
    // starting at 1.
    long indexA = 0, indexB = 0;
    QCOMPARE(AddTrackReference(effect, srcA, SourceTrackReference, &indexA), noErr);
    QCOMPARE(AddTrackReference(effect, srcB, SourceTrackReference, &indexB), noErr);
    QCOMPARE(indexA, 1L);
    QCOMPARE(indexB, 2L);

    Track *first = GetMovieIndTrackType(stills[0].get(), 1, CanSendVideoCharacteristic,
                                        movieTrackCharacteristic | movieTrackEnabledOnly);
    QVERIFY(first);
    QCOMPARE(ScaleTrackSegment(first, 0, GetTrackDuration(first), M - E), noErr);
    // T = 3600 - 600 = 3000 = S, the part of the first still shown before the first transition.
    TimeValue T = GetTrackDuration(first) - E;
    QCOMPARE(InsertTrackSegment(first, effect, 0, T, 0), noErr);
    Track *previous = first;
    SampleDescription desc;
    MakeImageDescriptionForEffect(fourCC("dslv"), &desc);
    TimeValue sampleTime = 0;
    // Trace: for k=2 the transition takes 3000..3600 and the still takes 3600..6600; for k=3 the
    // transition takes 6600..7200 and the still takes 7200..10200 = 3S + 2E.
    for (int k = 2; k <= 3; ++k) {
        Track *t = GetMovieIndTrack(stills[size_t(k - 1)].get(), 1);
        QCOMPARE(ScaleTrackSegment(t, 0, GetTrackDuration(t), k == 3 ? M - E : M), noErr);
        // The last E units of the previous still go into srcA, and the first E units of the
        // current one go into srcB, both at the transition's track time T.
        QCOMPARE(InsertTrackSegment(previous, srcA, GetTrackDuration(previous) - E, E, T), noErr);
        QCOMPARE(InsertTrackSegment(t, srcB, 0, E, T), noErr);
        // The effect sample is added once, and both transitions show it from sampleTime 0.
        if (k == 2) {
            BeginMediaEdits(GetTrackMedia(effect));
            QCOMPARE(AddMediaSample(GetTrackMedia(effect), QByteArray("what"), E, desc, 1, 0, &sampleTime), noErr);
            EndMediaEdits(GetTrackMedia(effect));
        }
        // FixRatio takes 16-bit arguments, hence the casts; E/E gives rate 1.
        QCOMPARE(InsertMediaIntoTrack(effect, T, sampleTime, E, FixRatio(std::int16_t(E), std::int16_t(E))), noErr);
        T += E;
        // A middle still holds back its last E units for the next transition, and the last still
        // keeps all of them.
        const TimeValue end = k == 3 ? GetTrackDuration(t) : GetTrackDuration(t) - E;
        QCOMPARE(InsertTrackSegment(t, effect, E, end - E, T), noErr);
        T += end - E;
        previous = t;
    }
    // File 1 [0, S), transition [S, S + E), file 2 [S + E, 2S + E), transition, file 3.
    QCOMPARE(GetTrackDuration(effect), 3 * S + 2 * E);
    QCOMPARE(GetMovieDuration(out.get()), 3 * S + 2 * E);
    const auto segs = effect->segments();
    QCOMPARE(segs.size(), size_t(5));
    QCOMPARE(segs[1].trackStart, S);
    QCOMPARE(segs[1].trackDuration, E);
    QCOMPARE(segs[3].trackStart, 2 * S + E);
    // The rates are 65536/3600 ≈ 18 for the first still and 65536/4200 ≈ 16 for the second; each
    // copy appends its own one-unit sample (media 0, then 1), and 3000-unit pads fill the gaps
    // before each copy.
    QCOMPARE(describe(srcA), QStringLiteral("3000@- 600@0/18 3000@- 600@1/16"));
    QCOMPARE(GetTrackDuration(srcB), 2 * S + 2 * E);
    QCOMPARE(GetTrackReference(effect, SourceTrackReference, 2), srcB);
}

void TimelineTest::referencesAndSamples()
{
    MoviePtr movie = NewMovie(600);
    Track *a = emptyVideoTrack(movie.get());
    Track *b = emptyVideoTrack(movie.get());
    Track *c = emptyVideoTrack(movie.get());
    long index = 0;
    QCOMPARE(AddTrackReference(a, b, SourceTrackReference, &index), noErr);
    QCOMPARE(index, 1L);
    QCOMPARE(AddTrackReference(a, c, fourCC("chap"), &index), noErr);
    // Each reference type has its own numbering, so the first "chap" reference is 1 even though a
    // source reference already exists.
    QCOMPARE(index, 1L); // counted per type
    QCOMPARE(AddTrackReference(a, c, SourceTrackReference, &index), noErr);
    QCOMPARE(index, 2L);
    QCOMPARE(GetTrackReferenceCount(a, SourceTrackReference), 2L);
    // Asking for an index beyond the count of that type returns nullptr.
    QCOMPARE(GetTrackReference(a, SourceTrackReference, 3), nullptr);

    Media *m = GetTrackMedia(a);
    SampleDescription d;
    MakeImageDescriptionForEffect(fourCC("smpt"), &d);
    TimeValue t = -1;
    QCOMPARE(AddMediaSample(m, QByteArray("x"), 10, d, 1, 0, &t), invalidEditState);
    BeginMediaEdits(m);
    // Six bytes become three samples of 10 units, two bytes each; t gets the start time of the
    // first.
    QCOMPARE(AddMediaSample(m, QByteArray("abcdef"), 10, d, 3, 0, &t), noErr);
    QCOMPARE(t, TimeValue(0));
    QCOMPARE(AddMediaSample(m, QByteArray("gh"), 20, d, 1, 0, &t), noErr);
    QCOMPARE(t, TimeValue(30));
    EndMediaEdits(m);
    QCOMPARE(GetMediaDuration(m), TimeValue(50));
    // Both calls pass the same description, and it is stored once.
    QCOMPARE(m->descriptions.size(), size_t(1));
    QByteArray bytes;
    // Sample indices start at 0, so sample 1 holds the bytes "cd".
    QCOMPARE(GetMediaSampleData(*m, 1, &bytes), noErr);
    QCOMPARE(bytes, QByteArray("cd"));
    QCOMPARE(SetMediaInputMap(m, QByteArray("map")), noErr);
    QCOMPARE(GetMediaInputMap(m), QByteArray("map"));
}

void TimelineTest::badArguments()
{
    MoviePtr movie = NewMovie(600);
    Track *t = contentTrack(movie.get(), 2, 600);
    Track *other = emptyVideoTrack(movie.get());
    // The track is 1200 units long, so a new duration of 0 or a negative old duration gives
    // paramErr, while a range ending at 5000 gives invalidDuration.
    QCOMPARE(ScaleTrackSegment(t, 0, 1200, 0), paramErr);
    QCOMPARE(ScaleTrackSegment(t, 0, -5, 100), paramErr);
    QCOMPARE(ScaleTrackSegment(t, 0, 5000, 100), invalidDuration);
    QCOMPARE(InsertTrackSegment(t, other, 0, 0, 0), paramErr);
    QCOMPARE(InsertTrackSegment(t, other, 0, -10, 0), paramErr);
    QCOMPARE(InsertTrackSegment(t, other, -1, 10, 0), paramErr);
    QCOMPARE(InsertTrackSegment(nullptr, other, 0, 10, 0), invalidTrack);
    QCOMPARE(InsertMediaIntoTrack(t, 0, 0, 0, fixed1), paramErr);
    QCOMPARE(InsertMediaIntoTrack(t, 0, 0, 600, 0), paramErr);
    // Media time 1000 plus 600 reaches 1600, past the 1200 units of media.
    QCOMPARE(InsertMediaIntoTrack(t, 0, 1000, 600, fixed1), invalidTime);
    QCOMPARE(InsertMediaIntoTrack(other, 0, 0, 10, fixed1), invalidTime); // empty media
    SampleDescription d;
    QCOMPARE(MakeImageDescriptionForEffect(0, &d), paramErr);
    Media *m = GetTrackMedia(other);
    BeginMediaEdits(m);
    MakeImageDescriptionForEffect(fourCC("dslv"), &d);
    QCOMPARE(AddMediaSample(m, QByteArray("abc"), 0, d, 1, 0, nullptr), paramErr);
    QCOMPARE(AddMediaSample(m, QByteArray("abc"), -1, d, 1, 0, nullptr), paramErr);
    // Three bytes cannot be split into two samples, and the call refuses them.
    QCOMPARE(AddMediaSample(m, QByteArray("abc"), 10, d, 2, 0, nullptr), paramErr);
    QCOMPARE(NewTrackMedia(t, VideoMediaType, 600), nullptr); // has media already
    // A media time scale of 0 is refused.
    QCOMPARE(NewTrackMedia(NewMovieTrack(movie.get(), 0, 0, 0), VideoMediaType, 0), nullptr);

    // A sound segment does not go into a video track.
    Track *sound = NewMovieTrack(movie.get(), 0, 0, 0x100);
    NewTrackMedia(sound, SoundMediaType, 44100);
    QCOMPARE(InsertTrackSegment(t, sound, 0, 100, 0), mediaTypesDontMatch);
    // References stay within one movie.
    MoviePtr elsewhere = NewMovie(600);
    Track *foreign = emptyVideoTrack(elsewhere.get());
    long index = 0;
    QCOMPARE(AddTrackReference(t, foreign, SourceTrackReference, &index), invalidTrack);
}

void TimelineTest::fixedPoint()
{
    QCOMPARE(FixRatio(600, 600), fixed1);
    QCOMPARE(FixRatio(1, 2), Fixed(0x8000));
    QCOMPARE(FixRatio(-1, 4), Fixed(-0x4000));
    // Division by zero returns the largest positive Fixed instead of failing.
    QCOMPARE(FixRatio(1, 0), Fixed(0x7FFFFFFF));
    QCOMPARE(FixRound(Fixed(320) << 16), std::int16_t(320));
    // Halves round away from zero: 1.5 gives 2 and -1.5 gives -2, while just under 1.5 gives 1.
    QCOMPARE(FixRound(0x18000), std::int16_t(2));   // 1.5
    QCOMPARE(FixRound(0x17FFF), std::int16_t(1));
    QCOMPARE(FixRound(-0x18000), std::int16_t(-2));
    // Converting 1 unit from scale 600 to 30 gives 0.05, which is raised to 1 so that a nonzero
    // time stays nonzero; 0 stays 0.
    QCOMPARE(convertTime(1, 600, 30), TimeValue(1)); // never 0
    QCOMPARE(convertTime(0, 600, 30), TimeValue(0));
    // The first character goes in the high byte; the next line shows shorter codes padded to four
    // bytes.
    QCOMPARE(fourCC("dslv"), OSType(0x64736C76));
    QCOMPARE(fourCC("in"), OSType(0x696E2020));
    QCOMPARE(fourCCText(fourCC("ssrc")), QStringLiteral("ssrc"));
}

void TimelineTest::fileSpecs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frame one"));
    FileSpec spec;
    QVERIFY(MakeFileSpec(path, &spec));
    QCOMPARE(spec.vRefNum, kDefaultVolume);
    // name[0] is a length byte; "frame one" has 9 characters.
    QCOMPARE(int(spec.name[0]), 9);
    QCOMPARE(FileSpecPath(spec), QDir::cleanPath(path));
    QCOMPARE(FileSpecName(spec), QStringLiteral("frame one"));
    FileSpec again;
    QVERIFY(MakeFileSpec(dir.filePath(QStringLiteral("other")), &again));
    // Files in the same folder share one parent id.
    QCOMPARE(again.parID, spec.parID); // one id per folder

    QVERIFY(!MakeFileSpec(dir.filePath(QStringLiteral("missing/x")), &spec));   // no such folder
    // The name limit is 63, so 63 characters pass and 64 fail.
    QVERIFY(!MakeFileSpec(dir.filePath(QString(64, QLatin1Char('n'))), &spec)); // name too long
    QVERIFY(MakeFileSpec(dir.filePath(QString(63, QLatin1Char('n'))), &spec));
    QVERIFY(!MakeFileSpec(QStringLiteral("relative/name"), &spec));
    // The limit counts UTF-8 bytes: 32 two-byte characters make 64 bytes and are refused.
    QVERIFY(!MakeFileSpec(dir.filePath(QString::fromUtf8("\xC3\xA9").repeated(32)), &spec)); // 64 bytes

    FileSpec forged;
    forged.parID = 0x7FFF0000;
    forged.name[0] = 3;
    std::memcpy(forged.name + 1, "abc", 3);
    // A parent id that MakeFileSpec never handed out resolves to an empty path.
    QVERIFY(FileSpecPath(forged).isEmpty()); // unknown directory id
    forged.parID = spec.parID;
    forged.name[0] = 2;
    std::memcpy(forged.name + 1, "..", 2);
    // A ".." name under a known folder is also refused.
    QVERIFY(FileSpecPath(forged).isEmpty());
    // A length byte larger than the name field gives an empty path instead of reading past it.
    forged.name[0] = 200; // longer than the field
    QVERIFY(FileSpecPath(forged).isEmpty());
}

// QTEST_GUILESS_MAIN runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TimelineTest)
#include "test_media_timeline.moc"
