#include "platform/media/MovieKit.h"

namespace media::kit {

Movie::Movie(media::MoviePtr model, const QString &path) : movieModel(std::move(model)), file(path) {}
Movie::~Movie() = default;
double Movie::Duration() const { return 0; }
int Movie::MovieWidth() const { return 0; }
int Movie::MovieHeight() const { return 0; }

std::shared_ptr<QTSoundTrack> EditableMovie::NewSoundTrack() { return {}; }
std::shared_ptr<QTSoundTrack> EditableMovie::SoundTrack(int) { return {}; }
int EditableMovie::SoundTrackCount() const { return 0; }
std::shared_ptr<QTTrack> EditableMovie::Track(int) { return {}; }
int EditableMovie::TrackCount() const { return 0; }
bool EditableMovie::CommitChanges() { return false; }

QTTrack::QTTrack(std::shared_ptr<Movie> o, media::Track *t) : owner(std::move(o)), trackModel(t) {}
double QTTrack::Duration() const { return 0; }
media::OSErr QTSoundTrack::InsertSoundTrackSegment(const QTTrack &, double, double, double, bool, bool)
{
    return media::unimpErr;
}

MoviePtr OpenAsMovie(const QString &) { return {}; }
EditableMoviePtr OpenEditableMovie(const QString &) { return {}; }
bool IsMovieFileKit(const QString &) { return false; }
double DurationKit(const Movie *movie) { return movie ? movie->Duration() : 0; }

} // namespace media::kit
