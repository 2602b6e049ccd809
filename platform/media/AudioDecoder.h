#pragma once
// Decoding the first sound track of any file FFmpeg reads into planar float
// samples at a chosen rate and channel count, from a chosen start position.

#include <QString>
#include <memory>

namespace media {

// Sample rates the decoder accepts, in Hz; sound outside them counts as undecodable.
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 384000;

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    // Opens path and positions it at startSeconds (negative counts as 0) after the
    // packet that starts at byte originPosition (0: after the start of the sound; a
    // position that matches no packet counts as the start).
    // Result: 0, kFileNotFound when the file is missing, kBadFormat when it has
    // no decodable sound.
    int open(const QString &path, int sampleRate, int channels, double startSeconds = 0.0, qint64 originPosition = 0);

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
