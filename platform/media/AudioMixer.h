#pragma once
// The sound of a movie as a stream of samples: stretches of sound files placed on
// the movie's time line, silence in the gaps, everything summed where stretches
// overlap. Sound files are decoded only while their stretch plays, so memory does
// not grow with the length of the movie.

#include <QString>
#include <limits>
#include <memory>
#include <vector>

namespace media {

class AudioDecoder;

struct AudioSegment {
    QString path; // the sound file
    // Seconds on the file's sound clock (SoundClock.h) where the stretch starts; -inf:
    // the start of its sound.
    double from = -std::numeric_limits<double>::infinity();
    double duration = 0; // seconds of sound to play
    double movieStart = 0; // seconds on the movie's time line
};

class AudioMixer {
public:
    AudioMixer(int sampleRate, int channels);
    ~AudioMixer();

    void addSegment(const AudioSegment &segment);
    bool isEmpty() const { return m_segments.empty(); }

    // Checks that every file is there: 0 or kFileNotFound.
    int check() const;

    // The next count samples of each channel, from the movie's start on. A file
    // plays as far as it decodes (a file cut or damaged since it was placed is
    // silent from there on, or all through when no sound of it decodes any more).
    // False when a file has gone or on a failure of the resampler.
    bool read(float *const *planes, int count);

private:
    struct Placed {
        AudioSegment seg;
        qint64 start = 0; // samples
        qint64 length = 0;
        std::unique_ptr<AudioDecoder> decoder;
        bool done = false;
    };
    int m_rate;
    int m_channels;
    qint64 m_pos = 0;
    std::vector<Placed> m_segments;
    std::vector<std::vector<float>> m_scratch;
};

} // namespace media
