#pragma once
// Inside the engine: edit-list arithmetic shared by the editing operations.
// An edit list is a sequence of edits laid end to end from track time 0.

#include "platform/media/Movie.h"

#include <vector>

namespace media::editlist {

// The two time scales an edit list lives between.
struct Timing {
    TimeScale movieScale = 600;
    TimeScale mediaScale = 600;
};
Timing timingOf(const Track &track);

// Track units that mediaDuration media units take at a rate (rounded, at least 1).
TimeValue trackUnitsFor(const Timing &timing, TimeValue mediaDuration, Fixed rate);
// Media units that trackDuration track units cover at a rate (rounded down).
TimeValue mediaUnitsFloor(const Timing &timing, TimeValue trackDuration, Fixed rate);
// The same, rounded to the nearest, at least 1.
TimeValue mediaUnitsFor(const Timing &timing, TimeValue trackDuration, Fixed rate);

// Makes sure an edit starts at time t (0 <= t <= duration) and returns its index
// (edits.size() when t is the end).
size_t splitAt(std::vector<Edit> &edits, const Timing &timing, TimeValue t);

// Inserts edits at time `at`: past the end the track is first padded with an empty
// edit; inside, the edit there is split and later edits move by the inserted length.
void insert(std::vector<Edit> &edits, const Timing &timing, TimeValue at, const std::vector<Edit> &pieces);

// Removes [start, start + duration) (clipped to the end).
void remove(std::vector<Edit> &edits, const Timing &timing, TimeValue start, TimeValue duration);

// Scales [start, start + oldDuration) to newDuration; each edit keeps the media it
// shows (its rate changes).
OSErr scale(std::vector<Edit> &edits, const Timing &timing, TimeValue start, TimeValue oldDuration,
            TimeValue newDuration);

// The edits of [start, start + duration) of a track (split at both ends).
std::vector<Edit> extract(const Track &track, TimeValue start, TimeValue duration);

// Re-expresses edit durations in another movie time scale: boundaries rounded to the
// nearest unit, every positive duration at least one unit.
void rescale(std::vector<Edit> &edits, TimeScale from, TimeScale to);

// Copies the samples the (non-empty) pieces show from the source track's media into
// the destination's media, by reference, and points the pieces' media times at the
// copies.
OSErr importMedia(const Track &src, Track &dst, std::vector<Edit> &pieces);

} // namespace media::editlist
