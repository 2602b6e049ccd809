#pragma once
// Decoding the first sound track of any file FFmpeg reads into planar float
// samples at a chosen rate and channel count, from a chosen start position.

#include <QString>
#include <limits>
#include <memory>

namespace media {

// Sample rates the decoder accepts, in Hz; sound outside them counts as undecodable.
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 384000;

// A start position that means the start of the file's sound.
inline constexpr double kSoundStart = -std::numeric_limits<double>::infinity();

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // Opens the file's first sound stream at `from`, seconds on the file's sound clock
    // (SoundClock.h; the times of ffimport::SoundIndex), or at the start of its sound.
    // The sound is what FFmpeg's decode of the file from its start gives from that
    // time on, to the sample: the file is read from its start, packets before the
    // time are passed over without decoding until shortly before it, and the decoded
    // sound before it is dropped. A rate, channel count or layout that changes partway
    // is converted from the frame where it changes.
    // Result: 0, kFileNotFound when the file is missing, kBadFormat when it has
    // no decodable sound.
    int open(const QString &path, int sampleRate, int channels, double from = kSoundStart);

    // Reads up to count samples per channel into planes; fewer only at the end of
    // the sound (0 then): the end of the file, or where the decoder fails on what is
    // left of it (a file cut short). -1 when the sound cannot be converted.
    int read(float *const *planes, int count);

    // Length of the file's first sound track in seconds (0 when unknown).
    double durationSeconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Probe: true when path holds a sound track that can be decoded.
bool HasDecodableSound(const QString &path);

} // namespace media
