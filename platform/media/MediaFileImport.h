#pragma once
// Inside the engine: audio and movie files opened through FFmpeg, as tracks that refer
// to the file in place.

#include "platform/media/Movie.h"

#include <cstdint>
#include <vector>

struct AVPacket;

namespace media::ffimport {

// Where a packet's bytes lie in the file (mapped whole at `file`): right after the
// stream's previous packet (searchFrom: where that one ended, 0 before the first),
// at the position FFmpeg reports, or the first match a little after either; -1 when
// they are not in the file as such. FFmpeg's position is that of the container's
// block or page that holds the packet, so the packets of one page share it.
std::int64_t LocatePacket(const uchar *file, qint64 fileSize, const AVPacket *pkt, std::int64_t searchFrom);

// True when FFmpeg opens the file and finds an audio or video stream in it.
bool probe(const QString &path);

// One track per audio or video stream (cover pictures left out), each with a sample
// table built from the packets' positions, sizes and times, and a sample description
// for its codec. A sound track is timed on the sound clock (SoundClock.h) and its edit
// covers what a decode of the file from its start gives; a video track plays for the
// stream's duration as FFmpeg reports it.
OSErr import(const QString &path, MoviePtr *movie);

// Where the packets of a file's first sound stream lie on its sound clock, by the
// offsets import gives their samples: how a sample of a sound track made by import is
// found again by its time.
struct SoundIndex {
    std::vector<std::int64_t> offsets; // ascending
    std::vector<std::uint32_t> sizes;
    std::vector<double> starts; // seconds on the clock
    double soundStart = 0; // seconds: the first sound a decode from the start gives
    bool empty() const { return offsets.empty(); }
    // The start of the packet whose sample has this offset (or whose bytes hold it), or
    // the start of the sound for an offset before the first packet (a sample standing
    // for the file from its start); false when no packet of the file has it (a file
    // changed since it was imported).
    bool timeAt(std::int64_t offset, double *seconds) const;
};
SoundIndex indexSound(const QString &path);

} // namespace media::ffimport
