#include "platform/media/Flatten.h"

#include "platform/media/EffectRender.h"
#include "platform/media/MediaFileImport.h"
#include "platform/media/MovieFile.h"
#include "platform/picture/gate/PictureGate.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace media {
namespace {

// --- the few atom-container bytes the flatten reads ---
// Layout: 12-byte header (10 reserved bytes, lock count), then the root atom
// ('sean', id 1); every atom: size, type, id (32 bits each), 16 reserved bits,
// child count (16 bits), 32 reserved bits, then its children or its data.

struct AtomView {
    quint32 type = 0;
    qint32 id = 0;
    qint64 offset = 0; // of the header
    qint64 size = 0;   // header included
    int childCount = 0;
    qint64 end() const { return offset + size; }
};

quint32 U32(const QByteArray &b, qint64 at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

std::optional<AtomView> AtomAt(const QByteArray &b, qint64 at, qint64 limit)
{
    if (at < 0 || at + 20 > limit || limit > b.size())
        return std::nullopt;
    AtomView a;
    a.offset = at;
    a.size = U32(b, at);
    a.type = U32(b, at + 4);
    a.id = qint32(U32(b, at + 8));
    a.childCount = int((quint8(b[at + 14]) << 8) | quint8(b[at + 15]));
    if (a.size < 20 || a.end() > limit)
        return std::nullopt;
    return a;
}

std::optional<AtomView> RootAtom(const QByteArray &b)
{
    const bool header = b.size() >= 32 && std::all_of(b.constBegin(), b.constBegin() + 10, [](char c) { return c == 0; });
    auto root = AtomAt(b, header ? 12 : 0, b.size());
    if (!root || root->type != FourCC("sean"))
        return std::nullopt;
    return root;
}

std::vector<AtomView> Children(const QByteArray &b, const AtomView &parent)
{
    std::vector<AtomView> out;
    qint64 pos = parent.offset + 20;
    for (int i = 0; i < parent.childCount; ++i) {
        auto a = AtomAt(b, pos, parent.end());
        if (!a)
            break;
        out.push_back(*a);
        pos = a->end();
    }
    return out;
}

QByteArray LeafData(const QByteArray &b, const AtomView &a)
{
    return a.childCount ? QByteArray() : b.mid(a.offset + 20, a.size - 20);
}

// The effect code named by an effect sample (its first 'what' atom), 0 when none.
quint32 EffectCodeOf(const QByteArray &sample)
{
    const auto root = RootAtom(sample);
    if (!root)
        return 0;
    for (const AtomView &a : Children(sample, *root))
        if (a.type == FourCC("what")) {
            const QByteArray d = LeafData(sample, a);
            return d.size() == 4 ? U32(d, 0) : 0;
        }
    return 0;
}

// Source names by track-reference index, from an effect media's input map.
std::map<qint32, quint32> InputNames(const QByteArray &map)
{
    std::map<qint32, quint32> names;
    const auto root = RootAtom(map);
    if (!root)
        return names;
    for (const AtomView &in : Children(map, *root)) {
        if (in.type != 0x696E) // 'in'
            continue;
        for (const AtomView &c : Children(map, in))
            if (c.type == FourCC("dtst")) {
                const QByteArray d = LeafData(map, c);
                if (d.size() == 4)
                    names[in.id] = U32(d, 0);
            }
    }
    return names;
}

// --- reading the time line ---

constexpr TimeValue kForever = std::numeric_limits<TimeValue>::max() / 4;

struct Content {
    enum Kind { None, Picture, Effect } kind = None;
    PictureRef picture;
    quint32 effect = 0;
    TimeValue editStart = 0, editDuration = 0; // the effect's edit
    TimeValue until = kForever;                // track time at which this content ends
};

class TimelineReader {
public:
    explicit TimelineReader(const Movie &movie) : m_movie(movie) {}

    bool isEffectTrack(const Track &t) const
    {
        auto it = t.references.find(SourceTrackReference);
        return it != t.references.end() && !it->second.empty();
    }

    // What the track shows at time t.
    int contentAt(const Track &track, TimeValue t, Content *out)
    {
        *out = Content();
        const Media *media = track.media.get();
        if (!media || t < 0)
            return kNoErr;
        const std::vector<TrackSegment> segs = segmentsOf(track);
        for (const TrackSegment &s : segs) {
            if (t < s.trackStart || t >= s.trackStart + s.trackDuration)
                continue;
            out->until = s.trackStart + s.trackDuration;
            if (s.mediaTime < 0 || s.trackDuration <= 0)
                return kNoErr;
            const TimeValue mt = s.mediaTime + TimeValue((__int128(t - s.trackStart) * s.mediaDuration) / s.trackDuration);
            TimeValue sampleStart = 0;
            const long idx = media->sampleIndexAt(mt, &sampleStart);
            if (idx < 0)
                return kNoErr;
            const Sample &sample = media->samples[size_t(idx)];
            // The sample ends, on the track's time line, where its media time runs out.
            if (s.mediaDuration > 0) {
                const __int128 rel = __int128(sampleStart + sample.duration - s.mediaTime) * s.trackDuration;
                const TimeValue end = s.trackStart + TimeValue((rel + s.mediaDuration - 1) / s.mediaDuration);
                if (end > t)
                    out->until = std::min(out->until, end);
            }
            if (sample.descriptionIndex < 1 || sample.descriptionIndex > media->descriptions.size())
                return kInvalidMovie;
            const SampleDescription &desc = media->descriptions[sample.descriptionIndex - 1];
            if (isEffectTrack(track) && !IsPictureFormat(desc.format)) {
                QByteArray data;
                if (GetMediaSampleData(*media, idx, &data) != noErr)
                    return kBadFormat;
                out->kind = Content::Effect;
                out->effect = EffectCodeOf(data);
                if (!out->effect)
                    out->effect = desc.format;
                out->editStart = s.trackStart;
                out->editDuration = s.trackDuration;
                return kNoErr;
            }
            if (sample.inMemory || desc.dataRefIndex < 1 || desc.dataRefIndex > media->dataRefs.size())
                return kBadFormat;
            const DataRef &ref = media->dataRefs[desc.dataRefIndex - 1];
            out->kind = Content::Picture;
            out->picture.path = ref.kind == DataRef::Kind::Alias ? ref.path : m_movie.filePath;
            if (out->picture.path.isEmpty())
                return kFileNotFound;
            const QFileInfo fi(out->picture.path);
            if (!fi.isFile())
                return kFileNotFound;
            if (!(sample.offset == 0 && (sample.size == 0 || qint64(sample.size) == fi.size()))) {
                out->picture.offset = sample.offset;
                out->picture.size = sample.size;
            }
            return kNoErr;
        }
        return kNoErr;
    }

    static bool IsPictureFormat(OSType f)
    {
        switch (f) {
        case FourCC("jpeg"): case FourCC("png "): case FourCC("gif "): case FourCC("tiff"):
        case FourCC("bmp "): case FourCC("raw "): case FourCC("PNTG"):
            return true;
        default:
            return false;
        }
    }

    // The track feeding an effect track under a source name ("srca"/"srcb").
    const Track *source(const Track &effectTrack, quint32 name, int fallbackIndex) const
    {
        auto it = effectTrack.references.find(SourceTrackReference);
        if (it == effectTrack.references.end())
            return nullptr;
        const std::vector<std::uint32_t> &ids = it->second;
        if (effectTrack.media) {
            for (const auto &[index, n] : InputNames(effectTrack.media->inputMap))
                if (n == name && index >= 1 && size_t(index) <= ids.size())
                    return m_movie.trackById(ids[size_t(index - 1)]);
        }
        return size_t(fallbackIndex) < ids.size() ? m_movie.trackById(ids[size_t(fallbackIndex)]) : nullptr;
    }

    // A source track's picture at time t (a null reference shows black).
    int sourcePicture(const Track *track, TimeValue t, PictureRef *out)
    {
        *out = PictureRef();
        if (!track)
            return kNoErr;
        Content c;
        const int r = contentAt(*track, t, &c);
        if (r == kNoErr && c.kind == Content::Picture)
            *out = c.picture;
        return r;
    }

private:
    const std::vector<TrackSegment> &segmentsOf(const Track &track)
    {
        auto it = m_segments.find(&track);
        if (it == m_segments.end())
            it = m_segments.emplace(&track, track.segments()).first;
        return it->second;
    }

    const Movie &m_movie;
    std::map<const Track *, std::vector<TrackSegment>> m_segments;
};

bool IsVisual(const Track &t)
{
    return t.enabled && t.media && t.media->kind == VideoMediaType;
}

QSize MovieSize(const std::vector<const Track *> &drawn)
{
    int w = 0, h = 0;
    for (const Track *t : drawn) {
        w = std::max(w, int(FixRound(t->width)));
        h = std::max(h, int(FixRound(t->height)));
    }
    return QSize(w, h);
}

} // namespace

int PlanMovie(const Movie &movie, MoviePlan *plan)
{
    if (!plan)
        return kParamErr;
    *plan = MoviePlan();
    plan->timeScale = movie.timeScale > 0 ? movie.timeScale : 600;
    const TimeValue total = movie.duration();
    if (total <= 0)
        return kInvalidMovie;

    TimelineReader reader(movie);
    std::set<std::uint32_t> sources;
    for (const auto &t : movie.tracks())
        if (IsVisual(*t) && reader.isEffectTrack(*t))
            for (std::uint32_t id : t->references.at(SourceTrackReference))
                sources.insert(id);
    std::vector<const Track *> drawn;
    for (const auto &t : movie.tracks())
        if (IsVisual(*t) && !sources.count(t->id))
            drawn.push_back(t.get());
    std::stable_sort(drawn.begin(), drawn.end(), [](const Track *a, const Track *b) { return a->layer < b->layer; });

    // Every time at which some drawn track changes what it shows.
    std::set<TimeValue> cuts{total};
    for (const Track *t : drawn)
        for (const TrackSegment &s : t->segments())
            cuts.insert(s.trackStart), cuts.insert(s.trackStart + s.trackDuration);

    const TimeValue step = std::max<TimeValue>(1, std::llround(plan->timeScale / 30.0));
    auto pushFrame = [plan](PlannedFrame f) {
        if (!plan->frames.empty()) {
            PlannedFrame &last = plan->frames.back();
            if (last.kind == f.kind && f.kind != PlannedFrame::Transition && last.a == f.a) {
                last.duration += f.duration; // a still stays one sample however it is cut
                return;
            }
        }
        plan->frames.push_back(std::move(f));
    };

    TimeValue t = 0;
    while (t < total) {
        Content shown;
        const Track *shownBy = nullptr;
        for (const Track *track : drawn) {
            Content c;
            const int r = reader.contentAt(*track, t, &c);
            if (r != kNoErr)
                return r;
            if (c.kind != Content::None) {
                shown = c;
                shownBy = track;
                break;
            }
        }
        TimeValue until = std::min(shown.until, total);
        auto cut = cuts.upper_bound(t);
        if (cut != cuts.end())
            until = std::min(until, *cut);
        if (until <= t)
            until = t + 1;

        if (shown.kind == Content::Effect) {
            const Track *a = reader.source(*shownBy, FourCC("srca"), 0);
            const Track *b = reader.source(*shownBy, FourCC("srcb"), 1);
            TimeValue ft = t;
            while (ft < until) {
                // Frames sit on a 30-per-second grid that starts with the edit.
                const TimeValue k = (ft - shown.editStart) / step + 1;
                const TimeValue next = std::min(until, shown.editStart + k * step);
                PlannedFrame f;
                f.kind = PlannedFrame::Transition;
                f.effect = shown.effect;
                f.duration = next - ft;
                f.progress = shown.editDuration > 0 ? double(ft - shown.editStart) / double(shown.editDuration) : 0.0;
                int r = reader.sourcePicture(a, ft, &f.a);
                if (r == kNoErr)
                    r = reader.sourcePicture(b, ft, &f.b);
                if (r != kNoErr)
                    return r;
                pushFrame(f);
                ft = next;
            }
        } else {
            PlannedFrame f;
            f.kind = shown.kind == Content::Picture ? PlannedFrame::Still : PlannedFrame::Black;
            f.a = shown.picture;
            f.duration = until - t;
            pushFrame(f);
        }
        t = until;
    }

    plan->size = MovieSize(drawn);
    if (plan->size.isEmpty()) {
        // Tracks without dimensions: the size of the first picture.
        for (const PlannedFrame &f : plan->frames) {
            if (f.a.isNull())
                continue;
            QSize size;
            if (f.a.size < 0 && PictureFileAdmitted(f.a.path, &size))
                plan->size = size;
            break;
        }
        if (plan->size.isEmpty())
            return kInvalidMovie;
    }

    // Sound: every enabled sound track, each edit playing its stretch of its file.
    // A sound sample stands for a packet of its file; the stretch is found by the
    // time that packet plays at in a decode of the file from its start.
    const double scale = plan->timeScale;
    std::map<QString, ffimport::SoundIndex> indexes; // each file read once per movie
    for (const auto &t : movie.tracks()) {
        if (!t->enabled || !t->media || t->media->kind != SoundMediaType || t->media->timeScale <= 0)
            continue;
        const Media &m = *t->media;
        for (const TrackSegment &s : t->segments()) {
            if (s.mediaTime < 0 || s.trackDuration <= 0 || s.trackStart >= total)
                continue;
            TimeValue sampleStart = 0;
            const long idx = m.sampleIndexAt(s.mediaTime, &sampleStart);
            const Sample *sample = idx >= 0 ? &m.samples[size_t(idx)] : nullptr;
            if (!sample || sample->descriptionIndex < 1 || sample->descriptionIndex > m.descriptions.size())
                return kInvalidMovie;
            const SampleDescription &desc = m.descriptions[sample->descriptionIndex - 1];
            if (desc.dataRefIndex < 1 || desc.dataRefIndex > m.dataRefs.size())
                return kInvalidMovie;
            const DataRef &ref = m.dataRefs[desc.dataRefIndex - 1];
            AudioSegment seg;
            seg.path = ref.kind == DataRef::Kind::Alias ? ref.path : movie.filePath;
            if (seg.path.isEmpty())
                return kFileNotFound;
            seg.movieStart = s.trackStart / scale;
            seg.duration = std::min(s.trackDuration, total - s.trackStart) / scale;
            auto found = indexes.find(seg.path);
            if (found == indexes.end())
                found = indexes.emplace(seg.path, ffimport::indexSound(seg.path)).first;
            const ffimport::SoundIndex &index = found->second;
            const double after = double(s.mediaTime - sampleStart) / m.timeScale;
            double packetTime = 0;
            if (index.timeAt(sample->offset, &packetTime)) {
                // Stretches start on the media's grid of time units counted from the
                // start of the file's sound (a row's Start); the sample times the
                // media keeps are rounded to that grid, so the nearest point of it is
                // the stretch's own start, to the sample.
                const double fromSound = std::round((packetTime + after - index.soundStart) * m.timeScale);
                seg.from = index.soundStart + fromSound / m.timeScale;
            } else if (!index.empty()) {
                continue; // the file has changed and no longer holds the stretch: silence
            }
            // A file that no longer reads as sound keeps its stretch, which is then
            // silent, or reported when the file has gone.
            plan->sound.push_back(seg);
        }
    }
    return kNoErr;
}

int FlattenMovie(const Movie &movie, const QString &destination, const RenderOptions &options)
{
    MoviePlan plan;
    const int r = PlanMovie(movie, &plan);
    if (r != kNoErr)
        return r;
    return RenderMoviePlan(plan, destination, options);
}

namespace kit {

int SaveKit(Movie *movie, const QString &path, bool Flatten, bool FlattenActiveTracksOnly)
{
    Q_UNUSED(FlattenActiveTracksOnly); // disabled tracks never show in a rendered movie
    if (!movie || path.isEmpty())
        return kParamErr;
    if (Flatten)
        return FlattenMovie(movie->model(), path);
    return WriteMovieFile(&movie->model(), path);
}

} // namespace kit
} // namespace media
