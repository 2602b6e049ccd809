/*
 * Edits a track's edit list, in which each edit maps a stretch of track time either to nothing
 * (padding) or to media at a 16.16 rate. The helpers convert between track and media units using
 * 128-bit products with rounded or floored division. splitAt is the core step: insert, remove,
 * scale and extract each split the list at their boundaries first, so they only add, drop or
 * resize whole edits. scale and rescale round cumulative boundaries rather than each length, so
 * the total lands on its target. importMedia copies the samples that pieces point at into the
 * destination media and repoints the pieces there.
 */
#include "platform/media/EditList.h"

#include "platform/media/MovieEditing.h"

#include <algorithm>
#include <map>

namespace media::editlist {
namespace {

using Wide = __int128;

// Rounds half away from zero after moving the sign onto the numerator: 7/2 gives 4, -7/2 gives -4,
// and 7/-2 gives -4.
TimeValue divRound(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Wide q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    return TimeValue(q);
}

// Rounds toward negative infinity, whereas C++ division truncates toward zero: -7/2 gives -4 and
// 7/2 gives 3.
TimeValue divFloor(Wide num, Wide den)
{
    Wide q = num / den;
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --q;
    return TimeValue(q);
}

TimeValue totalOf(const std::vector<Edit> &edits)
{
    TimeValue total = 0;
    for (const Edit &e : edits)
        total += e.trackDuration;
    return total;
}

// Joins neighbouring empty edits (padding next to padding).
void mergeEmpties(std::vector<Edit> &edits)
{
    std::vector<Edit> merged;
    merged.reserve(edits.size());
    for (const Edit &e : edits) {
        // Edits of zero or negative length are dropped, so the result holds only edits that take
        // up track time.
        if (e.trackDuration <= 0)
            continue;
        if (e.isEmpty() && !merged.empty() && merged.back().isEmpty())
            merged.back().trackDuration += e.trackDuration;
        else
            merged.push_back(e);
    }
    edits.swap(merged);
}

} // namespace

// A track without a movie falls back to 600 units per second, and a track without media takes the
// movie's scale, which makes the conversion one to one.
Timing timingOf(const Track &track)
{
    Timing t;
    t.movieScale = track.movie() ? track.movie()->timeScale : 600;
    t.mediaScale = track.media ? track.media->timeScale : t.movieScale;
    return t;
}

// Gives the media length shown at a 16.16 rate, in movie units, rounded and at least one. For
// example, 1200 media units at scale 2400, shown at rate 1.0 in a 600 movie, give
// 1200*600*65536/(2400*65536) = 300. A rate of zero or less counts as 1.0.
TimeValue trackUnitsFor(const Timing &timing, TimeValue mediaDuration, Fixed rate)
{
    if (rate <= 0)
        rate = fixed1;
    const TimeValue units = divRound(Wide(mediaDuration) * timing.movieScale * 65536,
                                     Wide(timing.mediaScale) * rate);
    return std::max<TimeValue>(units, 1);
}

// The inverse of trackUnitsFor, rounded down and allowed to be zero, for offsets into an edit's
// media.
TimeValue mediaUnitsFloor(const Timing &timing, TimeValue trackDuration, Fixed rate)
{
    return divFloor(Wide(trackDuration) * timing.mediaScale * rate, Wide(timing.movieScale) * 65536);
}

// The inverse of trackUnitsFor, rounded and at least one unit, for the media length an edit shows.
TimeValue mediaUnitsFor(const Timing &timing, TimeValue trackDuration, Fixed rate)
{
    const TimeValue units = divRound(Wide(trackDuration) * timing.mediaScale * rate,
                                     Wide(timing.movieScale) * 65536);
    return std::max<TimeValue>(units, 1);
}

// Returns the index of the edit that starts at track time t, splitting the edit that straddles t
// into a head and a tail; t at or past the end gives edits.size(). With edits of 100 and 50, t =
// 130 leaves edits of 100, 30 and 20 and returns 2.
size_t splitAt(std::vector<Edit> &edits, const Timing &timing, TimeValue t)
{
    TimeValue start = 0;
    for (size_t i = 0; i < edits.size(); ++i) {
        if (t == start)
            return i;
        const Edit e = edits[i];
        if (t < start + e.trackDuration) {
            const TimeValue first = t - start;
            Edit head = e;
            head.trackDuration = first;
            Edit tail = e;
            tail.trackDuration = e.trackDuration - first;
            if (!e.isEmpty()) {
                // The tail starts inside the media the edit shows. A rate stored in 16.16
                // can overstate a long stretch (a one-unit still shown for 40000 units gets
                // 2/65536), so the offset is kept below the edit's own media length.
                const TimeValue shown = mediaUnitsFor(timing, e.trackDuration, e.rate);
                tail.mediaTime = e.mediaTime + std::min(mediaUnitsFloor(timing, first, e.rate), shown - 1);
            }
            edits[i] = head;
            edits.insert(edits.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
        start += e.trackDuration;
    }
    return edits.size();
}

void insert(std::vector<Edit> &edits, const Timing &timing, TimeValue at, const std::vector<Edit> &pieces)
{
    const TimeValue end = totalOf(edits);
    size_t index;
    // Inserting past the end first pads the gap with an edit of media time -1 at rate 1.0, so the
    // pieces land exactly at `at`.
    if (at > end) {
        edits.push_back(Edit{at - end, -1, fixed1});
        index = edits.size();
    } else {
        index = splitAt(edits, timing, at);
    }
    edits.insert(edits.begin() + std::ptrdiff_t(index), pieces.begin(), pieces.end());
    mergeEmpties(edits);
}

void remove(std::vector<Edit> &edits, const Timing &timing, TimeValue start, TimeValue duration)
{
    const TimeValue end = totalOf(edits);
    if (start >= end || duration <= 0)
        return;
    // A span running past the end is cut at the end. The second split searches the already split
    // list, whose track times are unchanged, so first stays valid.
    const TimeValue stop = std::min(end, start + duration);
    const size_t first = splitAt(edits, timing, start);
    const size_t last = splitAt(edits, timing, stop);
    edits.erase(edits.begin() + std::ptrdiff_t(first), edits.begin() + std::ptrdiff_t(last));
    // Trailing padding shows nothing: a track ends with its last content.
    while (!edits.empty() && edits.back().isEmpty())
        edits.pop_back();
    mergeEmpties(edits);
}

OSErr scale(std::vector<Edit> &edits, const Timing &timing, TimeValue start, TimeValue oldDuration,
            TimeValue newDuration)
{
    // start + oldDuration must lie within the track, so both splits fall on existing edits.
    if (start < 0 || oldDuration <= 0 || newDuration <= 0 || start + oldDuration > totalOf(edits))
        return paramErr;
    const size_t first = splitAt(edits, timing, start);
    const size_t last = splitAt(edits, timing, start + oldDuration);
    // New boundaries: the old ones scaled and rounded, each edit at least one unit.
    TimeValue oldCum = 0;
    TimeValue newPrev = 0;
    for (size_t i = first; i < last; ++i) {
        Edit &e = edits[i];
        const TimeValue oldLen = e.trackDuration;
        oldCum += oldLen;
        // Boundaries are scaled from the running total so rounding never accumulates. Edits of 100
        // and 50 scaled from 150 to 100 end at round(66.7) = 67 and at 100, giving lengths 67 and
        // 33.
        TimeValue newCum = divRound(Wide(oldCum) * newDuration, oldDuration);
        // Each edit keeps at least one unit; when there are more edits than new units, this pushes
        // the last boundary past newDuration.
        if (newCum <= newPrev)
            newCum = newPrev + 1;
        const TimeValue newLen = newCum - newPrev;
        newPrev = newCum;
        if (!e.isEmpty()) {
            // The edit keeps showing the same media: rate * old / new.
            Wide r = divRound(Wide(e.rate) * oldLen, newLen);
            if (r < 1)
                r = 1;
            if (r > 0x7FFFFFFF)
                r = 0x7FFFFFFF;
            e.rate = Fixed(r);
        }
        e.trackDuration = newLen;
    }
    return noErr;
}

std::vector<Edit> extract(const Track &track, TimeValue start, TimeValue duration)
{
    // Works on a copy, so the track's own list is never split; a span that clamps to nothing
    // returns no edits.
    std::vector<Edit> copy = track.edits;
    const Timing timing = timingOf(track);
    const TimeValue end = totalOf(copy);
    const TimeValue stop = std::min(end, start + duration);
    if (start >= stop)
        return {};
    const size_t first = splitAt(copy, timing, start);
    const size_t last = splitAt(copy, timing, stop);
    return std::vector<Edit>(copy.begin() + std::ptrdiff_t(first), copy.begin() + std::ptrdiff_t(last));
}

// Converts edit durations from one scale to another by rounding cumulative boundaries, keeping at
// least one unit for each edit that had length; non-positive or equal scales leave the list alone.
void rescale(std::vector<Edit> &edits, TimeScale from, TimeScale to)
{
    if (from <= 0 || to <= 0 || from == to)
        return;
    TimeValue oldCum = 0;
    TimeValue newPrev = 0;
    for (Edit &e : edits) {
        oldCum += e.trackDuration;
        TimeValue newCum = divRound(Wide(oldCum) * to, from);
        if (e.trackDuration > 0 && newCum <= newPrev)
            newCum = newPrev + 1;
        e.trackDuration = newCum - newPrev;
        newPrev = newCum;
    }
}

OSErr importMedia(const Track &src, Track &dst, std::vector<Edit> &pieces)
{
    const Media &from = *src.media;
    Media &to = *dst.media;
    // Without source samples, only padding can be imported.
    if (from.samples.empty()) {
        for (const Edit &e : pieces)
            if (!e.isEmpty())
                return invalidMedia;
        return noErr;
    }
    if (to.samples.empty() && to.timeScale != from.timeScale)
        to.timeScale = from.timeScale; // an empty media takes on its first source's clock
    const bool sameMovie = src.movie() == dst.movie();
    const Timing srcTiming = timingOf(src);
    const TimeValue fromDuration = from.duration();

    // Source description (and whether its sample sits in memory) -> destination description.
    std::map<std::pair<std::uint32_t, bool>, std::uint32_t> descMap;
    // Maps a source description to a destination one, cached per (description, inMemory) pair so
    // each is resolved once. An identical description already in the destination is reused instead
    // of added.
    auto mapDescription = [&](const Sample &s, std::uint32_t *out) -> OSErr {
        const auto key = std::make_pair(s.descriptionIndex, s.inMemory);
        auto found = descMap.find(key);
        if (found != descMap.end()) {
            *out = found->second;
            return noErr;
        }
        if (s.descriptionIndex < 1 || s.descriptionIndex > from.descriptions.size())
            return invalidSampleDescIndex;
        SampleDescription d = from.descriptions[s.descriptionIndex - 1];
        if (d.dataRefIndex < 1 || d.dataRefIndex > from.dataRefs.size())
            return badDataRefIndex;
        DataRef ref = from.dataRefs[d.dataRefIndex - 1];
        if (ref.kind == DataRef::Kind::Self && !s.inMemory && !sameMovie) {
            if (ref.path.isEmpty())
                return couldNotResolveDataRef;
            ref = DataRef::alias(ref.path); // the other movie's own file, referred to in place
        }
        std::uint16_t refIndex = 0;
        const OSErr err = AddMediaDataRef(&to, ref, &refIndex);
        if (err != noErr)
            return err;
        d.dataRefIndex = refIndex;
        std::uint32_t index = 0;
        for (size_t i = 0; i < to.descriptions.size() && index == 0; ++i)
            if (to.descriptions[i] == d)
                index = std::uint32_t(i + 1);
        if (index == 0) {
            to.descriptions.push_back(d);
            index = std::uint32_t(to.descriptions.size());
        }
        descMap.emplace(key, index);
        *out = index;
        return noErr;
    };

    for (Edit &piece : pieces) {
        if (piece.isEmpty())
            continue;
        // The media range the piece shows, clamped inside the source media and to at least one
        // unit, so a piece reaching past the end still copies the last sample.
        const TimeValue mediaLength = mediaUnitsFor(srcTiming, piece.trackDuration, piece.rate);
        const TimeValue begin = std::clamp<TimeValue>(piece.mediaTime, 0, fromDuration - 1);
        const TimeValue endTime = std::clamp<TimeValue>(piece.mediaTime + mediaLength, begin + 1, fromDuration);
        TimeValue firstStart = 0;
        // firstStart receives the start time of the first sample, which may begin before `begin`,
        // because whole samples are copied.
        const long first = from.sampleIndexAt(begin, &firstStart);
        const long last = from.sampleIndexAt(endTime - 1);
        if (first < 0 || last < first)
            return invalidTime;

        // Append the samples, their times converted into the destination's clock with
        // rounded boundaries so that the run keeps its length.
        const TimeValue base = to.duration();
        TimeValue srcCum = 0;
        TimeValue dstPrev = 0;
        for (long i = first; i <= last; ++i) {
            const Sample &s = from.samples[size_t(i)];
            Sample copy = s;
            const OSErr err = mapDescription(s, &copy.descriptionIndex);
            if (err != noErr)
                return err;
            if (s.inMemory) {
                // In-memory sample bytes are bounds-checked against the source buffer, then
                // appended and re-addressed to their new place in the destination's buffer.
                if (s.offset < 0 || s.offset + qint64(s.size) > from.memoryData.size())
                    return invalidSampleTable;
                copy.offset = to.memoryData.size();
                to.memoryData.append(from.memoryData.constData() + s.offset, qsizetype(s.size));
            }
            srcCum += s.duration;
            // Durations are converted from the running source total and kept at least one unit, so
            // the copied run keeps its length in the new clock.
            TimeValue dstCum = convertTime(srcCum, from.timeScale, to.timeScale);
            if (dstCum <= dstPrev)
                dstCum = dstPrev + 1;
            copy.duration = dstCum - dstPrev;
            copy.compositionOffset = std::int32_t(convertTime(s.compositionOffset, from.timeScale, to.timeScale));
            dstPrev = dstCum;
            to.samples.push_back(copy);
        }
        // Measured from the clamped start, so the piece points into the samples just copied.
        piece.mediaTime = base + convertTime(begin - firstStart, from.timeScale, to.timeScale);
        // Clamping keeps mediaTime inside the run just appended, however the conversion rounds.
        piece.mediaTime = std::clamp<TimeValue>(piece.mediaTime, base, to.duration() - 1);
    }
    return noErr;
}

} // namespace media::editlist
