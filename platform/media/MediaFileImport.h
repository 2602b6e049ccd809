#pragma once
// Inside the engine: audio and movie files opened through FFmpeg, as tracks that refer
// to the file in place.

#include "platform/media/Movie.h"

namespace media::ffimport {

// True when FFmpeg opens the file and finds an audio or video stream in it.
bool probe(const QString &path);

// One track per audio or video stream (cover pictures left out), each with a sample
// table built from the packets' positions, sizes and durations, the stream's duration
// as FFmpeg reports it, and a sample description for its codec.
OSErr import(const QString &path, MoviePtr *movie);

} // namespace media::ffimport
