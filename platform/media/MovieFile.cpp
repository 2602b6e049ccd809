#include "platform/media/MovieFile.h"

namespace media {

OSErr WriteMovieFile(Movie *movie, const QString &path) { return unimpErr; }
OSErr ReadMovieFile(const QString &path, MoviePtr *movie) { return unimpErr; }
bool LooksLikeMovieFile(const QString &path) { return {}; }
OSErr CreateMovieFile(const FileSpec &spec, OSType creator, std::int16_t scriptTag, std::int32_t createFlags, std::int16_t *resRefNum, MoviePtr *newMovie) { return unimpErr; }
OSErr OpenMovieFile(const FileSpec &spec, std::int16_t *resRefNum, std::int8_t permission) { return unimpErr; }
OSErr NewMovieFromFile(MoviePtr *movie, std::int16_t resRefNum, std::int16_t *resId, std::int16_t newMovieFlags) { return unimpErr; }
OSErr AddMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t *resId, const QString &resName) { return unimpErr; }
OSErr UpdateMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t resId) { return unimpErr; }
OSErr CloseMovieFile(std::int16_t resRefNum) { return unimpErr; }

} // namespace media
