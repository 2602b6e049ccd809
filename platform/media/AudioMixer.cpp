#include "platform/media/AudioMixer.h"

#include "platform/media/AudioDecoder.h"
#include "platform/media/EncoderMovie.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

AudioMixer::AudioMixer(int sampleRate, int channels) : m_rate(sampleRate), m_channels(channels) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::addSegment(const AudioSegment &segment)
{
    if (!(segment.duration > 0) || !std::isfinite(segment.duration) || !std::isfinite(segment.movieStart))
        return;
    Placed p;
    p.seg = segment;
    p.start = std::max<qint64>(0, std::llround(segment.movieStart * m_rate));
    p.length = std::llround(segment.duration * m_rate);
    if (p.length <= 0)
        return;
    m_segments.push_back(std::move(p));
}

int AudioMixer::check() const
{
    for (const Placed &p : m_segments)
        if (!QFileInfo(p.seg.path).isFile())
            return kFileNotFound;
    return kNoErr;
}

bool AudioMixer::read(float *const *planes, int count)
{
    for (int c = 0; c < m_channels; ++c)
        std::fill(planes[c], planes[c] + count, 0.0f);
    const qint64 from = m_pos, to = m_pos + count;
    m_pos = to;
    if (m_scratch.size() != size_t(m_channels))
        m_scratch.assign(size_t(m_channels), {});
    for (Placed &p : m_segments) {
        if (p.done)
            continue;
        const qint64 s = std::max(from, p.start), e = std::min(to, p.start + p.length);
        if (e <= s) {
            if (p.start + p.length <= from) { // passed without playing (cannot happen in order)
                p.done = true;
                p.decoder.reset();
            }
            continue;
        }
        if (!p.decoder) {
            p.decoder = std::make_unique<AudioDecoder>();
            // A stretch entered after its start (a movie read from partway) starts that
            // much later in its file.
            const double from = p.seg.from + double(s - p.start) / m_rate;
            const int opened = p.decoder->open(p.seg.path, m_rate, m_channels, from);
            if (opened == kBadFormat) {
                // The file no longer gives sound (cut or damaged since it was
                // placed): its stretch is silent, the rest of the movie plays.
                p.done = true;
                p.decoder.reset();
                continue;
            }
            if (opened != kNoErr)
                return false;
        }
        const int n = int(e - s);
        std::vector<float *> tmp(static_cast<size_t>(m_channels));
        for (int c = 0; c < m_channels; ++c) {
            m_scratch[size_t(c)].assign(size_t(n), 0.0f);
            tmp[size_t(c)] = m_scratch[size_t(c)].data();
        }
        // A stretch that asks for more than the file holds is silent past the file's end.
        int got = 0;
        while (got < n) {
            std::vector<float *> at(static_cast<size_t>(m_channels));
            for (int c = 0; c < m_channels; ++c)
                at[size_t(c)] = tmp[size_t(c)] + got;
            const int r = p.decoder->read(at.data(), n - got);
            if (r < 0)
                return false;
            if (r == 0)
                break;
            got += r;
        }
        const int at = int(s - from);
        for (int c = 0; c < m_channels; ++c) {
            float *o = planes[c] + at;
            const float *src = tmp[size_t(c)];
            for (int i = 0; i < n; ++i)
                o[i] = std::clamp(o[i] + src[i], -1.0f, 1.0f);
        }
        if (e >= p.start + p.length) {
            p.done = true;
            p.decoder.reset();
        }
    }
    return true;
}

} // namespace media
