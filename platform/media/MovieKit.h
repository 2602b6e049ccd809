#pragma once
// The framework's movie classes and the kit's movie functions on top of the engine:
// a Movie opened from a file, an EditableMovie that can get a new sound track and be
// committed back into its file, tracks with durations in seconds, sound insertion in
// seconds, IsMovieFileKit and DurationKit. Files are named by absolute POSIX paths
// (the callers turn their file objects into paths). A null pointer is the framework's
// nil.

#include "platform/media/Movie.h"

#include <memory>

namespace media::kit {

class QTTrack;
class QTSoundTrack;

class Movie : public std::enable_shared_from_this<Movie> {
public:
    Movie(media::MoviePtr model, const QString &path);
    virtual ~Movie();

    // Length in seconds.
    double Duration() const;
    // Width and height of the movie's picture (the largest enabled video track), pixels.
    int MovieWidth() const;
    int MovieHeight() const;
    QString path() const { return file; }

    media::Movie &model() { return *movieModel; }
    const media::Movie &model() const { return *movieModel; }

protected:
    media::MoviePtr movieModel;
    QString file;
};

class EditableMovie : public Movie {
public:
    using Movie::Movie;

    // Adds a new, empty, enabled sound track (volume full, sound media at the movie's
    // time scale).
    std::shared_ptr<QTSoundTrack> NewSoundTrack();
    // The index-th (1-based) sound track, nullptr when there is none.
    std::shared_ptr<QTSoundTrack> SoundTrack(int index);
    int SoundTrackCount() const;
    // The index-th (1-based) track of any kind.
    std::shared_ptr<QTTrack> Track(int index);
    int TrackCount() const;
    // Writes the edits into the movie's file (in place, keeping its own media data).
    bool CommitChanges();
    media::OSErr lastError() const { return lastErr; }

private:
    media::OSErr lastErr = media::noErr;
};

using MoviePtr = std::shared_ptr<Movie>;
using EditableMoviePtr = std::shared_ptr<EditableMovie>;

class QTTrack {
public:
    QTTrack(std::shared_ptr<Movie> owner, media::Track *track);
    virtual ~QTTrack() = default;
    // Length in seconds.
    double Duration() const;
    media::Track *track() const { return trackModel; }
    std::shared_ptr<Movie> movie() const { return owner; }

protected:
    std::shared_ptr<Movie> owner; // keeps the movie (and so the track) alive
    media::Track *trackModel;
};

class QTSoundTrack : public QTTrack {
public:
    using QTTrack::QTTrack;
    // Places [sourceStart, sourceStart + sourceDuration) of the source track (seconds)
    // into this track at destinationStart (seconds). A source range past the end of the
    // source is clipped to its end; a destination time inside sound already placed
    // replaces that sound from there on (the earlier sound is cut, never shifted).
    // copyMedia and showProgress are accepted and ignored: sound is always referred to
    // in place. Returns a result code (0 on success).
    media::OSErr InsertSoundTrackSegment(const QTTrack &source, double sourceStart,
                                         double sourceDuration, double destinationStart,
                                         bool copyMedia = false, bool showProgress = false);
};

// True when the sound of the track can be decoded from every file its media
// refers to (a file can open as a movie and still hold sound no decoder takes).
bool HasDecodableSoundKit(const QTTrack &track);

// Opens a file as a movie; nullptr when it cannot be opened as one.
MoviePtr OpenAsMovie(const QString &path);
EditableMoviePtr OpenEditableMovie(const QString &path);

// True when the file can be opened as a movie (pictures, audio and movie files);
// decides from the file's headers without building the movie.
bool IsMovieFileKit(const QString &path);

// The movie's length in seconds; 0 for nullptr.
double DurationKit(const Movie *movie);

} // namespace media::kit
