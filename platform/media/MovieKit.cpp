/*
 * Wraps the engine's movie model in the kit's shared-pointer classes and converts between seconds
 * and the model's integer time units. Movie and EditableMovie hold the model together with the
 * absolute path they were opened from. QTTrack and QTSoundTrack hold a raw track pointer plus a
 * shared pointer to their movie. Tracks are created through shared_from_this, so the movie must
 * already be owned by a shared_ptr, as OpenAsMovie and OpenEditableMovie arrange. Sound insertion
 * converts its second-based arguments with units and edits the destination through the engine's
 * segment calls, and CommitChanges writes back only to the file the model was read from.
 */
#include "platform/media/MovieKit.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieImport.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace media::kit {

namespace {

double seconds(TimeValue value, TimeScale scale)
{
    // A non-positive scale yields 0 instead of dividing by zero.
    return scale > 0 ? double(value) / double(scale) : 0.0;
}

TimeValue units(double secondsValue, TimeScale scale)
{
    // Rounds to the nearest unit, so 1.5 s at scale 600 gives 900; a NaN or infinite result
    // becomes 0, and huge values are clamped to ±9e15 so the cast to TimeValue stays in range.
    const double v = std::round(secondsValue * scale);
    if (!std::isfinite(v))
        return 0;
    return TimeValue(std::clamp(v, -9.0e15, 9.0e15));
}

} // namespace

Movie::Movie(media::MoviePtr model, const QString &path) : movieModel(std::move(model)), file(path) {}
Movie::~Movie() = default;

double Movie::Duration() const
{
    return seconds(movieModel->duration(), movieModel->timeScale);
}

int Movie::MovieWidth() const
{
    int width = 0;
    // Takes the widest enabled video track, rounded from 16.16 fixed point; 0 when there is none,
    // as in a sound-only movie. Width and height are found separately, so they can come from
    // different tracks.
    for (const auto &t : movieModel->tracks())
        if (t->enabled && t->kind == VideoMediaType)
            width = std::max<int>(width, FixRound(t->width));
    return width;
}

int Movie::MovieHeight() const
{
    int height = 0;
    for (const auto &t : movieModel->tracks())
        if (t->enabled && t->kind == VideoMediaType)
            height = std::max<int>(height, FixRound(t->height));
    return height;
}

std::shared_ptr<QTSoundTrack> EditableMovie::NewSoundTrack()
{
    media::Movie *m = movieModel.get();
    // A sound track has no picture, so width and height are 0; 0x0100 is the volume passed for the
    // new track.
    media::Track *track = NewMovieTrack(m, 0, 0, 0x0100);
    if (!track || !NewTrackMedia(track, SoundMediaType, m->timeScale)) {
        // When media cannot be attached, the track is disposed so the movie is not left with a
        // track that has no media.
        if (track)
            DisposeMovieTrack(track);
        return nullptr;
    }
    // shared_from_this throws unless this movie is already owned by a shared_ptr.
    return std::make_shared<QTSoundTrack>(shared_from_this(), track);
}

std::shared_ptr<QTSoundTrack> EditableMovie::SoundTrack(int index)
{
    // Finds the track by its media type; nullptr when index is past the number of sound tracks.
    media::Track *track = GetMovieIndTrackType(movieModel.get(), index, SoundMediaType, movieTrackMediaType);
    return track ? std::make_shared<QTSoundTrack>(shared_from_this(), track) : nullptr;
}

int EditableMovie::SoundTrackCount() const
{
    int count = 0;
    for (const auto &t : movieModel->tracks())
        count += t->kind == SoundMediaType;
    return count;
}

std::shared_ptr<QTTrack> EditableMovie::Track(int index)
{
    media::Track *track = movieModel->track(index);
    return track ? std::make_shared<QTTrack>(shared_from_this(), track) : nullptr;
}

int EditableMovie::TrackCount() const
{
    return movieModel->trackCount();
}

bool EditableMovie::CommitChanges()
{
    // Only a movie file is written back; a picture or audio file opened as a movie is
    // never overwritten with a movie.
    if (movieModel->filePath.isEmpty() || movieModel->filePath != QFileInfo(file).absoluteFilePath()) {
        lastErr = wrPermErr;
        return false;
    }
    // lastErr keeps the writer's code, so lastError explains a false return.
    lastErr = WriteMovieFile(movieModel.get(), movieModel->filePath);
    return lastErr == noErr;
}

QTTrack::QTTrack(std::shared_ptr<Movie> o, media::Track *t) : owner(std::move(o)), trackModel(t) {}

double QTTrack::Duration() const
{
    // A null track, or one not in a movie, has a length of 0.
    if (!trackModel || !trackModel->movie())
        return 0;
    return seconds(trackModel->duration(), trackModel->movie()->timeScale);
}

media::OSErr QTSoundTrack::InsertSoundTrackSegment(const QTTrack &source, double sourceStart, double sourceDuration,
                                                   double destinationStart, bool copyMedia, bool showProgress)
{
    Q_UNUSED(copyMedia);
    Q_UNUSED(showProgress);
    const media::Track *src = source.track();
    media::Track *dst = trackModel;
    if (!src || !dst || !src->movie() || !dst->movie())
        return invalidTrack;
    // Any NaN or infinite time, negative start or non-positive length is refused with paramErr
    // before anything is edited.
    if (!std::isfinite(sourceStart) || !std::isfinite(sourceDuration) || !std::isfinite(destinationStart))
        return paramErr;
    if (sourceStart < 0 || sourceDuration <= 0 || destinationStart < 0)
        return paramErr;
    // Only the source's kind is checked here; the destination is assumed to be a sound track.
    if (src->kind != SoundMediaType)
        return mediaTypesDontMatch;
    const TimeScale srcScale = src->movie()->timeScale;
    const TimeScale dstScale = dst->movie()->timeScale;
    const TimeValue srcIn = units(sourceStart, srcScale);
    // Forced to at least one unit, so 0.0001 s at scale 600, which rounds to 0, still asks for one
    // unit.
    const TimeValue srcLength = std::max<TimeValue>(units(sourceDuration, srcScale), 1);
    // For a 6000-unit source, a start of 5400 and a length of 3000 give an end of min(8400, 6000)
    // = 6000, so 600 units are used.
    const TimeValue srcEnd = std::min(srcIn + srcLength, src->duration()); // clipped to the source
    if (srcEnd <= srcIn)
        return noErr; // nothing of the source lies in the range
    const TimeValue dstIn = units(destinationStart, dstScale);
    // The length is re-expressed in destination units: 600 source units at scale 600 become 1000
    // at a destination scale of 1000.
    const TimeValue placed = convertTime(srcEnd - srcIn, srcScale, dstScale);
    // Sound already at the destination is replaced, not pushed later.
    const TimeValue dstEnd = dst->duration();
    // When sound already lies at dstIn, up to placed units from there are deleted first, never
    // past the track's end. For example, dstEnd 3000, dstIn 2500 and placed 1000 delete 500 units.
    if (dstIn < dstEnd) {
        const OSErr err = DeleteTrackSegment(dst, dstIn, std::min(placed, dstEnd - dstIn));
        if (err != noErr)
            return err;
    }
    // Start and length are passed in source units; only the destination start is in destination
    // units.
    return InsertTrackSegment(src, dst, srcIn, srcEnd - srcIn, dstIn);
}

MoviePtr OpenAsMovie(const QString &path)
{
    media::MoviePtr model;
    if (OpenMovieFromPath(path, &model) != noErr)
        return nullptr;
    // The path is made absolute so that CommitChanges can compare it with the model's filePath.
    return std::make_shared<Movie>(std::move(model), QFileInfo(path).absoluteFilePath());
}

EditableMoviePtr OpenEditableMovie(const QString &path)
{
    media::MoviePtr model;
    if (OpenMovieFromPath(path, &model) != noErr)
        return nullptr;
    return std::make_shared<EditableMovie>(std::move(model), QFileInfo(path).absoluteFilePath());
}

bool HasDecodableSoundKit(const QTTrack &track)
{
    const media::Track *t = track.track();
    // False for a missing track, non-sound media, or media without any data reference.
    if (!t || !t->media || t->media->kind != SoundMediaType || t->media->dataRefs.empty())
        return false;
    const QString own = track.movie() ? track.movie()->model().filePath : QString();
    for (const DataRef &ref : t->media->dataRefs) {
        // A reference that is not an alias stands for the movie's own file, so that file's path is
        // checked instead; an empty path fails the test.
        const QString path = ref.kind == DataRef::Kind::Alias ? ref.path : own;
        if (path.isEmpty() || !HasDecodableSound(path))
            return false;
    }
    return true;
}

bool IsMovieFileKit(const QString &path)
{
    return ProbeMovieSource(path) != MovieSource::None;
}

double DurationKit(const Movie *movie)
{
    // A null movie yields 0 rather than being dereferenced.
    return movie ? movie->Duration() : 0;
}

} // namespace media::kit
