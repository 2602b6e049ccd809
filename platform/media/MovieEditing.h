#pragma once
// Editing a movie with the movie toolbox's timing rules. Each operation checks its
// arguments and returns a result code (or nullptr / 0 where the toolbox gives a value);
// nothing here throws.
//
// Timing rules:
// - A movie's tracks count time in the movie's time scale; SetMovieTimeScale
//   re-expresses every edit (rounded to the nearest unit; a positive duration never
//   becomes 0).
// - Inserting into a track at a time past its end first pads with an empty edit up to
//   that time; inserting inside its content splits the edit there and shifts
//   everything after it later by the inserted length.
// - Inserting a segment of a track of another media copies the media's sample
//   references (not the bytes) into the destination media; the destination keeps
//   referring to the source's files.
// - Durations must be positive: a zero or negative duration gives paramErr.

#include "platform/media/Movie.h"

namespace media {

// --- movie ---
MoviePtr NewMovie(TimeScale timeScale = 600);
TimeScale GetMovieTimeScale(const Movie *movie);
void SetMovieTimeScale(Movie *movie, TimeScale timeScale);
TimeValue GetMovieDuration(const Movie *movie);
long GetMovieTrackCount(const Movie *movie);
Track *GetMovieIndTrack(const Movie *movie, long index);
// The index-th (1-based) track that matches a media type (flags movieTrackMediaType) or
// a characteristic (movieTrackCharacteristic: 'vsnd'/'eyes' video, 'ears' sound),
// enabled tracks only with movieTrackEnabledOnly; nullptr when there is none.
Track *GetMovieIndTrackType(const Movie *movie, long index, OSType typeOrCharacteristic, long flags);

// --- tracks ---
// A new track of the given size (16.16) and volume (8.8), enabled, without media.
Track *NewMovieTrack(Movie *movie, Fixed width, Fixed height, std::int16_t volume);
void DisposeMovieTrack(Track *track);
TimeValue GetTrackDuration(const Track *track);
void GetTrackDimensions(const Track *track, Fixed *width, Fixed *height);
void SetTrackDimensions(Track *track, Fixed width, Fixed height);
bool GetTrackEnabled(const Track *track);
void SetTrackEnabled(Track *track, bool enabled);
Movie *GetTrackMovie(const Track *track);

// Stretches or shrinks the stretch [startTime, startTime + oldDuration) of a track to
// newDuration (edits inside get their durations and rates scaled; later content moves).
OSErr ScaleTrackSegment(Track *track, TimeValue startTime, TimeValue oldDuration, TimeValue newDuration);

// Copies [srcIn, srcIn + srcDuration) of the source track (which may belong to another
// movie) into the destination track at dstIn. A source range that runs past the end
// of the source track is clipped to that end.
OSErr InsertTrackSegment(const Track *srcTrack, Track *dstTrack, TimeValue srcIn,
                         TimeValue srcDuration, TimeValue dstIn);

// Inserts an empty stretch of track time (later content moves).
OSErr InsertEmptyTrackSegment(Track *track, TimeValue dstIn, TimeValue duration);

// Removes [startTime, startTime + duration) from the track (later content moves earlier).
OSErr DeleteTrackSegment(Track *track, TimeValue startTime, TimeValue duration);

// Places [mediaTime, mediaTime + mediaDuration) of the track's own media into the
// track at trackStart (-1: at the end) at a rate (16.16; 1.0 = real time); the track
// time it takes is the media duration, in movie units, divided by the rate.
OSErr InsertMediaIntoTrack(Track *track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed mediaRate);

// Track references: adds a reference of refType from track to refTrack (both in one
// movie) and gives its 1-based index among the references of that type.
OSErr AddTrackReference(Track *track, const Track *refTrack, OSType refType, long *addedIndex);
Track *GetTrackReference(const Track *track, OSType refType, long index);
long GetTrackReferenceCount(const Track *track, OSType refType);

// --- media ---
// Gives the track a new, empty media of a kind ('vide' or 'soun') and time scale;
// nullptr when the track already has media or the arguments are invalid. Data
// references are added as samples need them (the movie's own file for AddMediaSample,
// the source's files for InsertTrackSegment); an alias given here is added at once.
Media *NewTrackMedia(Track *track, OSType mediaType, TimeScale timeScale, const DataRef &dataRef = DataRef::self());
Media *GetTrackMedia(const Track *track);
TimeValue GetMediaDuration(const Media *media);
TimeScale GetMediaTimeScale(const Media *media);
// Sets / reads the effect input map (the bytes of an atom container).
OSErr SetMediaInputMap(Media *media, const QByteArray &inputMap);
QByteArray GetMediaInputMap(const Media *media);

OSErr BeginMediaEdits(Media *media);
OSErr EndMediaEdits(Media *media);

// Adds numberOfSamples samples that share the bytes given (data holds them back to
// back, size / numberOfSamples each) at the end of the media, each durationPerSample
// long. The bytes are kept until the movie is written into its file. sampleTime gets
// the media time of the first added sample. Needs BeginMediaEdits first.
// sampleFlags: mediaSampleNotSync marks samples that are no sync samples.
enum : std::int16_t { mediaSampleNotSync = 1 };
OSErr AddMediaSample(Media *media, const QByteArray &data, TimeValue durationPerSample,
                     const SampleDescription &description, long numberOfSamples,
                     std::int16_t sampleFlags, TimeValue *sampleTime);

// Adds a sample whose bytes stay in the file of a data reference (offset, size).
OSErr AddMediaSampleReference(Media *media, std::int64_t dataOffset, std::uint32_t size,
                              TimeValue duration, const SampleDescription &description,
                              std::int16_t sampleFlags, TimeValue *sampleTime);

// Adds a data reference to the media (or finds an equal one) and gives its 1-based index.
OSErr AddMediaDataRef(Media *media, const DataRef &dataRef, std::uint16_t *index);

// The image description of an effect: format = the effect code, 'appl' no vendor yet,
// normal quality, no size; the caller sets vendor, qualities and size.
OSErr MakeImageDescriptionForEffect(OSType effectType, SampleDescription *description);

} // namespace media
