#pragma once
// The movie model: a movie (time scale, tracks), its tracks (kind, enabled, size,
// volume, edit list, references to other tracks), each track's media (kind, time scale,
// data references, sample descriptions, samples, input map).
//
// Times: a track's edit list is in the movie's time scale; a media's samples are in
// the media's own time scale. An edit maps a stretch of track time onto media time at
// a rate (16.16, 1.0 = real time); an edit with mediaTime -1 is empty (nothing shows).
//
// The model is plain data; MovieEditing.h holds the operations with the toolbox's
// timing rules, MovieFile.h reads and writes movie files, MovieImport.h opens pictures,
// audio and movie files as movies.

#include "platform/media/MediaTypes.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace media {

class Movie;
class Track;

// Where a media's sample bytes live.
struct DataRef {
    enum class Kind {
        Self,  // the movie's own file (samples added through AddMediaSample)
        Alias, // another file, by absolute path (written as an 'alis' data reference)
    };
    Kind kind = Kind::Self;
    QString path; // Alias: the file; Self: the movie's own file once it has one (not stored)

    static DataRef self() { return {}; }
    static DataRef alias(const QString &filePath) { return {Kind::Alias, filePath}; }
    // Self references are equal whatever file they sit in.
    bool operator==(const DataRef &o) const
    {
        return kind == o.kind && (kind == Kind::Self || path == o.path);
    }
};

// The fixed part of a video sample description.
struct ImageDescription {
    OSType vendor = 0;
    std::uint32_t temporalQuality = 0;
    std::uint32_t spatialQuality = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    Fixed hRes = 72 << 16;
    Fixed vRes = 72 << 16;
    std::uint32_t dataSize = 0;
    std::int16_t frameCount = 1;
    QByteArray compressorName; // at most 31 bytes
    std::int16_t depth = 24;
    std::int16_t clutId = -1;
    bool operator==(const ImageDescription &) const = default;
};

// The fixed part of a sound sample description. Version 0 and 1 store the rate as an
// unsigned 16.16 number (up to 65535 Hz); version 2 (written for higher rates) as a
// double, with the channel count, bits per channel, bytesPerFrame and samplesPerPacket.
struct SoundDescription {
    std::int16_t version = 0;
    OSType vendor = 0;
    std::int16_t numChannels = 2;
    std::int16_t sampleSize = 16;
    std::int16_t compressionId = 0;
    std::int16_t packetSize = 0;
    std::uint32_t sampleRate = 44100; // whole Hz
    // versions 1 and 2
    std::uint32_t formatFlags = 0;    // version 2: format-specific flags
    std::uint32_t samplesPerPacket = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t bytesPerSample = 0;
    bool operator==(const SoundDescription &) const = default;
};

// One sample description of a media: its format code, which data reference its
// samples are read from, and the kind-specific fields.
struct SampleDescription {
    OSType format = 0;              // 'jpeg', 'png ', 'dslv', 'sowt', '.mp3', 'mp4a', ...
    std::uint16_t dataRefIndex = 1; // 1-based index into Media::dataRefs
    ImageDescription image;         // video media
    SoundDescription sound;         // sound media
    QByteArray extensions;          // child atoms after the fixed part ('avcC', 'esds', ...)
    QByteArray raw;                 // other media kinds: the bytes after the common header
    bool operator==(const SampleDescription &) const = default;
};

// One sample: its bytes (offset and size in its data reference, or in the media's
// memory when it has not been written yet), duration in media units and description.
struct Sample {
    std::int64_t offset = 0;
    std::uint32_t size = 0;
    TimeValue duration = 0;
    std::int32_t compositionOffset = 0;
    std::uint32_t descriptionIndex = 1; // 1-based into Media::descriptions
    bool sync = true;
    bool inMemory = false; // offset counts in Media::memoryData, not in a file
    bool operator==(const Sample &) const = default;
};

class Media {
public:
    OSType kind = VideoMediaType;
    TimeScale timeScale = 600;
    std::int16_t language = 0;
    std::int16_t quality = 0;
    std::vector<DataRef> dataRefs;                // 1-based in descriptions
    std::vector<SampleDescription> descriptions;  // 1-based in samples
    std::vector<Sample> samples;                  // in decoding order, back to back
    QByteArray inputMap;                          // the effect input map (an atom container)
    QByteArray memoryData;                        // bytes of samples not written yet
    bool editing = false;                         // between BeginMediaEdits and EndMediaEdits

    // Sum of the sample durations.
    TimeValue duration() const;
    // Index of the sample that plays at a media time (its start in *sampleStart);
    // -1 outside the media.
    long sampleIndexAt(TimeValue mediaTime, TimeValue *sampleStart = nullptr) const;
    // Media time at which a sample starts.
    TimeValue sampleTime(long index) const;
};

// One entry of a track's edit list.
struct Edit {
    TimeValue trackDuration = 0; // movie time units
    TimeValue mediaTime = 0;     // media time units; -1: an empty edit
    Fixed rate = fixed1;         // media seconds per track second, 16.16
    bool isEmpty() const { return mediaTime < 0; }
    bool operator==(const Edit &) const = default;
};

// An edit placed on the track's time line, with the media stretch it covers.
struct TrackSegment {
    TimeValue trackStart = 0;    // movie units
    TimeValue trackDuration = 0; // movie units
    TimeValue mediaTime = 0;     // media units; -1 empty
    TimeValue mediaDuration = 0; // media units covered (0 for an empty edit)
    Fixed rate = fixed1;
};

class Track {
public:
    std::uint32_t id = 0;          // unique within the movie, from 1
    OSType kind = 0;               // the media's kind once it has media: 'vide' or 'soun'
    bool enabled = true;
    Fixed width = 0;               // 16.16 pixels
    Fixed height = 0;
    std::int16_t volume = 0;       // 8.8; 0x0100 full volume
    std::int16_t layer = 0;
    std::int16_t alternateGroup = 0;
    std::vector<Edit> edits;
    std::map<OSType, std::vector<std::uint32_t>> references; // by type: track ids, 1-based index
    std::unique_ptr<Media> media;  // none until NewTrackMedia

    Movie *movie() const { return owner; }
    // The edit list placed on the time line.
    std::vector<TrackSegment> segments() const;
    // Sum of the edit durations, in movie units.
    TimeValue duration() const;

private:
    friend class Movie;
    Movie *owner = nullptr;
};

class Movie {
public:
    Movie() = default;
    Movie(const Movie &) = delete;
    Movie &operator=(const Movie &) = delete;

    TimeScale timeScale = 600;
    Fixed preferredRate = fixed1;
    std::int16_t preferredVolume = 0x0100;
    QString filePath; // the movie's own file once it was read from or written to one

    const std::vector<std::unique_ptr<Track>> &tracks() const { return trackList; }
    int trackCount() const { return int(trackList.size()); }
    // 1-based, as the toolbox counts; nullptr out of range.
    Track *track(long index) const;
    Track *trackById(std::uint32_t id) const;
    // Adds an empty track (no media yet) with a new id.
    Track *addTrack();
    // Removes a track and every reference to it.
    void removeTrack(Track *track);
    std::uint32_t nextTrackId() const { return nextId; }

    // The longest track, in movie units.
    TimeValue duration() const;

private:
    friend class MovieReader;
    std::vector<std::unique_ptr<Track>> trackList;
    std::uint32_t nextId = 1;
};

using MoviePtr = std::unique_ptr<Movie>;

// Sample bytes of a media (from memory, the movie's own file or the referenced file).
OSErr GetMediaSampleData(const Media &media, long sampleIndex, QByteArray *data);

// Compares two models field by field (tracks, edits, references, media, descriptions,
// sample timing and sample bytes; where a sample's bytes live does not count).
// Returns an empty text when equal, else the first difference found.
QString CompareMovies(const Movie &a, const Movie &b);

} // namespace media
