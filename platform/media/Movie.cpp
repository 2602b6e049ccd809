/*
 * Computes the movie model's derived timing and lookups. Sample times come from summing sample
 * durations from the start of a media, a track's edits are laid end to end on the movie time line
 * and converted to media spans, and a movie's duration is its longest track. The movie owns its
 * tracks through unique pointers; they are indexed from 1 by position and identified by ids handed
 * out by addTrack. GetMediaSampleData fetches one sample's bytes from memory or from the file
 * named by its description's data reference. CompareMovies walks two models in the same order and
 * reports the first difference as text.
 */
#include "platform/media/Movie.h"

#include <QFile>
#include <algorithm>

namespace media {

// --- Media ---

TimeValue Media::duration() const
{
    TimeValue total = 0;
    for (const Sample &s : samples)
        total += s.duration;
    return total;
}

TimeValue Media::sampleTime(long index) const
{
    TimeValue t = 0;
    // The sum stops at the sample count, so an index past the end gives the media's full duration,
    // and a negative index gives 0.
    for (long i = 0; i < index && i < long(samples.size()); ++i)
        t += samples[size_t(i)].duration;
    return t;
}

long Media::sampleIndexAt(TimeValue mediaTime, TimeValue *sampleStart) const
{
    if (mediaTime < 0)
        return -1;
    TimeValue t = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const TimeValue d = samples[i].duration;
        // Each sample covers the span from t up to, but not including, t + d. Example: durations
        // 10 and 10 with time 15 give index 1 with start 10. A sample of zero duration is never
        // matched.
        if (mediaTime < t + d) {
            if (sampleStart)
                *sampleStart = t;
            return long(i);
        }
        t += d;
    }
    // Times at or past the media's duration end up here.
    return -1;
}

// --- Track ---

std::vector<TrackSegment> Track::segments() const
{
    std::vector<TrackSegment> result;
    result.reserve(edits.size());
    // Without an owning movie, a movie scale of 600 is assumed. Without media, the media scale
    // equals the movie scale, so the conversion only applies the rate.
    const TimeScale movieScale = owner ? owner->timeScale : 600;
    const TimeScale mediaScale = media ? media->timeScale : movieScale;
    TimeValue start = 0;
    for (const Edit &e : edits) {
        TrackSegment s;
        s.trackStart = start;
        s.trackDuration = e.trackDuration;
        s.mediaTime = e.mediaTime;
        s.rate = e.rate;
        if (!e.isEmpty()) {
            // track units -> media units, times the rate
            const __int128 num = static_cast<__int128>(e.trackDuration) * mediaScale * e.rate;
            const __int128 den = static_cast<__int128>(movieScale) * 65536;
            s.mediaDuration = TimeValue((num + den / 2) / den);
            // A non-empty edit covers at least one media unit even when rounding gives 0.
            if (s.mediaDuration <= 0)
                s.mediaDuration = 1;
        }
        result.push_back(s);
        // Empty edits still advance the time line, so later segments start after them.
        start += e.trackDuration;
    }
    return result;
}

TimeValue Track::duration() const
{
    TimeValue total = 0;
    for (const Edit &e : edits)
        total += e.trackDuration;
    return total;
}

// --- Movie ---

Track *Movie::track(long index) const
{
    // Indices are 1-based: index 1 is trackList's first element.
    if (index < 1 || index > long(trackList.size()))
        return nullptr;
    return trackList[size_t(index - 1)].get();
}

Track *Movie::trackById(std::uint32_t id) const
{
    for (const auto &t : trackList)
        if (t->id == id)
            return t.get();
    return nullptr;
}

Track *Movie::addTrack()
{
    auto track = std::make_unique<Track>();
    // Ids come from a counter that only grows, so addTrack never hands out a removed track's id
    // again.
    track->id = nextId++;
    track->owner = this;
    trackList.push_back(std::move(track));
    return trackList.back().get();
}

void Movie::removeTrack(Track *track)
{
    // A track owned by another movie is ignored, so its id cannot clear references in this movie.
    if (!track || track->owner != this)
        return;
    const std::uint32_t id = track->id;
    trackList.erase(std::remove_if(trackList.begin(), trackList.end(),
                                   [track](const std::unique_ptr<Track> &t) { return t.get() == track; }),
                    trackList.end());
    // References to the removed track become id 0 rather than being erased, so the 1-based
    // reference indices of the other entries keep their positions.
    for (const auto &t : trackList)
        for (auto &entry : t->references)
            std::replace(entry.second.begin(), entry.second.end(), id, 0u);
}

TimeValue Movie::duration() const
{
    TimeValue longest = 0;
    for (const auto &t : trackList)
        longest = std::max(longest, t->duration());
    return longest;
}

// --- sample bytes ---

OSErr GetMediaSampleData(const Media &media, long sampleIndex, QByteArray *data)
{
    // The sample index here is 0-based, unlike the 1-based track and description indices.
    if (!data || sampleIndex < 0 || sampleIndex >= long(media.samples.size()))
        return paramErr;
    const Sample &s = media.samples[size_t(sampleIndex)];
    if (s.inMemory) {
        // Memory samples are range-checked against memoryData and copied out without opening any
        // file.
        if (s.offset < 0 || s.offset + qint64(s.size) > media.memoryData.size())
            return invalidSampleTable;
        *data = media.memoryData.mid(qsizetype(s.offset), qsizetype(s.size));
        return noErr;
    }
    // File samples are reached through two 1-based hops, sample to description to data reference,
    // and a bad index at either hop gives its own error.
    if (s.descriptionIndex < 1 || s.descriptionIndex > media.descriptions.size())
        return invalidSampleDescIndex;
    const SampleDescription &d = media.descriptions[s.descriptionIndex - 1];
    if (d.dataRefIndex < 1 || d.dataRefIndex > media.dataRefs.size())
        return badDataRefIndex;
    const QString path = media.dataRefs[d.dataRefIndex - 1].path;
    if (path.isEmpty())
        return couldNotResolveDataRef;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? ioErr : fnfErr;
    if (s.offset < 0 || s.offset + qint64(s.size) > file.size())
        return eofErr;
    if (!file.seek(s.offset))
        return ioErr;
    QByteArray bytes = file.read(qint64(s.size));
    // A read shorter than the sample, for example from a file that shrank after the size check,
    // reports eofErr.
    if (bytes.size() != qsizetype(s.size))
        return eofErr;
    *data = std::move(bytes);
    return noErr;
}

// --- comparison ---

namespace {

// Returns the caller's track label followed by the first differing field, or an empty text when
// the two media match.
QString compareMedia(const Media &a, const Media &b, const QString &where)
{
    if (a.kind != b.kind)
        return where + QStringLiteral(": media kind");
    if (a.timeScale != b.timeScale)
        return where + QStringLiteral(": media time scale %1 / %2").arg(a.timeScale).arg(b.timeScale);
    if (a.dataRefs.size() != b.dataRefs.size())
        return where + QStringLiteral(": data reference count");
    for (size_t i = 0; i < a.dataRefs.size(); ++i)
        if (!(a.dataRefs[i] == b.dataRefs[i]))
            return where + QStringLiteral(": data reference %1").arg(i + 1);
    if (a.descriptions != b.descriptions)
        return where + QStringLiteral(": sample descriptions");
    if (a.inputMap != b.inputMap)
        return where + QStringLiteral(": input map");
    if (a.samples.size() != b.samples.size())
        return where + QStringLiteral(": sample count %1 / %2").arg(a.samples.size()).arg(b.samples.size());
    for (size_t i = 0; i < a.samples.size(); ++i) {
        const Sample &x = a.samples[i];
        const Sample &y = b.samples[i];
        if (x.size != y.size || x.duration != y.duration || x.compositionOffset != y.compositionOffset
            || x.descriptionIndex != y.descriptionIndex || x.sync != y.sync)
            return where + QStringLiteral(": sample %1").arg(i + 1);
        const DataRef &ra = a.dataRefs[a.descriptions[x.descriptionIndex - 1].dataRefIndex - 1];
        // Alias references were already checked equal by path, so only offsets are compared for
        // them. For the movie's own data, the bytes are fetched from each side, so a sample still
        // in memory and the same bytes on disk compare equal.
        if (ra.kind == DataRef::Kind::Alias) {
            if (x.offset != y.offset)
                return where + QStringLiteral(": sample %1 offset").arg(i + 1);
        } else {
            QByteArray bx, by;
            const OSErr ex = GetMediaSampleData(a, long(i), &bx);
            const OSErr ey = GetMediaSampleData(b, long(i), &by);
            // The error codes must match as well, so two samples that fail to read in the same way
            // count as equal.
            if (ex != ey || bx != by)
                return where + QStringLiteral(": sample %1 bytes").arg(i + 1);
        }
    }
    return {};
}

} // namespace

QString CompareMovies(const Movie &a, const Movie &b)
{
    if (a.timeScale != b.timeScale)
        return QStringLiteral("movie time scale %1 / %2").arg(a.timeScale).arg(b.timeScale);
    if (a.trackCount() != b.trackCount())
        return QStringLiteral("track count %1 / %2").arg(a.trackCount()).arg(b.trackCount());
    for (int i = 1; i <= a.trackCount(); ++i) {
        // Both lookups stay in range because the track counts were checked equal above and i runs
        // from 1 to that count.
        const Track &x = *a.track(i);
        const Track &y = *b.track(i);
        const QString where = QStringLiteral("track %1").arg(i);
        if (x.id != y.id || x.kind != y.kind || x.enabled != y.enabled || x.width != y.width
            || x.height != y.height || x.volume != y.volume || x.layer != y.layer
            || x.alternateGroup != y.alternateGroup)
            return where + QStringLiteral(": header");
        if (x.edits != y.edits)
            return where + QStringLiteral(": edit list");
        if (x.references != y.references)
            return where + QStringLiteral(": references");
        // Media is compared only when both tracks have it.
        if (bool(x.media) != bool(y.media))
            return where + QStringLiteral(": media presence");
        if (x.media) {
            const QString diff = compareMedia(*x.media, *y.media, where);
            if (!diff.isEmpty())
                return diff;
        }
    }
    return {};
}

} // namespace media
