#pragma once
// Builds, directly in the movie model, the movie the slideshow assembler writes:
// an effect track that shows the stills and the transitions, two source tracks A and
// B that hold the pictures around each transition (referred to through 'ssrc' track
// references and an input map naming them "srca" and "srcb"), one effect sample
// naming the effect, and optionally a sound track of stretches of sound files.
// Shared by the flatten tests and the benchmark.

#include "platform/media/Movie.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <vector>

namespace slideshowmodel {

using namespace media;

inline void PutU32(QByteArray &b, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(bytes, 4);
}

// One atom: 20-byte header, then children or data.
inline QByteArray Atom(quint32 type, qint32 id, const QByteArray &body, int children)
{
    QByteArray a;
    PutU32(a, quint32(20 + body.size()));
    PutU32(a, type);
    PutU32(a, quint32(id));
    a.append(char(0)).append(char(0));
    a.append(char(children >> 8)).append(char(children & 0xff));
    PutU32(a, 0);
    return a + body;
}

inline QByteArray Container(const QList<QByteArray> &rootChildren)
{
    QByteArray body;
    for (const QByteArray &c : rootChildren)
        body += c;
    return QByteArray(12, '\0') + Atom(0x7365616E, 1, body, int(rootChildren.size()));
}

inline QByteArray Code4(quint32 v)
{
    QByteArray b;
    PutU32(b, v);
    return b;
}

inline quint32 FourCharCode(const char *s)
{
    return (quint32(quint8(s[0])) << 24) | (quint32(quint8(s[1])) << 16) | (quint32(quint8(s[2])) << 8) |
           quint32(quint8(s[3]));
}

struct SoundStretch {
    QString path;
    double sourceStart = 0;  // seconds
    double duration = 0;     // seconds
    double movieStart = 0;   // seconds
};

// The picture samples of a media: one per file, each one unit long.
inline Media *PictureMedia(Track *track, const QStringList &files, int width, int height)
{
    track->media = std::make_unique<Media>();
    Media *m = track->media.get();
    m->kind = VideoMediaType;
    m->timeScale = 600;
    m->dataRefs.push_back(DataRef::self());
    for (const QString &f : files) {
        m->dataRefs.push_back(DataRef::alias(f));
        SampleDescription d;
        d.format = FourCharCode("jpeg");
        d.dataRefIndex = std::uint16_t(m->dataRefs.size());
        d.image.width = std::int16_t(width);
        d.image.height = std::int16_t(height);
        m->descriptions.push_back(d);
        Sample s;
        s.offset = 0;
        s.size = std::uint32_t(QFileInfo(f).size());
        s.duration = 1;
        s.descriptionIndex = std::uint32_t(m->descriptions.size());
        m->samples.push_back(s);
    }
    return m;
}

// Appends an edit showing picture sample `index` (media time index) for `length` units.
inline void ShowPicture(Track *track, TimeValue at, int index, TimeValue length)
{
    const TimeValue end = track->duration();
    if (at > end)
        track->edits.push_back(Edit{at - end, -1, fixed1});
    track->edits.push_back(Edit{length, TimeValue(index), FixRatio(1, std::int32_t(length))});
}

// stillUnits S and effectUnits E at time scale 600; the movie lasts n S + (n - 1) E.
inline MoviePtr BuildSlideshow(const QStringList &frames, int width, int height, TimeValue S, TimeValue E,
                               const char *effect, const std::vector<SoundStretch> &sound = {})
{
    auto movie = std::make_unique<Movie>();
    movie->timeScale = 600;
    Track *fx = movie->addTrack();
    Track *srcA = movie->addTrack();
    Track *srcB = movie->addTrack();
    for (Track *t : {fx, srcA, srcB}) {
        t->kind = VideoMediaType;
        t->width = width << 16;
        t->height = height << 16;
    }
    Media *fxMedia = PictureMedia(fx, frames, width, height);
    PictureMedia(srcA, frames, width, height);
    PictureMedia(srcB, frames, width, height);
    fx->references[SourceTrackReference] = {srcA->id, srcB->id};
    auto input = [](int index, const char *name) {
        return Atom(0x696E, index,
                    Atom(0x7479, 1, Code4(FourCharCode("vide")), 0) +
                        Atom(FourCharCode("dtst"), 1, QByteArray(name, 4), 0),
                    2);
    };
    fxMedia->inputMap = Container({input(1, "srca"), input(2, "srcb")});

    // The effect sample, in memory, after the picture samples.
    const QByteArray fxSample = Container({Atom(FourCharCode("src "), 1, QByteArray("srca"), 0),
                                           Atom(FourCharCode("src "), 2, QByteArray("srcb"), 0),
                                           Atom(FourCharCode("srcs"), 1, Code4(2), 0),
                                           Atom(FourCharCode("what"), 1, Code4(FourCharCode(effect)), 0)});
    SampleDescription fxDesc;
    fxDesc.format = FourCharCode(effect);
    fxDesc.dataRefIndex = 1;
    fxDesc.image.width = std::int16_t(width);
    fxDesc.image.height = std::int16_t(height);
    fxMedia->descriptions.push_back(fxDesc);
    Sample fs;
    fs.inMemory = true;
    fs.offset = 0;
    fs.size = std::uint32_t(fxSample.size());
    fs.duration = E;
    fs.descriptionIndex = std::uint32_t(fxMedia->descriptions.size());
    fxMedia->memoryData = fxSample;
    fxMedia->samples.push_back(fs);
    const TimeValue fxMediaTime = TimeValue(frames.size()); // after the one-unit pictures

    const int n = int(frames.size());
    TimeValue T = 0;
    if (S > 0) {
        ShowPicture(fx, 0, 0, S);
        T = S;
    }
    for (int k = 1; k < n; ++k) {
        if (E > 0) {
            ShowPicture(srcA, T, k - 1, E);
            ShowPicture(srcB, T, k, E);
            fx->edits.push_back(Edit{E, fxMediaTime, fixed1});
            T += E;
        }
        if (S > 0) {
            ShowPicture(fx, T, k, S);
            T += S;
        }
    }

    if (!sound.empty()) {
        Track *snd = movie->addTrack();
        snd->kind = SoundMediaType;
        snd->volume = 0x0100;
        snd->media = std::make_unique<Media>();
        Media *m = snd->media.get();
        m->kind = SoundMediaType;
        m->timeScale = 48000;
        for (const SoundStretch &s : sound) {
            m->dataRefs.push_back(DataRef::alias(s.path));
            SampleDescription d;
            d.format = FourCharCode("mp4a");
            d.dataRefIndex = std::uint16_t(m->dataRefs.size());
            m->descriptions.push_back(d);
            Sample smp;
            smp.size = std::uint32_t(QFileInfo(s.path).size());
            smp.duration = TimeValue((s.sourceStart + s.duration) * 48000) + 48000;
            smp.descriptionIndex = std::uint32_t(m->descriptions.size());
            const TimeValue mediaStart = m->duration();
            m->samples.push_back(smp);
            const TimeValue at = TimeValue(s.movieStart * 600);
            if (at > snd->duration())
                snd->edits.push_back(Edit{at - snd->duration(), -1, fixed1});
            // The sample starts at the file's start; the edit picks the stretch.
            snd->edits.push_back(Edit{TimeValue(s.duration * 600), mediaStart + TimeValue(s.sourceStart * 48000), fixed1});
        }
    }
    return movie;
}

} // namespace slideshowmodel
