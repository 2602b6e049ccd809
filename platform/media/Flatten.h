#pragma once
// Flattening a movie: its time line rendered and encoded into one self-contained
// movie file (H.264 pictures, AAC sound) that plays in ordinary players.
//
// What is rendered:
// - every enabled video track that feeds no effect ('ssrc' sources are not drawn
//   themselves), the front-most (lowest layer) one that shows something at a time;
// - a still picture sample as one frame lasting its whole time on screen;
// - an effect sample (an atom container naming the effect in its 'what' atom) at
//   30 frames per second: effect(code, A(t), B(t), p) with A and B the source tracks
//   the effect track refers to and its input map names "srca" and "srcb", read at
//   the same movie time, p running from 0 to 1 across the edit;
// - black where no track shows anything;
// - the enabled sound tracks, each edit playing its stretch of the referenced sound
//   file, silence between, everything cut at the movie's end.

#include "platform/media/FlattenRender.h"
#include "platform/media/MovieKit.h"

namespace media {

// Turns a movie into a plan of frames and sound. 0 on success; a result code when
// the movie cannot be rendered (no picture at all, a sample of a kind that is not a
// still picture or an effect, a damaged sample table).
int PlanMovie(const Movie &movie, MoviePlan *plan);

// Renders the movie into destination (see RenderMoviePlan for the threads and the
// event loop). 0 on success; on failure a result code and no file at destination.
int FlattenMovie(const Movie &movie, const QString &destination, const RenderOptions &options = {});

namespace kit {

// The kit's movie.SaveKit(file, Flatten, FlattenActiveTracksOnly): with Flatten
// the movie is rendered into a self-contained movie at path; without, the movie is
// written as it is (its media stay in the files it refers to). Disabled tracks never
// show in the flattened movie either way. 0 on success; -50 for a nil movie or an
// empty path.
int SaveKit(Movie *movie, const QString &path, bool Flatten, bool FlattenActiveTracksOnly);

} // namespace kit
} // namespace media
