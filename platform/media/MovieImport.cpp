#include "platform/media/MovieImport.h"

namespace media {

MovieSource ProbeMovieSource(const QString &path) { return {}; }
OSErr OpenMovieFromPath(const QString &path, MoviePtr *movie) { return unimpErr; }

} // namespace media
