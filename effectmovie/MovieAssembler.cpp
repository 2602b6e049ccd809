// QTEffectMovieKit.Run: assembles a reference movie over the media engine.
//
// Every usable file is opened as a movie and its first enabled video track is laid on
// the effect track; neighbours are joined by a transition: the last E units of one
// file on source track A, the first E units of the next on source track B, and the one
// shared effect sample on the effect track. No picture data are copied.

#include "Classes.h"
#include "SpecTables.h"

#include "platform/media/AtomContainer.h"
#include "platform/media/FileSpec.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace effectmovie {

using namespace media;

namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr OSErr kTrackErr = -1;
constexpr QTAtomType kInputType = 0x696E;     // 'in' as a 16-bit code
constexpr QTAtomType kInputTypeType = 0x7479; // 'ty'
constexpr OSType kCreator = fourCC("TVOD");

using NextFileHandler = void (*)(void *, std::int32_t, std::int32_t);

std::int32_t clampToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), kInt32Max));
}

// A failed step: Run stops with this code.
struct Failure {
    OSErr code;
};

void check(OSErr err)
{
    if (err != noErr)
        throw Failure{err};
}

// Everything Run holds, released whatever happens.
class Assembly {
public:
    explicit Assembly(void *self) : self(self) {}
    ~Assembly()
    {
        if (lockedContainer)
            QTUnlockContainer(lockedContainer);
        if (targetOpen)
            CloseMovieFile(targetRef);
        SpecTables::release(static_cast<std::uint32_t>(movieField(self, moviefield::SpecTable)));
        movieField(self, moviefield::SpecTable) = 0;
        movieField(self, moviefield::SpecCount) = 0;
    }

    void run();

private:
    std::int32_t S() const { return movieField(self, moviefield::StillDuration); }
    std::int32_t E() const { return movieField(self, moviefield::EffectDuration); }
    std::int32_t M() const { return movieField(self, moviefield::MinimumDuration); }
    std::int32_t timeScale() const { return movieField(self, moviefield::TimeScale); }

    void buildSpecTable();
    OSType readEffectCode();
    MoviePtr openSource(const FileSpec &spec, Track **track, OSErr noTrackErr);
    void stretch(Track *track, TimeValue length);
    void buildInputMap(Track *effectTrack, Track *sourceA, Track *sourceB);

    void *self;
    std::vector<FileSpec> specs;
    QTAtomContainer lockedContainer = 0;
    QByteArray effectSample;
    std::int16_t targetRef = 0;
    bool targetOpen = false;
};

void Assembly::buildSpecTable()
{
    const std::int32_t count = countMediaFiles(self);
    specs.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        const PluginRef file = mediaFile(self, i);
        FileSpec spec;
        if (file && hostsvc::fileToSpec(reinterpret_cast<std::uint8_t *>(&spec), file))
            specs.push_back(spec);
        hostsvc::release(file);
    }
    const std::uint32_t table = SpecTables::keep(specs);
    movieField(self, moviefield::SpecTable) = static_cast<std::int32_t>(table);
    movieField(self, moviefield::SpecCount) = static_cast<std::int32_t>(specs.size());
}

OSType Assembly::readEffectCode()
{
    const auto effectRef = static_cast<PluginRef>(movieField(self, moviefield::Effect));
    void *effect = hostsvc::objectAddress(effectRef);
    if (!effect)
        throw Failure{paramErr};
    const auto container = static_cast<QTAtomContainer>(effectField(effect, effectfield::Handle));
    if (container == 0)
        throw Failure{paramErr};
    const QTAtom what = QTFindChildByIndex(container, kParentAtomIsContainer, fourCC("what"), 1, nullptr);
    if (what == 0)
        throw Failure{paramErr}; // no effect named: its data are not four bytes
    check(QTLockContainer(container));
    lockedContainer = container;
    std::int32_t size = 0;
    const char *data = nullptr;
    check(QTGetAtomDataPtr(container, what, &size, &data));
    if (size != 4)
        throw Failure{paramErr};
    const OSType code = (OSType(std::uint8_t(data[0])) << 24) | (OSType(std::uint8_t(data[1])) << 16)
        | (OSType(std::uint8_t(data[2])) << 8) | OSType(std::uint8_t(data[3]));
    lockedContainer = 0;
    check(QTUnlockContainer(container));
    // The sample stored in the effect track: the whole container as it stands now.
    effectSample = QTAtomContainerBytes(container);
    return code;
}

MoviePtr Assembly::openSource(const FileSpec &spec, Track **track, OSErr noTrackErr)
{
    std::int16_t ref = 0;
    check(OpenMovieFile(spec, &ref, fsRdPerm));
    MoviePtr movie;
    const OSErr made = NewMovieFromFile(&movie, ref, nullptr, 0);
    const OSErr closed = CloseMovieFile(ref);
    check(made);
    check(closed);
    if (!movie)
        throw Failure{invalidMovie};
    SetMovieTimeScale(movie.get(), timeScale());
    *track = GetMovieIndTrackType(movie.get(), 1, CanSendVideoCharacteristic,
                                  movieTrackCharacteristic | movieTrackEnabledOnly);
    if (!*track)
        throw Failure{noTrackErr};
    return movie;
}

void Assembly::stretch(Track *track, TimeValue length)
{
    const TimeValue duration = GetTrackDuration(track);
    if (duration < M())
        check(ScaleTrackSegment(track, 0, duration, length));
}

void Assembly::buildInputMap(Track *effectTrack, Track *sourceA, Track *sourceB)
{
    AtomContainer map;
    const struct {
        Track *source;
        const char *name;
    } sources[] = {{sourceA, "srca"}, {sourceB, "srcb"}};
    for (const auto &s : sources) {
        long index = 0;
        AddTrackReference(effectTrack, s.source, SourceTrackReference, &index);
        QTAtom input = 0;
        map.insertChild(kParentAtomIsContainer, kInputType, static_cast<QTAtomID>(index), 0, 0, nullptr, &input);
        const char vide[4] = {'v', 'i', 'd', 'e'};
        map.insertChild(input, kInputTypeType, 1, 0, 4, vide, nullptr);
        map.insertChild(input, fourCC("dtst"), 1, 0, 4, s.name, nullptr);
    }
    SetMediaInputMap(GetTrackMedia(effectTrack), map.toBytes());
}

void Assembly::run()
{
    // Durations must not be negative, and time needs a scale: refuse before anything is made.
    if (S() < 0 || E() < 0 || timeScale() <= 0)
        throw Failure{paramErr};

    // 1. Raise the minimum so that every picture is alone for at least S.
    const std::int64_t least = std::int64_t(S()) + 2 * std::int64_t(E());
    if (least > M())
        movieField(self, moviefield::MinimumDuration) = clampToInt32(least);

    // 2. The usable files; 3. the NextFile handler.
    buildSpecTable();
    const std::int32_t n = static_cast<std::int32_t>(specs.size());
    auto handler = reinterpret_cast<NextFileHandler>(hostsvc::eventHandler(self, nextFileToken()));

    // 4. The effect code.
    const OSType effectCode = readEffectCode();

    // 5. The target file and the output movie.
    FileSpec targetSpec;
    const auto target = static_cast<PluginRef>(movieField(self, moviefield::Target));
    if (!hostsvc::fileToSpec(reinterpret_cast<std::uint8_t *>(&targetSpec), target))
        throw Failure{fnfErr};
    MoviePtr output;
    check(CreateMovieFile(targetSpec, kCreator, 0, createMovieFileDeleteCurFile | createMovieFileDontCreateResFile,
                          &targetRef, &output));
    targetOpen = true;
    if (!output)
        throw Failure{invalidMovie};
    // Insertion times below are in TimeScale units: give the output movie that scale.
    SetMovieTimeScale(output.get(), timeScale());
    if (n == 0)
        throw Failure{fnfErr};

    // 6.-8. The first file, stretched, gives the output size.
    Track *previousTrack = nullptr;
    MoviePtr previous = openSource(specs[0], &previousTrack, invalidTrack);
    stretch(previousTrack, std::int64_t(M()) - E());
    Fixed width = 0, height = 0;
    GetTrackDimensions(previousTrack, &width, &height);
    const std::int32_t wantedWidth = movieField(self, moviefield::Width);
    const std::int32_t wantedHeight = movieField(self, moviefield::Height);
    if (wantedWidth > 0)
        width = std::min(wantedWidth, 32767) << 16;
    if (wantedHeight > 0)
        height = std::min(wantedHeight, 32767) << 16;

    // 9. The effect's image description.
    SampleDescription description;
    check(MakeImageDescriptionForEffect(effectCode, &description));
    const std::int32_t quality = movieField(self, moviefield::Quality);
    description.image.vendor = fourCC("appl");
    description.image.temporalQuality = static_cast<std::uint32_t>(quality);
    description.image.spatialQuality = static_cast<std::uint32_t>(quality);
    description.image.width = FixRound(width);
    description.image.height = FixRound(height);

    // 10. Effect track, source A, source B.
    Track *tracks[3] = {};
    for (Track *&t : tracks) {
        t = NewMovieTrack(output.get(), width, height, 0);
        if (!t || !NewTrackMedia(t, VideoMediaType, timeScale()))
            throw Failure{kTrackErr};
    }
    Track *effectTrack = tracks[0], *sourceA = tracks[1], *sourceB = tracks[2];
    Media *effectMedia = GetTrackMedia(effectTrack);

    // 11. The input map connects the sources to the effect's "srca" and "srcb".
    buildInputMap(effectTrack, sourceA, sourceB);

    // 12. The first still.
    TimeValue T = 0;
    if (S() > 0) {
        const TimeValue firstLength = GetTrackDuration(previousTrack) - E();
        if (firstLength > 0) {
            check(InsertTrackSegment(previousTrack, effectTrack, 0, firstLength, 0));
            T = firstLength;
        }
    }

    // 14. Each further file: a transition, then the file on its own.
    bool sampleAdded = false;
    TimeValue sampleTime = 0, sampleMediaLength = 0;
    for (std::int32_t k = 2; k <= n; ++k) {
        if (handler)
            handler(self, k, n);
        Track *track = nullptr;
        MoviePtr current = openSource(specs[static_cast<std::size_t>(k - 1)], &track, kTrackErr);
        stretch(track, k == n ? std::int64_t(M()) - E() : std::int64_t(M()));

        const TimeValue e = E();
        if (e > 0) {
            check(InsertTrackSegment(previousTrack, sourceA, GetTrackDuration(previousTrack) - e, e, T));
            check(InsertTrackSegment(track, sourceB, 0, e, T));
            if (!sampleAdded) {
                const TimeValue before = GetMediaDuration(effectMedia);
                check(BeginMediaEdits(effectMedia));
                check(AddMediaSample(effectMedia, effectSample, e, description, 1, 0, &sampleTime));
                check(EndMediaEdits(effectMedia));
                sampleMediaLength = GetMediaDuration(effectMedia) - before;
                sampleAdded = true;
            }
            // The one sample fills the transition: its media length played over e units.
            const std::int64_t rate = (sampleMediaLength * 65536 + e / 2) / e;
            check(InsertMediaIntoTrack(effectTrack, T, sampleTime, sampleMediaLength, clampToInt32(rate)));
            T += e;
        }
        // With no transition (E 0) the files simply follow each other: a cut.

        if (S() > 0) {
            const TimeValue duration = GetTrackDuration(track);
            const TimeValue from = std::max<TimeValue>(e, 0);
            const TimeValue to = k == n ? duration : duration - from;
            if (to - from > 0) {
                check(InsertTrackSegment(track, effectTrack, from, to - from, T));
                T += to - from;
            }
        }
        previous = std::move(current);
        previousTrack = track;
    }

    // 15. Write the movie into the target file.
    std::int16_t resId = movieInDataForkResID;
    check(AddMovieResource(output.get(), targetRef, &resId, QStringLiteral("Movie")));
    targetOpen = false;
    check(CloseMovieFile(targetRef));
}

} // namespace

void run(void *self)
{
    OSErr result = noErr;
    try {
        Assembly assembly(self);
        assembly.run();
    } catch (const Failure &f) {
        result = f.code;
    } catch (...) {
        result = memFullErr;
    }
    movieField(self, moviefield::Lasterror) = result;
}

} // namespace effectmovie
