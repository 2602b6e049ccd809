#include "platform/media/MovieEditing.h"

namespace media {

MoviePtr NewMovie(TimeScale timeScale) { return {}; }
TimeScale GetMovieTimeScale(const Movie *movie) { return {}; }
void SetMovieTimeScale(Movie *movie, TimeScale timeScale) {  }
TimeValue GetMovieDuration(const Movie *movie) { return {}; }
long GetMovieTrackCount(const Movie *movie) { return {}; }
Track *GetMovieIndTrack(const Movie *movie, long index) { return {}; }
Track *GetMovieIndTrackType(const Movie *movie, long index, OSType typeOrCharacteristic, long flags) { return {}; }
Track *NewMovieTrack(Movie *movie, Fixed width, Fixed height, std::int16_t volume) { return {}; }
void DisposeMovieTrack(Track *track) {  }
TimeValue GetTrackDuration(const Track *track) { return {}; }
void GetTrackDimensions(const Track *track, Fixed *width, Fixed *height) {  }
void SetTrackDimensions(Track *track, Fixed width, Fixed height) {  }
bool GetTrackEnabled(const Track *track) { return {}; }
void SetTrackEnabled(Track *track, bool enabled) {  }
Movie *GetTrackMovie(const Track *track) { return {}; }
OSErr ScaleTrackSegment(Track *track, TimeValue startTime, TimeValue oldDuration, TimeValue newDuration) { return unimpErr; }
OSErr InsertTrackSegment(const Track *srcTrack, Track *dstTrack, TimeValue srcIn, TimeValue srcDuration, TimeValue dstIn) { return unimpErr; }
OSErr InsertEmptyTrackSegment(Track *track, TimeValue dstIn, TimeValue duration) { return unimpErr; }
OSErr DeleteTrackSegment(Track *track, TimeValue startTime, TimeValue duration) { return unimpErr; }
OSErr InsertMediaIntoTrack(Track *track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration, Fixed mediaRate) { return unimpErr; }
OSErr AddTrackReference(Track *track, const Track *refTrack, OSType refType, long *addedIndex) { return unimpErr; }
Track *GetTrackReference(const Track *track, OSType refType, long index) { return {}; }
long GetTrackReferenceCount(const Track *track, OSType refType) { return {}; }
Media *NewTrackMedia(Track *track, OSType mediaType, TimeScale timeScale, const DataRef &dataRef) { return {}; }
Media *GetTrackMedia(const Track *track) { return {}; }
TimeValue GetMediaDuration(const Media *media) { return {}; }
TimeScale GetMediaTimeScale(const Media *media) { return {}; }
OSErr SetMediaInputMap(Media *media, const QByteArray &inputMap) { return unimpErr; }
QByteArray GetMediaInputMap(const Media *media) { return {}; }
OSErr BeginMediaEdits(Media *media) { return unimpErr; }
OSErr EndMediaEdits(Media *media) { return unimpErr; }
OSErr AddMediaSample(Media *media, const QByteArray &data, TimeValue durationPerSample, const SampleDescription &description, long numberOfSamples, std::int16_t sampleFlags, TimeValue *sampleTime) { return unimpErr; }
OSErr AddMediaSampleReference(Media *media, std::int64_t dataOffset, std::uint32_t size, TimeValue duration, const SampleDescription &description, std::int16_t sampleFlags, TimeValue *sampleTime) { return unimpErr; }
OSErr AddMediaDataRef(Media *media, const DataRef &dataRef, std::uint16_t *index) { return unimpErr; }
OSErr MakeImageDescriptionForEffect(OSType effectType, SampleDescription *description) { return unimpErr; }

} // namespace media
