#pragma once
// Movie files: QuickTime movie files ('moov' with 'mvhd' and one 'trak' per track,
// media samples of the movie itself in the file's 'mdat', media of other files through
// 'alis' data references that hold the file's path).
//
// Two levels: the file-reference calls the toolbox offers (CreateMovieFile,
// OpenMovieFile, NewMovieFromFile, AddMovieResource, UpdateMovieResource,
// CloseMovieFile), and plain path-based reading and writing.

#include "platform/media/FileSpec.h"
#include "platform/media/Movie.h"

namespace media {

// --- path level ---

// Writes the movie into a file, replacing any file there (written to a temporary file
// in the same folder and renamed over it). Samples of the movie's own media (in memory,
// or in the file the movie was read from) are stored in the new file's 'mdat'; the
// movie then refers to its new file (movie->filePath, self samples' offsets).
OSErr WriteMovieFile(Movie *movie, const QString &path);

// Reads a movie file written by WriteMovieFile (or any QuickTime movie file whose
// structure the reader understands). Untrusted input: bounds-checked, no huge
// allocations ('moov' up to 64 MB, up to 8 million samples per track). fnfErr when the
// file is missing; invalidMovie, invalidTrack, invalidMedia, invalidSampleTable,
// badEditList, invalidDataRef, ... for damaged files. Files referred to by the movie
// need not exist: reading their samples fails later (GetMediaSampleData).
OSErr ReadMovieFile(const QString &path, MoviePtr *movie);

// True when the file is a QuickTime movie file: valid top-level atoms, a 'moov', and
// no file type other than QuickTime's ('qt  ') — MPEG-4 family files are opened
// through FFmpeg instead. Reads the atom headers only.
bool LooksLikeMovieFile(const QString &path);

// --- toolbox file references ---

enum : std::int32_t {
    createMovieFileDeleteCurFile = std::int32_t(1u << 31),
    createMovieFileDontCreateMovie = 1 << 30,
    createMovieFileDontOpenFile = 1 << 29,
    createMovieFileDontCreateResFile = 1 << 28,
};
enum : std::int8_t { fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };
enum : std::int16_t { movieInDataForkResID = -1 };
enum : std::int16_t { newMovieActive = 1 << 0 };

// Creates the (empty) file of a specification and a new empty movie (time scale 600)
// whose own file it is. An existing file is deleted first with
// createMovieFileDeleteCurFile, else the result is dupFNErr. creator and scriptTag are
// accepted for the record only. The movie is written by AddMovieResource.
OSErr CreateMovieFile(const FileSpec &spec, OSType creator, std::int16_t scriptTag,
                      std::int32_t createFlags, std::int16_t *resRefNum, MoviePtr *newMovie);

// Opens a file for reading as a movie source (it need not be a movie file: pictures,
// audio and movie files are imported by content, MovieImport.h).
OSErr OpenMovieFile(const FileSpec &spec, std::int16_t *resRefNum, std::int8_t permission);

// Makes a movie from an open file: the file's movie, or an imported one.
OSErr NewMovieFromFile(MoviePtr *movie, std::int16_t resRefNum, std::int16_t *resId,
                       std::int16_t newMovieFlags);

// Writes the movie into the open file (resId receives movieInDataForkResID).
OSErr AddMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t *resId,
                       const QString &resName);
// Rewrites the movie in its open file, keeping the file's own media data.
OSErr UpdateMovieResource(Movie *movie, std::int16_t resRefNum, std::int16_t resId);

OSErr CloseMovieFile(std::int16_t resRefNum);

} // namespace media
