/*
 * Toolbox-style calls on the movie model. Each checks its pointer arguments and ranges, returns an
 * OSErr or a null result, and then changes the model directly. Edit-list changes are handed to the
 * editlist helpers together with a timing taken from the track by editlist::timingOf.
 * AddMediaSample only works between BeginMediaEdits and EndMediaEdits; it keeps bytes in the
 * media's memory and ties them to a Self data reference. References between tracks are stored as
 * track ids, and the Movie owns the tracks.
 */
#include "platform/media/MovieEditing.h"

#include "platform/media/EditList.h"

#include <algorithm>

namespace media {

// --- movie ---

MoviePtr NewMovie(TimeScale timeScale)
{
    auto movie = std::make_unique<Movie>();
    // A non-positive scale falls back to 600, the same default the Movie type uses.
    movie->timeScale = timeScale > 0 ? timeScale : 600;
    return movie;
}

TimeScale GetMovieTimeScale(const Movie *movie)
{
    return movie ? movie->timeScale : 0;
}

void SetMovieTimeScale(Movie *movie, TimeScale timeScale)
{
    // Edit lists are in movie units, so each one is converted from the old scale to the new before
    // the new scale is stored; media scales stay as they are.
    if (!movie || timeScale <= 0 || timeScale == movie->timeScale)
        return;
    for (const auto &track : movie->tracks())
        editlist::rescale(track->edits, movie->timeScale, timeScale);
    movie->timeScale = timeScale;
}

TimeValue GetMovieDuration(const Movie *movie)
{
    return movie ? movie->duration() : 0;
}

long GetMovieTrackCount(const Movie *movie)
{
    return movie ? movie->trackCount() : 0;
}

Track *GetMovieIndTrack(const Movie *movie, long index)
{
    return movie ? movie->track(index) : nullptr;
}

namespace {

bool hasCharacteristic(const Track &track, OSType characteristic)
{
    // Characteristics depend only on the track kind: both visual characteristics match video
    // tracks, the audio one matches sound tracks, and any other code matches none.
    if (characteristic == CanSendVideoCharacteristic || characteristic == VisualMediaCharacteristic)
        return track.kind == VideoMediaType;
    if (characteristic == AudioMediaCharacteristic)
        return track.kind == SoundMediaType;
    return false;
}

} // namespace

Track *GetMovieIndTrackType(const Movie *movie, long index, OSType typeOrCharacteristic, long flags)
{
    if (!movie || index < 1)
        return nullptr;
    long found = 0;
    for (const auto &t : movie->tracks()) {
        if ((flags & movieTrackEnabledOnly) && !t->enabled)
            continue;
        // Without movieTrackCharacteristic, the code is compared with the track kind, whether or
        // not movieTrackMediaType is set.
        const bool match = (flags & movieTrackCharacteristic) ? hasCharacteristic(*t, typeOrCharacteristic)
                                                              : t->kind == typeOrCharacteristic;
        // index counts only matching tracks and is 1-based: index 2 returns the second match in
        // track order.
        if (match && ++found == index)
            return t.get();
    }
    return nullptr;
}

// --- tracks ---

Track *NewMovieTrack(Movie *movie, Fixed width, Fixed height, std::int16_t volume)
{
    if (!movie || width < 0 || height < 0)
        return nullptr;
    Track *track = movie->addTrack();
    track->width = width;
    track->height = height;
    track->volume = volume;
    return track;
}

void DisposeMovieTrack(Track *track)
{
    // A track with no owning movie is left alone.
    if (track && track->movie())
        track->movie()->removeTrack(track);
}

TimeValue GetTrackDuration(const Track *track)
{
    return track ? track->duration() : 0;
}

void GetTrackDimensions(const Track *track, Fixed *width, Fixed *height)
{
    if (width)
        *width = track ? track->width : 0;
    if (height)
        *height = track ? track->height : 0;
}

void SetTrackDimensions(Track *track, Fixed width, Fixed height)
{
    if (!track || width < 0 || height < 0)
        return;
    track->width = width;
    track->height = height;
}

bool GetTrackEnabled(const Track *track)
{
    return track && track->enabled;
}

void SetTrackEnabled(Track *track, bool enabled)
{
    if (track)
        track->enabled = enabled;
}

Movie *GetTrackMovie(const Track *track)
{
    return track ? track->movie() : nullptr;
}

OSErr ScaleTrackSegment(Track *track, TimeValue startTime, TimeValue oldDuration, TimeValue newDuration)
{
    if (!track || !track->movie())
        return invalidTrack;
    if (startTime < 0 || oldDuration <= 0 || newDuration <= 0)
        return paramErr;
    // The scaled range must lie inside the track's current duration.
    if (startTime + oldDuration > track->duration())
        return invalidDuration;
    editlist::Timing timing = editlist::timingOf(*track);
    return editlist::scale(track->edits, timing, startTime, oldDuration, newDuration);
}

OSErr InsertEmptyTrackSegment(Track *track, TimeValue dstIn, TimeValue duration)
{
    if (!track || !track->movie())
        return invalidTrack;
    if (dstIn < 0 || duration <= 0)
        return paramErr;
    editlist::Timing timing = editlist::timingOf(*track);
    // An empty edit is marked by mediaTime -1.
    editlist::insert(track->edits, timing, dstIn, {Edit{duration, -1, fixed1}});
    return noErr;
}

OSErr DeleteTrackSegment(Track *track, TimeValue startTime, TimeValue duration)
{
    if (!track || !track->movie())
        return invalidTrack;
    if (startTime < 0 || duration <= 0)
        return paramErr;
    editlist::Timing timing = editlist::timingOf(*track);
    editlist::remove(track->edits, timing, startTime, duration);
    return noErr;
}

OSErr InsertMediaIntoTrack(Track *track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed mediaRate)
{
    if (!track || !track->movie())
        return invalidTrack;
    if (!track->media)
        return invalidMedia;
    // A trackStart of -1 appends at the track's end; any other negative start is refused.
    if (mediaDuration <= 0 || mediaRate <= 0 || mediaTime < 0 || trackStart < -1)
        return paramErr;
    // The media stretch must lie inside the samples already added.
    if (mediaTime + mediaDuration > track->media->duration())
        return invalidTime;
    editlist::Timing timing = editlist::timingOf(*track);
    // Edits store their length in movie units, so the media duration is converted to track units
    // at the given rate before insertion.
    const TimeValue trackDuration = editlist::trackUnitsFor(timing, mediaDuration, mediaRate);
    const TimeValue at = trackStart == -1 ? track->duration() : trackStart;
    editlist::insert(track->edits, timing, at, {Edit{trackDuration, mediaTime, mediaRate}});
    return noErr;
}

OSErr InsertTrackSegment(const Track *srcTrack, Track *dstTrack, TimeValue srcIn,
                         TimeValue srcDuration, TimeValue dstIn)
{
    if (!srcTrack || !dstTrack || !srcTrack->movie() || !dstTrack->movie())
        return invalidTrack;
    if (srcIn < 0 || dstIn < 0 || srcDuration <= 0)
        return paramErr;
    if (!srcTrack->media)
        return invalidMedia;
    // The new media takes the source's kind and time scale, so the kind check below passes.
    if (!dstTrack->media) {
        // A track without media gets one like the source's.
        if (!NewTrackMedia(dstTrack, srcTrack->media->kind, srcTrack->media->timeScale))
            return invalidMedia;
    }
    if (dstTrack->media->kind != srcTrack->media->kind)
        return mediaTypesDontMatch;

    // The range is clipped to the source's duration. Example: a 1000-unit source with srcIn 800
    // and srcDuration 500 gives srcEnd 1000, so 200 units are copied.
    const TimeValue srcEnd = std::min(srcIn + srcDuration, srcTrack->duration());
    if (srcEnd <= srcIn)
        return noErr; // the whole range lies past the source's end: nothing to place

    // Copy first: the source may be the destination itself.
    std::vector<Edit> pieces = editlist::extract(*srcTrack, srcIn, srcEnd - srcIn);
    // When both tracks share one media object, the pieces' media times already refer to it.
    // Otherwise importMedia is given the pieces by reference and its error is passed on.
    if (srcTrack->media.get() != dstTrack->media.get()) {
        const OSErr err = editlist::importMedia(*srcTrack, *dstTrack, pieces);
        if (err != noErr)
            return err;
    }
    // Pieces are in the source movie's units and are converted when the destination movie uses
    // another scale.
    if (srcTrack->movie()->timeScale != dstTrack->movie()->timeScale)
        editlist::rescale(pieces, srcTrack->movie()->timeScale, dstTrack->movie()->timeScale);
    editlist::Timing timing = editlist::timingOf(*dstTrack);
    editlist::insert(dstTrack->edits, timing, dstIn, pieces);
    // A destination that had no kind yet takes the media's kind.
    if (dstTrack->kind == 0)
        dstTrack->kind = dstTrack->media->kind;
    return noErr;
}

// --- references ---

OSErr AddTrackReference(Track *track, const Track *refTrack, OSType refType, long *addedIndex)
{
    if (addedIndex)
        *addedIndex = 0;
    if (!track || !refTrack || !track->movie() || track->movie() != refTrack->movie())
        return invalidTrack;
    // A track cannot refer to itself, and reference type 0 is refused.
    if (track == refTrack || refType == 0)
        return paramErr;
    std::vector<std::uint32_t> &ids = track->references[refType];
    // Adding an id already listed under this type adds nothing and reports its existing 1-based
    // position.
    auto found = std::find(ids.begin(), ids.end(), refTrack->id);
    if (found == ids.end()) {
        ids.push_back(refTrack->id);
        found = ids.end() - 1;
    }
    if (addedIndex)
        *addedIndex = long(found - ids.begin()) + 1;
    return noErr;
}

Track *GetTrackReference(const Track *track, OSType refType, long index)
{
    if (!track || !track->movie() || index < 1)
        return nullptr;
    auto entry = track->references.find(refType);
    if (entry == track->references.end() || index > long(entry->second.size()))
        return nullptr;
    // The stored id is resolved through trackById on each call, giving nullptr when no track has
    // that id.
    return track->movie()->trackById(entry->second[size_t(index - 1)]);
}

long GetTrackReferenceCount(const Track *track, OSType refType)
{
    if (!track)
        return 0;
    auto entry = track->references.find(refType);
    return entry == track->references.end() ? 0 : long(entry->second.size());
}

// --- media ---

Media *NewTrackMedia(Track *track, OSType mediaType, TimeScale timeScale, const DataRef &dataRef)
{
    // A track holds at most one media; a second call returns nullptr and keeps the existing media.
    if (!track || track->media || timeScale <= 0 || mediaType == 0)
        return nullptr;
    // An alias reference is refused without a path.
    if (dataRef.kind == DataRef::Kind::Alias && dataRef.path.isEmpty())
        return nullptr;
    auto media = std::make_unique<Media>();
    media->kind = mediaType;
    media->timeScale = timeScale;
    // The movie's own file is added as a data reference once a sample needs it; other
    // files right away.
    if (dataRef.kind == DataRef::Kind::Alias)
        media->dataRefs.push_back(dataRef);
    track->media = std::move(media);
    // The track takes the media's kind, which GetMovieIndTrackType matches against.
    track->kind = mediaType;
    return track->media.get();
}

Media *GetTrackMedia(const Track *track)
{
    return track ? track->media.get() : nullptr;
}

TimeValue GetMediaDuration(const Media *media)
{
    return media ? media->duration() : 0;
}

TimeScale GetMediaTimeScale(const Media *media)
{
    return media ? media->timeScale : 0;
}

OSErr SetMediaInputMap(Media *media, const QByteArray &inputMap)
{
    if (!media)
        return invalidMedia;
    media->inputMap = inputMap;
    return noErr;
}

QByteArray GetMediaInputMap(const Media *media)
{
    return media ? media->inputMap : QByteArray();
}

OSErr BeginMediaEdits(Media *media)
{
    if (!media)
        return invalidMedia;
    // This flag gates only AddMediaSample; AddMediaSampleReference does not check it.
    media->editing = true;
    return noErr;
}

OSErr EndMediaEdits(Media *media)
{
    if (!media)
        return invalidMedia;
    media->editing = false;
    return noErr;
}

OSErr AddMediaDataRef(Media *media, const DataRef &dataRef, std::uint16_t *index)
{
    if (!media || !index)
        return paramErr;
    if (dataRef.kind == DataRef::Kind::Alias && dataRef.path.isEmpty())
        return invalidDataRef;
    const DataRef &ref = dataRef;
    // An equal reference reuses its index, and Self references are equal whatever their path, so
    // each reference is stored once.
    for (size_t i = 0; i < media->dataRefs.size(); ++i) {
        if (media->dataRefs[i] == dataRef) {
            *index = std::uint16_t(i + 1);
            return noErr;
        }
    }
    // Indices are 16-bit, so the list stops at 65535 entries.
    if (media->dataRefs.size() >= 0xFFFF)
        return memFullErr;
    media->dataRefs.push_back(ref);
    *index = std::uint16_t(media->dataRefs.size());
    return noErr;
}

namespace {

// The 1-based index of an equal description, added when there is none.
std::uint32_t descriptionIndex(Media &media, const SampleDescription &description)
{
    // Descriptions are compared on every field, including the data reference index and extensions,
    // so any difference adds a new entry.
    for (size_t i = 0; i < media.descriptions.size(); ++i)
        if (media.descriptions[i] == description)
            return std::uint32_t(i + 1);
    media.descriptions.push_back(description);
    return std::uint32_t(media.descriptions.size());
}

} // namespace

OSErr AddMediaSample(Media *media, const QByteArray &data, TimeValue durationPerSample,
                     const SampleDescription &description, long numberOfSamples,
                     std::int16_t sampleFlags, TimeValue *sampleTime)
{
    if (!media)
        return invalidMedia;
    if (!media->editing)
        return invalidEditState;
    // The data is split evenly, so its size must be a multiple of the sample count.
    if (numberOfSamples < 1 || durationPerSample <= 0 || data.isEmpty() || description.format == 0
        || data.size() % numberOfSamples != 0)
        return paramErr;
    // Memory samples belong to the movie's own file.
    std::uint16_t selfIndex = 0;
    // Memory samples are tied to the movie's own file through a Self data reference, which is
    // added the first time and reused afterwards.
    const OSErr err = AddMediaDataRef(media, DataRef::self(), &selfIndex);
    if (err != noErr)
        return err;
    SampleDescription stored = description;
    // The caller's dataRefIndex is replaced, so the stored description always points at the Self
    // reference.
    stored.dataRefIndex = selfIndex;
    const std::uint32_t descIndex = descriptionIndex(*media, stored);
    if (sampleTime)
        *sampleTime = media->duration();
    // Example: 300 bytes as 3 samples gives 100 bytes each, at memoryData offsets base, base+100
    // and base+200.
    const std::uint32_t each = std::uint32_t(data.size() / numberOfSamples);
    const qint64 base = media->memoryData.size();
    media->memoryData.append(data);
    for (long i = 0; i < numberOfSamples; ++i) {
        Sample s;
        s.offset = base + qint64(i) * each;
        s.size = each;
        s.duration = durationPerSample;
        s.descriptionIndex = descIndex;
        // Only the mediaSampleNotSync bit decides sync, and every sample from this call gets the
        // same value.
        s.sync = !(sampleFlags & mediaSampleNotSync);
        s.inMemory = true;
        media->samples.push_back(s);
    }
    return noErr;
}

OSErr AddMediaSampleReference(Media *media, std::int64_t dataOffset, std::uint32_t size,
                              TimeValue duration, const SampleDescription &description,
                              std::int16_t sampleFlags, TimeValue *sampleTime)
{
    if (!media)
        return invalidMedia;
    if (dataOffset < 0 || duration <= 0 || description.format == 0)
        return paramErr;
    // Unlike in AddMediaSample, the description keeps its own data reference, which must already
    // exist in the media.
    if (description.dataRefIndex < 1 || description.dataRefIndex > media->dataRefs.size())
        return badDataRefIndex;
    const std::uint32_t descIndex = descriptionIndex(*media, description);
    if (sampleTime)
        *sampleTime = media->duration();
    Sample s;
    s.offset = dataOffset;
    // The size is not checked against the referenced file here; GetMediaSampleData later reports
    // eofErr for a range past the file's end.
    s.size = size;
    s.duration = duration;
    s.descriptionIndex = descIndex;
    s.sync = !(sampleFlags & mediaSampleNotSync);
    media->samples.push_back(s);
    return noErr;
}

OSErr MakeImageDescriptionForEffect(OSType effectType, SampleDescription *description)
{
    if (!description || effectType == 0)
        return paramErr;
    // Built from defaults, so the other image fields keep them: zero size, 72 dpi, one frame and
    // clutId -1.
    SampleDescription d;
    d.format = effectType;
    d.image.temporalQuality = 0x200; // normal quality
    d.image.spatialQuality = 0x200;
    d.image.depth = 24;
    *description = d;
    return noErr;
}

} // namespace media
