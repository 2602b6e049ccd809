#pragma once
// Inside the engine: audio and movie files opened through FFmpeg, as tracks that refer
// to the file in place.

#include "platform/media/Movie.h"

#include <cstdint>

struct AVPacket;

namespace media::ffimport {

// Where a packet's bytes lie in the file (mapped whole at `file`): right after the
// stream's previous packet (searchFrom: where that one ended, 0 before the first),
// at the position FFmpeg reports, or the first match a little after either; -1 when
// they are not in the file as such. FFmpeg's position is that of the container's
// block or page that holds the packet, so the packets of one page share it: their
// sample table offsets and the decoder's search for a stretch's first packet both
// come from here.
std::int64_t LocatePacket(const uchar *file, qint64 fileSize, const AVPacket *pkt, std::int64_t searchFrom);

// True when FFmpeg opens the file and finds an audio or video stream in it.
bool probe(const QString &path);

// One track per audio or video stream (cover pictures left out), each with a sample
// table built from the packets' positions, sizes and durations, the stream's duration
// as FFmpeg reports it, and a sample description for its codec.
OSErr import(const QString &path, MoviePtr *movie);

} // namespace media::ffimport
