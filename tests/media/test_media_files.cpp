// Movie files: stills opened as movies, a movie of stills joined by an effect track
// written and read back, what FFmpeg's reader sees in it, committing in place, and
// damaged or missing input.

#include "MediaTestUtil.h"

#include "platform/media/FileSpec.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieImport.h"
#include "platform/media/MovieKit.h"
#include "tests/support/TestTools.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace media;

namespace {

// The tests compare the effect media read back against these bytes one for one, so any change here
// changes the expected sample in the round-trip and commit tests.
const char kEffectBytes[] = "\x00\x00\x00\x0Cwhatdslv effect sample";
// sizeof counts the terminating NUL, so minus one keeps exactly the literal's bytes. Building from
// a length also keeps the embedded zero bytes, where a C-string constructor would stop.
const QByteArray kEffectSample(kEffectBytes, sizeof kEffectBytes - 1);

// Result of assemble: err is the first failing result code or noErr. movie is the in-memory model,
// still held after the file is closed, which tests compare against the file read back.
struct Assembly {
    OSErr err = noErr;
    MoviePtr movie;
};

// Builds a movie the way the assembler does: each picture opened through a file
// specification, stretched, laid end to end on an effect track with transitions on two
// source tracks, then written into the target file.
Assembly assemble(const QStringList &pictures, const QString &target, TimeValue S, TimeValue E)
{
    Assembly a;
    // M is how long each middle still is stretched: its own showing S plus an overlap E on each
    // side. With S=3000 and E=600, M is 4200, while first and last stills get M-E=3600 since each
    // has one neighbour only.
    const TimeValue M = S + 2 * E;
    FileSpec targetSpec;
    // A target whose specification cannot be made is reported as dirNFErr before anything is
    // created.
    if (!MakeFileSpec(target, &targetSpec)) {
        a.err = dirNFErr;
        return a;
    }
    std::int16_t outRef = 0;
    // createMovieFileDeleteCurFile lets an existing file at target be replaced; without it
    // CreateMovieFile returns dupFNErr, as fileReferences checks. outRef is kept for
    // AddMovieResource at the end.
    a.err = CreateMovieFile(targetSpec, fourCC("TVOD"), 0,
                            createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &outRef, &a.movie);
    if (a.err != noErr)
        return a;
    // Opens a picture through a file specification as a one-track movie and sets its scale to 600
    // so its times match the output tracks' media.
    auto openStill = [&](const QString &path, MoviePtr *movie) -> OSErr {
        FileSpec spec;
        if (!MakeFileSpec(path, &spec))
            return fnfErr;
        std::int16_t ref = 0;
        OSErr err = OpenMovieFile(spec, &ref, fsRdPerm);
        if (err != noErr)
            return err;
        std::int16_t resId = 0;
        err = NewMovieFromFile(movie, ref, &resId, newMovieActive);
        // The file is closed before the result is checked, so the reference is released whether or
        // not reading succeeded.
        CloseMovieFile(ref);
        if (err == noErr)
            SetMovieTimeScale(movie->get(), 600);
        return err;
    };
    const long videoFlags = movieTrackCharacteristic | movieTrackEnabledOnly;

    MoviePtr previousMovie;
    a.err = openStill(pictures.first(), &previousMovie);
    if (a.err != noErr)
        return a;
    // Only the first enabled video track of the picture's movie is used.
    Track *previous = GetMovieIndTrackType(previousMovie.get(), 1, CanSendVideoCharacteristic, videoFlags);
    if (!previous) {
        a.err = invalidTrack;
        return a;
    }
    // Stills open one unit long, so the first picture is stretched to M-E: it has a transition
    // after it but none before.
    if (GetTrackDuration(previous) < M)
        ScaleTrackSegment(previous, 0, GetTrackDuration(previous), M - E);
    Fixed width = 0, height = 0;
    GetTrackDimensions(previous, &width, &height);
    SampleDescription desc;
    MakeImageDescriptionForEffect(fourCC("dslv"), &desc);
    desc.image.vendor = fourCC("appl");
    desc.image.temporalQuality = desc.image.spatialQuality = 512;
    // FixRound turns the 16.16 track size into whole pixels for the effect's image description.
    desc.image.width = FixRound(width);
    desc.image.height = FixRound(height);

    Movie *out = a.movie.get();
    // Creation order fixes the track numbers the tests rely on: the effect track, which carries
    // the stills and the effect sample, is track 1, and the two source tracks are 2 and 3.
    Track *effect = NewMovieTrack(out, width, height, 0);
    Track *srcA = NewMovieTrack(out, width, height, 0);
    Track *srcB = NewMovieTrack(out, width, height, 0);
    NewTrackMedia(effect, VideoMediaType, 600);
    NewTrackMedia(srcA, VideoMediaType, 600);
    NewTrackMedia(srcB, VideoMediaType, 600);
    long index = 0;
    AddTrackReference(effect, srcA, SourceTrackReference, &index);
    AddTrackReference(effect, srcB, SourceTrackReference, &index);
    // The round-trip test reads these exact bytes back from track 1's media.
    SetMediaInputMap(GetTrackMedia(effect), QByteArray("input map bytes"));

    // T is the output time where the next piece goes. The first still plays alone up to its length
    // minus E; its last E units feed the first transition. With S=3000, E=600: 3600-600 = 3000.
    TimeValue T = GetTrackDuration(previous) - E;
    a.err = InsertTrackSegment(previous, effect, 0, T, 0);
    TimeValue sampleTime = 0, sampleLength = 0;
    // Each further picture adds an E-long transition at T on the two source tracks, then the rest
    // of that picture on the effect track. The loop ends on the first failing open or media
    // insertion.
    for (int k = 2; k <= pictures.size() && a.err == noErr; ++k) {
        MoviePtr current;
        if ((a.err = openStill(pictures[k - 1], &current)) != noErr)
            break;
        Track *t = GetMovieIndTrackType(current.get(), 1, CanSendVideoCharacteristic, videoFlags);
        // Middle pictures get M, the last gets M-E; a still already at least M long is left as it
        // is.
        if (GetTrackDuration(t) < M)
            ScaleTrackSegment(t, 0, GetTrackDuration(t), k == pictures.size() ? M - E : M);
        // Outgoing picture's last E units go on srcA and the incoming picture's first E units on
        // srcB, both at T, so the effect blends them over the same span.
        InsertTrackSegment(previous, srcA, GetTrackDuration(previous) - E, E, T);
        InsertTrackSegment(t, srcB, 0, E, T);
        // The effect sample is added to the media once; its sampleTime and sampleLength are reused
        // for every later transition, so the media holds one effect sample however many pictures
        // there are.
        if (k == 2) {
            Media *m = GetTrackMedia(effect);
            const TimeValue before = GetMediaDuration(m);
            BeginMediaEdits(m);
            AddMediaSample(m, kEffectSample, E, desc, 1, 0, &sampleTime);
            EndMediaEdits(m);
            // The length is measured as the growth of the media's duration rather than assumed to
            // be E.
            sampleLength = GetMediaDuration(m) - before;
        }
        // FixRatio(E, E) is 1.0, so each transition plays the effect sample at its own rate.
        a.err = InsertMediaIntoTrack(effect, T, sampleTime, sampleLength, FixRatio(std::int16_t(E), std::int16_t(E)));
        T += E;
        // Middle pictures hold back their last E units for the next transition; the last picture
        // plays to its end. Trace S=3000, E=600, three pictures: k=2 adds 3000 units at 3600 (T
        // becomes 6600); k=3 adds a transition at 6600, then 3000 units at 7200, ending at 10200.
        const TimeValue end = k == pictures.size() ? GetTrackDuration(t) : GetTrackDuration(t) - E;
        // A still no longer than 2E leaves nothing between transitions, and the empty insertion is
        // skipped.
        if (end - E > 0)
            InsertTrackSegment(t, effect, E, end - E, T);
        T += end - E;
        // Track t belongs to current, so current is kept alive while t serves as the next outgoing
        // picture; the move releases the older source movie.
        previousMovie = std::move(current);
        previous = t;
    }
    // The movie is written into the file only when every step succeeded; the file reference is
    // closed either way.
    if (a.err == noErr)
        a.err = AddMovieResource(out, outRef, nullptr, QStringLiteral("Movie"));
    CloseMovieFile(outRef);
    return a;
}

// ffprobe gives durations as JSON strings, so the value is read as text; a missing or non-numeric
// value gives 0.
double jsonSeconds(const QJsonValue &v)
{
    return v.toString().toDouble();
}

} // namespace

// QTest runs the slots in declaration order; initTestCase runs first and fills frames, which the
// assembly tests use.
class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stillOpensAsMovie_data();
    void stillOpensAsMovie();
    void effectMovieRoundTrip();
    void singlePictureMovieDecodes();
    void commitKeepsOwnData();
    void fileReferences();
    void badMovieFiles();
    void hostileTables_data();
    void hostileTables();
    void missingReferencedFile();
    void movedTogether();

private:
    // Holds every fixture and output file of the tests except those that need a folder of their
    // own.
    QTemporaryDir dir;
    // Three 320 by 240 JPEG frames, red, green and blue, in that order.
    QStringList frames;
};

void FilesTest::initTestCase()
{
    QVERIFY(dir.isValid());
    // Frame files without extensions, as the program's temporary frames are.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("tv-frame%1").arg(i));
        QVERIFY(mediatest::writePicture(path, 320, 240, "JPEG", colours[i]));
        frames << path;
    }
}

void FilesTest::stillOpensAsMovie_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("code");
    // The expected format codes are four characters, padded with a space where the name is
    // shorter.
    QTest::newRow("JPEG") << QByteArray("JPEG") << "jpeg";
    QTest::newRow("PNG") << QByteArray("PNG") << "png ";
    QTest::newRow("GIF") << QByteArray("GIF") << "gif ";
    QTest::newRow("TIFF") << QByteArray("TIFF") << "tiff";
}

void FilesTest::stillOpensAsMovie()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, code);
    const QString path = dir.filePath(QStringLiteral("still-") + QString::fromLatin1(format));
    // The external tool picks its output type from the extension, so the GIF is written with one
    // and renamed to the extensionless path the other rows use.
    if (format == "GIF") // Qt writes no GIF
        QVERIFY(testtools::makeImage(path + QStringLiteral(".gif"), 123, 45, QStringLiteral("xc:yellow"))
                && QFile::rename(path + QStringLiteral(".gif"), path));
    else
        QVERIFY(mediatest::writePicture(path, 123, 45, format.constData(), Qt::yellow));

    QCOMPARE(ProbeMovieSource(path), MovieSource::StillPicture);
    QVERIFY(kit::IsMovieFileKit(path));
    MoviePtr movie;
    QCOMPARE(OpenMovieFromPath(path, &movie), noErr);
    QCOMPARE(movie->timeScale, 600);
    QCOMPARE(movie->trackCount(), 1);
    const Track *t = movie->track(1);
    QVERIFY(t->enabled);
    QCOMPARE(t->kind, VideoMediaType);
    QCOMPARE(FixRound(t->width), std::int16_t(123));
    QCOMPARE(FixRound(t->height), std::int16_t(45));
    // A still is one sample one unit long at scale 600, which is why the kit duration below is
    // 1/600 s.
    QCOMPARE(GetTrackDuration(t), TimeValue(1));
    const Media &m = *t->media;
    QCOMPARE(m.timeScale, 600);
    QCOMPARE(m.samples.size(), size_t(1));
    // The single sample spans the whole picture file from offset 0 through an alias, so the movie
    // refers to the file instead of copying it.
    QCOMPARE(m.samples[0].offset, std::int64_t(0));
    QCOMPARE(qint64(m.samples[0].size), QFileInfo(path).size());
    QCOMPARE(m.dataRefs.size(), size_t(1));
    QCOMPARE(m.dataRefs[0], DataRef::alias(path));
    QCOMPARE(fourCCText(m.descriptions[0].format), code);
    QCOMPARE(int(m.descriptions[0].image.width), 123);

    auto kitMovie = kit::OpenAsMovie(path);
    QVERIFY(kitMovie);
    QCOMPARE(kitMovie->MovieWidth(), 123);
    QCOMPARE(kit::DurationKit(kitMovie.get()), 1.0 / 600);
}

void FilesTest::effectMovieRoundTrip()
{
    const QString target = dir.filePath(QStringLiteral("tv-assembled"));
    QFile::remove(target);
    // An empty file is created first so that replacing an existing target is exercised.
    QVERIFY(QFile(target).open(QIODevice::WriteOnly)); // an old file there is replaced
    Assembly a = assemble(frames, target, 3000, 600);
    QCOMPARE(a.err, noErr);
    // 3*3000 + 2*600 = 10200 units, which is 17 s at scale 600, the duration ffprobe must report
    // below.
    QCOMPARE(GetMovieDuration(a.movie.get()), TimeValue(3 * 3000 + 2 * 600));

    MoviePtr back;
    QCOMPARE(ReadMovieFile(target, &back), noErr);
    QCOMPARE(CompareMovies(*a.movie, *back), QString());
    QCOMPARE(back->track(1)->media->inputMap, QByteArray("input map bytes"));
    QByteArray sample;
    const Media &effectMedia = *back->track(1)->media;
    // The effect sample is found by its description's format, since its index depends on insertion
    // order; if several match, the last one wins.
    long effectIndex = -1;
    for (size_t i = 0; i < effectMedia.samples.size(); ++i)
        if (effectMedia.descriptions[effectMedia.samples[i].descriptionIndex - 1].format == fourCC("dslv"))
            effectIndex = long(i);
    QVERIFY(effectIndex >= 0);
    QCOMPARE(GetMediaSampleData(effectMedia, effectIndex, &sample), noErr);
    QCOMPARE(sample, kEffectSample);
    QCOMPARE(effectMedia.descriptions[effectMedia.samples[size_t(effectIndex)].descriptionIndex - 1].image.vendor,
             fourCC("appl"));

    // A reference movie: no picture data inside.
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The frames are JPEG files; finding their leading bytes would mean picture data had been
    // copied in rather than referenced.
    QVERIFY(!bytes.contains(QByteArray("\xFF\xD8\xFF", 3)));

    // FFmpeg's reader sees the three tracks and the durations we wrote.
    if (!testtools::have(QStringLiteral("ffprobe")))
        QSKIP("ffprobe missing");
    // -enable_drefs 1 lets ffprobe follow the data references to the frame files.
    const QJsonObject report = mediatest::probe(target, {QStringLiteral("-enable_drefs"), QStringLiteral("1")});
    QVERIFY2(!report.isEmpty(), "ffprobe failed");
    QCOMPARE(jsonSeconds(report[QStringLiteral("format")][QStringLiteral("duration")]), 17.0);
    const QJsonArray streams = report[QStringLiteral("streams")].toArray();
    QCOMPARE(streams.size(), 3);
    QCOMPARE(streams[0][QStringLiteral("codec_tag_string")].toString(), QStringLiteral("dslv"));
    QCOMPARE(streams[1][QStringLiteral("codec_name")].toString(), QStringLiteral("mjpeg"));
    QCOMPARE(streams[1][QStringLiteral("width")].toInt(), 320);
    QCOMPARE(streams[2][QStringLiteral("height")].toInt(), 240);
    // Sample counts as written: the effect track holds the three stills' samples and the
    // effect sample, each source track one sample per transition.
    QCOMPARE(streams[0][QStringLiteral("nb_frames")].toString(), QStringLiteral("4"));
    QCOMPARE(streams[1][QStringLiteral("nb_frames")].toString(), QStringLiteral("2"));
    QCOMPARE(streams[2][QStringLiteral("nb_frames")].toString(), QStringLiteral("2"));
}

void FilesTest::singlePictureMovieDecodes()
{
    if (!testtools::have(QStringLiteral("ffmpeg")))
        QSKIP("ffmpeg missing");
    // The movie in one folder, the picture in a sibling folder: found through the
    // alias record's levels, relative to the movie.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("movies")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    const QString picture = dir.filePath(QStringLiteral("pictures/one"));
    QVERIFY(mediatest::writePicture(picture, 64, 48, "JPEG", Qt::magenta));
    const QString target = dir.filePath(QStringLiteral("movies/single.mov"));
    // With S=1200, E=600 the one still is stretched to M-E=1800, and only its first 1800-600=1200
    // units go on the effect track.
    Assembly a = assemble({picture}, target, 1200, 600);
    QCOMPARE(a.err, noErr);
    QCOMPARE(GetMovieDuration(a.movie.get()), TimeValue(1200));

    const QString png = dir.filePath(QStringLiteral("decoded.png"));
    const testtools::ToolResult r = testtools::run(
        QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                   QStringLiteral("-enable_drefs"), QStringLiteral("1"), QStringLiteral("-i"), target,
                                   QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-frames:v"),
                                   QStringLiteral("1"), png});
    QVERIFY2(r.ok(), r.err.constData());
    const QImage decoded(png);
    QCOMPARE(decoded.size(), QSize(64, 48));
    const QColor centre = decoded.pixelColor(32, 24);
    // Magenta has high red and blue and low green; the loose bounds allow for JPEG loss.
    QVERIFY(centre.red() > 200 && centre.green() < 60 && centre.blue() > 200);
}

void FilesTest::commitKeepsOwnData()
{
    const QString target = dir.filePath(QStringLiteral("tv-commit"));
    Assembly a = assemble(frames, target, 1200, 600);
    QCOMPARE(a.err, noErr);

    auto editable = kit::OpenEditableMovie(target);
    QVERIFY(editable);
    // (3*1200 + 2*600) / 600 = 8 seconds.
    QCOMPARE(editable->Duration(), (3 * 1200 + 2 * 600) / 600.0);
    QVERIFY(editable->NewSoundTrack());
    QVERIFY(editable->CommitChanges());
    // A second commit over the file just written keeps the data again.
    QVERIFY(editable->CommitChanges());

    MoviePtr back;
    QCOMPARE(ReadMovieFile(target, &back), noErr);
    // The effect and two source tracks come first, and the new sound track follows as track 4.
    QCOMPARE(back->trackCount(), 4);
    QCOMPARE(back->track(4)->kind, SoundMediaType);
    QCOMPARE(CompareMovies(editable->model(), *back), QString());
    const Media &m = *back->track(1)->media;
    bool found = false;
    for (size_t i = 0; i < m.samples.size(); ++i) {
        QByteArray bytes;
        // Every sample is tried, since only the effect sample's bytes equal kEffectSample.
        if (GetMediaSampleData(m, long(i), &bytes) == noErr && bytes == kEffectSample)
            found = true;
    }
    QVERIFY(found);

    // A picture opened as a movie is never overwritten by a commit.
    auto still = kit::OpenEditableMovie(frames[0]);
    QVERIFY(still);
    const QByteArray before = [&] { QFile f(frames[0]); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Commit must refuse, and the comparison below checks the picture's bytes are unchanged.
    QVERIFY(!still->CommitChanges());
    QFile f(frames[0]);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void FilesTest::fileReferences()
{
    FileSpec spec;
    // A specification can be made for a file that does not exist; only opening it fails.
    QVERIFY(MakeFileSpec(dir.filePath(QStringLiteral("not-there")), &spec));
    std::int16_t ref = 0;
    QCOMPARE(OpenMovieFile(spec, &ref, fsRdPerm), fnfErr);
    // 12345 was never handed out as a file reference.
    QCOMPARE(CloseMovieFile(12345), rfNumErr);
    MoviePtr movie;
    QCOMPARE(NewMovieFromFile(&movie, 12345, nullptr, 0), rfNumErr);

    // An existing file is kept unless the flags ask to delete it.
    QVERIFY(MakeFileSpec(frames[0], &spec));
    // Flags of 0 refuse an existing file with dupFNErr and leave it untouched.
    QCOMPARE(CreateMovieFile(spec, fourCC("TVOD"), 0, 0, &ref, &movie), dupFNErr);
    QVERIFY(QFileInfo(frames[0]).size() > 0);

    FileSpec bad = spec;
    // A parent folder id that names no folder gives dirNFErr even when deletion is allowed.
    bad.parID = 0x7FFFFFF0;
    QCOMPARE(CreateMovieFile(bad, fourCC("TVOD"), 0, createMovieFileDeleteCurFile, &ref, &movie), dirNFErr);
}

void FilesTest::badMovieFiles()
{
    // Garbage and empty files are no movies.
    const QString garbage = dir.filePath(QStringLiteral("garbage"));
    {
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray junk(4096, '\0');
        // The global generator is unseeded, so this junk differs from run to run.
        for (char &c : junk)
            c = char(QRandomGenerator::global()->bounded(256));
        f.write("\x00\x00\x00\x10moov", 8); // starts like a movie, then nonsense
        f.write(junk);
    }
    MoviePtr movie;
    QVERIFY(OpenMovieFromPath(garbage, &movie) != noErr);
    QVERIFY(!kit::OpenAsMovie(garbage));
    QVERIFY(!kit::IsMovieFileKit(garbage));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
    QVERIFY(OpenMovieFromPath(empty, &movie) != noErr);
    QCOMPARE(OpenMovieFromPath(dir.filePath(QStringLiteral("nothing")), &movie), fnfErr);

    // Truncations of a real movie file at many lengths, and flipped bytes in its
    // movie atom: a result code every time, never a crash.
    const QString target = dir.filePath(QStringLiteral("tv-truncate"));
    QCOMPARE(assemble(frames, target, 1200, 600).err, noErr);
    QFile source(target);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const QString damaged = dir.filePath(QStringLiteral("damaged"));
    // Every prefix shorter than the whole file, stepping by 7 bytes from 0, must fail to read.
    for (int length = 0; length < whole.size(); length += 7) {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(length));
        f.close();
        MoviePtr m;
        QVERIFY2(ReadMovieFile(damaged, &m) != noErr, qPrintable(QString::number(length)));
    }
    // Only bytes from the movie atom on are changed, so the file still starts like a movie.
    const qsizetype moov = whole.indexOf("moov");
    QVERIFY(moov > 0);
    // A fixed seed makes the 300 damaged copies the same on every run.
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray copy = whole;
        for (int flips = 0; flips < 4; ++flips) {
            const qsizetype at = moov + random.bounded(int(whole.size() - moov));
            copy[at] = char(random.bounded(256));
        }
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(copy);
        f.close();
        MoviePtr m;
        // A damaged copy may still read; then up to four samples of each track are read to
        // exercise the damaged tables, and only the absence of a crash is checked.
        if (ReadMovieFile(damaged, &m) == noErr) {
            QByteArray bytes;
            for (const auto &t : m->tracks())
                if (t->media)
                    for (size_t i = 0; i < t->media->samples.size() && i < 4; ++i)
                        GetMediaSampleData(*t->media, long(i), &bytes);
        }
    }
}

// Movie files whose tables claim more than they hold.
void FilesTest::hostileTables_data()
{
    QTest::addColumn<QByteArray>("atom");
    QTest::addColumn<QByteArray>("payload");
    // stsz: constant size 0 and four billion sizes in a few bytes.
    QTest::newRow("sample count") << QByteArray("stsz") << QByteArray("\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 12);
    QTest::newRow("edit count") << QByteArray("elst") << QByteArray("\0\0\0\0\xFF\xFF\xFF\xF0", 8);
    QTest::newRow("time runs") << QByteArray("stts") << QByteArray("\0\0\0\0\x7F\xFF\xFF\xFF", 8);
    QTest::newRow("data references") << QByteArray("dref") << QByteArray("\0\0\0\0\x00\x01\x00\x00", 8);
}

void FilesTest::hostileTables()
{
    QFETCH(QByteArray, atom);
    QFETCH(QByteArray, payload);
    const QString target = dir.filePath(QStringLiteral("tv-hostile"));
    // A one-picture movie keeps the file small, with one of each table.
    QCOMPARE(assemble(frames.mid(0, 1), target, 1200, 600).err, noErr);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The first occurrence of the atom's type name is taken as the atom.
    const qsizetype at = bytes.indexOf(atom);
    QVERIFY(at > 0);
    // The payload overwrites the bytes right after the type name, the start of the atom's body,
    // and the file keeps its length.
    bytes.replace(at + 4, payload.size(), payload);
    QVERIFY(f.seek(0));
    f.write(bytes);
    f.close();
    MoviePtr m;
    QVERIFY(ReadMovieFile(target, &m) != noErr);
}

void FilesTest::missingReferencedFile()
{
    QTemporaryDir own;
    const QString picture = own.filePath(QStringLiteral("gone"));
    QVERIFY(mediatest::writePicture(picture, 32, 32, "PNG", Qt::black));
    const QString target = own.filePath(QStringLiteral("refers"));
    // Its own temporary folder keeps the removal from touching the shared fixtures; S=600, E=300
    // stretches the still to M-E=900.
    QCOMPARE(assemble({picture}, target, 600, 300).err, noErr);
    QVERIFY(QFile::remove(picture));

    // The movie still opens (it is only a reference), but its picture cannot be read.
    MoviePtr m;
    QCOMPARE(ReadMovieFile(target, &m), noErr);
    const Media &media = *m->track(1)->media;
    QByteArray bytes;
    // The broken reference shows only when sample data is read, as fnfErr.
    QCOMPARE(GetMediaSampleData(media, 0, &bytes), fnfErr);
    // Opening the picture itself fails.
    QCOMPARE(OpenMovieFromPath(picture, &m), fnfErr);
    QVERIFY(!kit::IsMovieFileKit(picture));
}

// A folder holding the movie and its pictures is moved: the references are found again
// relative to the movie.
void FilesTest::movedTogether()
{
    QTemporaryDir parent;
    const QString before = parent.filePath(QStringLiteral("show"));
    QVERIFY(QDir().mkpath(before + QStringLiteral("/pictures")));
    const QString picture = before + QStringLiteral("/pictures/p1");
    QVERIFY(mediatest::writePicture(picture, 16, 16, "PNG", Qt::white));
    QCOMPARE(assemble({picture}, before + QStringLiteral("/movie"), 600, 300).err, noErr);
    const QString after = parent.filePath(QStringLiteral("moved"));
    // The movie and its pictures move together, so their relative placement is unchanged.
    QVERIFY(QDir().rename(before, after));

    MoviePtr m;
    QCOMPARE(ReadMovieFile(after + QStringLiteral("/movie"), &m), noErr);
    const Media &media = *m->track(1)->media;
    // The reference resolves to the picture's new place beside the moved movie.
    QCOMPARE(media.dataRefs[0].path, after + QStringLiteral("/pictures/p1"));
    QByteArray bytes;
    QCOMPARE(GetMediaSampleData(media, 0, &bytes), noErr);
    // The bytes read are those of the PNG file written above.
    QVERIFY(bytes.startsWith("\x89PNG"));
}

QTEST_GUILESS_MAIN(FilesTest)
#include "test_media_files.moc"
