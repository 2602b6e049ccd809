#pragma once
// Opening any file as a movie, chosen by content (not by extension; the temporary
// frame files have none):
// - a still picture (JPEG, PNG, GIF, TIFF): one enabled video track of the picture's
//   pixel size whose one sample is the whole file, referred to in place, lasting one
//   unit at time scale 600 (only the header is read, the picture is not decoded);
// - one of our movie files: read by the movie file reader;
// - any audio or movie file FFmpeg opens: one track per audio or video stream,
//   referring to the file in place, with a sample table built from FFmpeg's packet
//   positions, sizes and durations, and FFmpeg's durations.
// Anything else fails with invalidFileFormat (fnfErr when the file is missing).

#include "platform/media/Movie.h"

namespace media {

enum class MovieSource { None, StillPicture, MovieFile, MediaFile };

// What opening the file would give, from its first bytes / headers only (cheap).
MovieSource ProbeMovieSource(const QString &path);

// Opens a file as a movie.
OSErr OpenMovieFromPath(const QString &path, MoviePtr *movie);

} // namespace media
