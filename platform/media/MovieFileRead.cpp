// Reading QuickTime movie files into the model. The file is untrusted: every count is
// checked against the bytes that hold it before anything is allocated, the nesting is
// walked by fixed code (no recursion over atom children), and the whole 'moov' is
// bounded in size.

#include "platform/media/MovieFile.h"

#include "platform/media/AliasRecord.h"
#include "platform/media/MovieAtoms.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace media {

using atoms::Reader;

namespace {

constexpr qint64 kMaxMovieAtom = 64 * 1024 * 1024; // a 'moov' larger than this is refused
// Cap on the sample count of one track, checked before any vector is reserved with that count.
constexpr std::uint64_t kMaxSamples = 8 * 1000 * 1000;
// Cap on the number of 'trak' atoms read from one 'moov'.
constexpr int kMaxTracks = 1024;
// Bounds the top-level scan, so a file made of many tiny atoms cannot keep it running.
constexpr int kMaxTopLevelAtoms = 100000;

// Only the first top-level atom is checked against this list; a file whose first atom is of
// another type is not taken as a movie file.
bool knownTopLevel(OSType t)
{
    static const OSType known[] = {fourCC("ftyp"), fourCC("moov"), fourCC("mdat"), fourCC("free"),
                                   fourCC("skip"), fourCC("wide"), fourCC("pnot"), fourCC("PICT"),
                                   fourCC("uuid"), fourCC("junk"), fourCC("pict")};
    return std::find(std::begin(known), std::end(known), t) != std::end(known);
}

// Result of the top-level scan. ok is true only when a 'moov' was found; moovOffset and moovSize
// describe its body after the header; majorBrand stays 0 unless the first atom is an 'ftyp'.
struct FileHeader {
    bool ok = false;
    OSType majorBrand = 0;
    qint64 moovOffset = -1;
    qint64 moovSize = 0;
};

// Walks the top-level atoms by their headers only.
FileHeader scanTopLevel(QFile &file)
{
    FileHeader h;
    const qint64 size = file.size();
    qint64 pos = 0;
    for (int count = 0; pos + 8 <= size && count < kMaxTopLevelAtoms; ++count) {
        if (!file.seek(pos))
            return h;
        // 16 bytes hold a header with a 64-bit size, or an 8-byte header followed by the 'ftyp'
        // major brand. Near the end of the file fewer bytes come back, and the Reader's ok()
        // catches a size that could not be read.
        const QByteArray header = file.read(16);
        Reader r(header);
        std::uint64_t atomSize = r.u32();
        const OSType type = r.u32();
        qint64 headerSize = 8;
        // Size 1 means a 64-bit size follows the type, and size 0 means the atom runs to the end
        // of the file.
        if (atomSize == 1) {
            atomSize = r.u64();
            headerSize = 16;
        } else if (atomSize == 0) {
            atomSize = std::uint64_t(size - pos);
        }
        // Rejects an atom smaller than its own header or running past the file's end. Example: at
        // pos 100 in a 1000-byte file, a size of 2000 ends the scan with ok still false, even if a
        // 'moov' was seen before.
        if (!r.ok() || atomSize < std::uint64_t(headerSize) || atomSize > std::uint64_t(size - pos))
            return h;
        if (count == 0 && !knownTopLevel(type))
            return h;
        // The brand is taken only from an 'ftyp' in first position.
        if (type == fourCC("ftyp") && count == 0) {
            Reader body(header.constData() + headerSize, header.size() - headerSize);
            h.majorBrand = body.u32();
        }
        // Only the first 'moov' is used; later ones are skipped like any other atom.
        if (type == fourCC("moov") && h.moovOffset < 0) {
            h.moovOffset = pos + headerSize;
            h.moovSize = qint64(atomSize) - headerSize;
        }
        pos += qint64(atomSize);
    }
    // Whether the loop ended at the file's end or at the atom cap, the result depends only on
    // whether a 'moov' was found.
    h.ok = h.moovOffset >= 0;
    return h;
}

// Reads a movie atom's children into the model.
class MovieReaderImpl {
public:
    // The path becomes each Self data reference, and aliases are resolved against it.
    MovieReaderImpl(const QString &path) : path(path) {}
    OSErr read(Reader moov, Movie &movie);

private:
    OSErr readTrack(Reader trak, Movie &movie);
    OSErr readMedia(Reader mdia, Track &track);
    OSErr readDataRefs(Reader dinf, Media &media);
    OSErr readDescriptions(Reader stsd, Media &media);
    OSErr readSampleTable(Reader stbl, Media &media);

    QString path;
    // The next-track-id field of 'mvhd'. It is applied only after all tracks are read, because
    // adding tracks raises nextId on its own.
    std::uint32_t declaredNextId = 1;
};

} // namespace

// Gives the reader access to the movie's track list (ids come from the file).
class MovieReader {
public:
    // Takes the id from the file and raises movie.nextId above it, so tracks created later do not
    // reuse ids that were read.
    static Track *addTrack(Movie &movie, std::uint32_t id)
    {
        Track *t = movie.addTrack();
        t->id = id;
        movie.nextId = std::max(movie.nextId, id + 1);
        return t;
    }
    // Only raises nextId: a declared value below an id already read is ignored.
    static void setNextId(Movie &movie, std::uint32_t id) { movie.nextId = std::max(movie.nextId, id); }
};

namespace {

OSErr MovieReaderImpl::read(Reader moov, Movie &movie)
{
    Reader mvhd;
    if (!atoms::findChild(moov, fourCC("mvhd"), &mvhd))
        return invalidMovie;
    // The first word holds the version in its high byte and the flags below it.
    const std::uint8_t version = std::uint8_t(mvhd.u32() >> 24);
    // Version 1 has 64-bit creation and modification times and a 64-bit duration, while version 0
    // has 32-bit ones. The duration is read and dropped, because track time comes from the edits.
    if (version == 1) {
        mvhd.skip(16);
        movie.timeScale = TimeScale(mvhd.u32());
        mvhd.u64();
    } else {
        mvhd.skip(8);
        movie.timeScale = TimeScale(mvhd.u32());
        mvhd.u32();
    }
    movie.preferredRate = mvhd.i32();
    movie.preferredVolume = mvhd.i16();
    // Skips 10 reserved bytes, the 36-byte matrix and 24 bytes of preview, poster, selection and
    // current times to reach the next track id.
    mvhd.skip(10 + 36 + 24);
    declaredNextId = mvhd.u32();
    // One ok() check covers every read above, because a Reader that ran short stays not ok. The
    // time scale must be positive, since track times are converted with it.
    if (!mvhd.ok() || movie.timeScale <= 0)
        return invalidMovie;

    OSType type = 0;
    Reader child;
    int tracks = 0;
    // Children other than 'trak' are skipped.
    while (moov.nextAtom(&type, &child)) {
        if (type != fourCC("trak"))
            continue;
        if (++tracks > kMaxTracks)
            return invalidMovie;
        const OSErr err = readTrack(child, movie);
        if (err != noErr)
            return err;
    }
    // Checked after the loop, so a damaged child header rejects the movie instead of quietly
    // ending the track list.
    if (!moov.ok())
        return invalidMovie;
    // Track references must name tracks of this movie.
    for (const auto &t : movie.tracks())
        for (auto &entry : t->references)
            for (std::uint32_t id : entry.second)
                if (!movie.trackById(id))
                    return invalidTrack;
    // Runs after the reference check, so a movie rejected there never gets its nextId raised.
    MovieReader::setNextId(movie, declaredNextId);
    return noErr;
}

OSErr MovieReaderImpl::readTrack(Reader trak, Movie &movie)
{
    Reader tkhd;
    if (!atoms::findChild(trak, fourCC("tkhd"), &tkhd))
        return invalidTrack;
    // Bit 0 of the flags is the enabled flag, used below.
    const std::uint32_t vf = tkhd.u32();
    const std::uint8_t version = std::uint8_t(vf >> 24);
    // Layout from here: creation and modification times (16 or 8 bytes), the id, 4 reserved bytes,
    // the duration (8 or 4 bytes), then 8 reserved bytes before layer, group and volume.
    tkhd.skip(version == 1 ? 16 : 8);
    const std::uint32_t id = tkhd.u32();
    tkhd.skip(4);
    tkhd.skip(version == 1 ? 8 : 4);
    tkhd.skip(8);
    const std::int16_t layer = tkhd.i16();
    const std::int16_t group = tkhd.i16();
    const std::int16_t volume = tkhd.i16();
    // 2 reserved bytes and the 36-byte matrix come before the 16.16 width and height.
    tkhd.skip(2 + 36);
    const Fixed width = tkhd.i32();
    const Fixed height = tkhd.i32();
    // Id 0 and duplicate ids are refused, so each id in a track reference names one track.
    if (!tkhd.ok() || id == 0 || movie.trackById(id))
        return invalidTrack;

    Track *track = MovieReader::addTrack(movie, id);
    track->enabled = (vf & 1) != 0;
    track->layer = layer;
    track->alternateGroup = group;
    track->volume = volume;
    track->width = width;
    track->height = height;

    Reader edts;
    bool hasEdits = false;
    if (atoms::findChild(trak, fourCC("edts"), &edts)) {
        Reader elst;
        if (atoms::findChild(edts, fourCC("elst"), &elst)) {
            hasEdits = true;
            const std::uint8_t ev = std::uint8_t(elst.u32() >> 24);
            const std::uint32_t count = elst.u32();
            // A version 1 entry is a 64-bit duration, a 64-bit media time and a 32-bit rate (20
            // bytes), and a version 0 entry takes 12 bytes. The count is checked against the bytes
            // left before reserving; 1000 version 0 entries need 12000 bytes.
            const qsizetype entrySize = ev == 1 ? 20 : 12;
            if (!elst.ok() || qsizetype(count) > elst.remaining() / entrySize)
                return badEditList;
            track->edits.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                Edit e;
                if (ev == 1) {
                    e.trackDuration = TimeValue(elst.u64());
                    e.mediaTime = TimeValue(elst.u64());
                } else {
                    e.trackDuration = TimeValue(elst.u32());
                    e.mediaTime = elst.i32();
                }
                e.rate = elst.i32();
                // A media time of -1 marks an empty edit and anything below it is invalid; an
                // empty edit gets rate 1.0 whatever the file says.
                if (e.trackDuration < 0 || e.mediaTime < -1)
                    return badEditList;
                if (e.mediaTime == -1)
                    e.rate = fixed1;
                track->edits.push_back(e);
            }
        }
    }

    Reader tref;
    if (atoms::findChild(trak, fourCC("tref"), &tref)) {
        OSType refType = 0;
        Reader ids;
        while (tref.nextAtom(&refType, &ids)) {
            // operator[] creates the list even for an atom with no ids, and fewer than 4 trailing
            // bytes are ignored. The ids are checked in read() once all tracks exist.
            std::vector<std::uint32_t> &list = track->references[refType];
            while (ids.remaining() >= 4)
                list.push_back(ids.u32());
        }
    }

    Reader mdia;
    // A 'trak' without 'mdia' stays a track with no media.
    if (atoms::findChild(trak, fourCC("mdia"), &mdia)) {
        const OSErr err = readMedia(mdia, *track);
        if (err != noErr)
            return err;
    }
    // Without an edit list, one edit shows the whole media, its duration converted to the movie's
    // scale. Example: 88200 units at scale 44100 in a movie of scale 600 give 1200.
    if (!hasEdits && track->media && track->media->duration() > 0) {
        // No edit list: the whole media from the track's start.
        Edit e;
        e.trackDuration = convertTime(track->media->duration(), track->media->timeScale, movie.timeScale);
        e.mediaTime = 0;
        track->edits.push_back(e);
    }
    return noErr;
}

OSErr MovieReaderImpl::readMedia(Reader mdia, Track &track)
{
    // The media is attached only at the end, so a track whose media fails to read is left without
    // media.
    auto media = std::make_unique<Media>();
    Reader mdhd;
    if (!atoms::findChild(mdia, fourCC("mdhd"), &mdhd))
        return invalidMedia;
    const std::uint8_t version = std::uint8_t(mdhd.u32() >> 24);
    // Skips the version-dependent times to reach the scale, then skips the duration.
    mdhd.skip(version == 1 ? 16 : 8);
    media->timeScale = TimeScale(mdhd.u32());
    mdhd.skip(version == 1 ? 8 : 4);
    media->language = mdhd.i16();
    media->quality = mdhd.i16();
    if (!mdhd.ok() || media->timeScale <= 0)
        return invalidMedia;

    Reader hdlr;
    if (!atoms::findChild(mdia, fourCC("hdlr"), &hdlr))
        return invalidMedia;
    // Skips version, flags and the component type; the next word, the subtype, is the media kind.
    hdlr.skip(8);
    media->kind = hdlr.u32();
    if (!hdlr.ok() || media->kind == 0)
        return invalidMedia;

    Reader imap;
    // The 'imap' body is kept whole, as bytes.
    if (atoms::findChild(mdia, fourCC("imap"), &imap))
        media->inputMap = imap.bytes(imap.remaining());

    Reader minf;
    if (!atoms::findChild(mdia, fourCC("minf"), &minf))
        return invalidMedia;
    Reader dinf;
    if (atoms::findChild(minf, fourCC("dinf"), &dinf)) {
        const OSErr err = readDataRefs(dinf, *media);
        if (err != noErr)
            return err;
    }
    // A media with no data reference entry refers to the movie's own file.
    if (media->dataRefs.empty())
        media->dataRefs.push_back(DataRef{DataRef::Kind::Self, path});
    Reader stbl;
    if (!atoms::findChild(minf, fourCC("stbl"), &stbl))
        return invalidSampleTable;
    const OSErr err = readSampleTable(stbl, *media);
    if (err != noErr)
        return err;
    // The track's kind follows its media's kind.
    track.kind = media->kind;
    track.media = std::move(media);
    return noErr;
}

OSErr MovieReaderImpl::readDataRefs(Reader dinf, Media &media)
{
    Reader dref;
    if (!atoms::findChild(dinf, fourCC("dref"), &dref))
        return noErr;
    dref.u32();
    const std::uint32_t count = dref.u32();
    // Each entry takes at least 12 bytes (8-byte header plus version and flags). The count must
    // also fit the 16-bit indexes that AddMediaDataRef gives out.
    if (!dref.ok() || qsizetype(count) > dref.remaining() / 12 || count > 0xFFFF)
        return invalidDataRef;
    for (std::uint32_t i = 0; i < count; ++i) {
        OSType type = 0;
        Reader entry;
        if (!dref.nextAtom(&type, &entry))
            return invalidDataRef;
        const std::uint32_t flags = entry.u32() & 0xFFFFFF;
        // Flag 1 means the data is in the movie's own file, whatever the entry's type.
        if (flags & 1) {
            media.dataRefs.push_back(DataRef{DataRef::Kind::Self, path});
        } else if (type == fourCC("alis")) {
            // The alias is resolved relative to the movie file; an empty result means it cannot be
            // resolved.
            const QString target = alias::resolve(entry.bytes(entry.remaining()), path);
            if (target.isEmpty())
                return invalidDataRef;
            media.dataRefs.push_back(DataRef::alias(target));
        } else if (type == fourCC("url ")) {
            // A local file URL; anything else is not followed.
            QByteArray url = entry.bytes(entry.remaining());
            // The URL ends at its first NUL, if there is one.
            const int nul = url.indexOf('\0');
            if (nul >= 0)
                url.truncate(nul);
            if (!url.startsWith("file://"))
                return invalidDataRef;
            media.dataRefs.push_back(DataRef::alias(QString::fromUtf8(url.mid(7))));
        } else {
            return invalidDataRef;
        }
    }
    return noErr;
}

OSErr MovieReaderImpl::readDescriptions(Reader stsd, Media &media)
{
    stsd.u32();
    const std::uint32_t count = stsd.u32();
    // Each description takes at least 16 bytes: an 8-byte header, 6 reserved bytes and the 2-byte
    // data reference index.
    if (!stsd.ok() || qsizetype(count) > stsd.remaining() / 16)
        return invalidSampleDescription;
    for (std::uint32_t i = 0; i < count; ++i) {
        OSType format = 0;
        Reader body;
        if (!stsd.nextAtom(&format, &body))
            return invalidSampleDescription;
        SampleDescription d;
        d.format = format;
        body.skip(6);
        d.dataRefIndex = body.u16();
        // The index is 1-based into the data references already read, which is why readMedia reads
        // 'dinf' before 'stbl'.
        if (!body.ok() || d.dataRefIndex < 1 || d.dataRefIndex > media.dataRefs.size())
            return badDataRefIndex;
        if (media.kind == VideoMediaType) {
            ImageDescription &im = d.image;
            // Skips the version and the revision level.
            body.skip(4);
            im.vendor = body.u32();
            im.temporalQuality = body.u32();
            im.spatialQuality = body.u32();
            im.width = body.i16();
            im.height = body.i16();
            im.hRes = body.i32();
            im.vRes = body.i32();
            im.dataSize = body.u32();
            im.frameCount = body.i16();
            // The compressor name is a Pascal string in a fixed 32-byte field.
            im.compressorName = body.pascal(32);
            im.depth = body.i16();
            im.clutId = body.i16();
        } else if (media.kind == SoundMediaType) {
            SoundDescription &s = d.sound;
            s.version = body.i16();
            body.skip(2);
            s.vendor = body.u32();
            s.numChannels = body.i16();
            s.sampleSize = body.i16();
            s.compressionId = body.i16();
            s.packetSize = body.i16();
            // The 16.16 sample rate keeps only its integer part.
            s.sampleRate = body.u32() >> 16;
            if (s.version == 1) {
                s.samplesPerPacket = body.u32();
                s.bytesPerPacket = body.u32();
                s.bytesPerFrame = body.u32();
                s.bytesPerSample = body.u32();
            } else if (s.version == 2) {
                body.skip(4); // size of the structure
                // The 64-bit double's bits are copied with memcpy. A rate that is NaN, not
                // positive, or 4e9 or more gives 0, and others round to nearest, so 44100.0 gives
                // 44100.
                const std::uint64_t bits = body.u64();
                double rate = 0;
                std::memcpy(&rate, &bits, sizeof rate);
                s.sampleRate = (rate > 0 && rate < 4.0e9) ? std::uint32_t(rate + 0.5) : 0;
                // Counts above 0x7FFF are clamped to fit the int16 fields.
                s.numChannels = std::int16_t(std::min<std::uint32_t>(body.u32(), 0x7FFF));
                body.skip(4);
                s.sampleSize = std::int16_t(std::min<std::uint32_t>(body.u32(), 0x7FFF));
                s.formatFlags = body.u32();
                s.bytesPerFrame = body.u32();
                s.samplesPerPacket = body.u32();
                s.compressionId = 0;
                s.packetSize = 0;
            } else if (s.version != 0) {
                return invalidSampleDescription; // a layout this reader does not know
            }
        } else {
            // The body of a description of any other kind is kept as raw bytes.
            d.raw = body.bytes(body.remaining());
        }
        if (!body.ok())
            return invalidSampleDescription;
        // Whatever follows the known fields, such as extension atoms, is kept as bytes.
        d.extensions = body.bytes(body.remaining());
        media.descriptions.push_back(d);
    }
    return noErr;
}

OSErr MovieReaderImpl::readSampleTable(Reader stbl, Media &media)
{
    Reader stsd, stts, stsc, stsz, stco, ctts, stss;
    if (!atoms::findChild(stbl, fourCC("stsd"), &stsd))
        return invalidSampleTable;
    OSErr err = readDescriptions(stsd, media);
    if (err != noErr)
        return err;
    if (!atoms::findChild(stbl, fourCC("stsz"), &stsz) || !atoms::findChild(stbl, fourCC("stts"), &stts)
        || !atoms::findChild(stbl, fourCC("stsc"), &stsc))
        return invalidSampleTable;
    // Chunk offsets come from 'stco' (32-bit) or, when that is missing, 'co64' (64-bit).
    const bool wideOffsets = !atoms::findChild(stbl, fourCC("stco"), &stco);
    if (wideOffsets && !atoms::findChild(stbl, fourCC("co64"), &stco))
        return invalidSampleTable;

    // Sizes.
    stsz.u32();
    // A nonzero constant size means every sample has that size and no per-sample size table
    // follows.
    const std::uint32_t constantSize = stsz.u32();
    const std::uint32_t sampleCount = stsz.u32();
    if (!stsz.ok() || sampleCount > kMaxSamples)
        return invalidSampleTable;
    if (constantSize == 0 && qsizetype(sampleCount) > stsz.remaining() / 4)
        return invalidSampleTable;

    // Durations.
    stts.u32();
    const std::uint32_t timeRuns = stts.u32();
    if (!stts.ok() || qsizetype(timeRuns) > stts.remaining() / 8)
        return invalidSampleTable;
    std::vector<TimeValue> durations;
    durations.reserve(sampleCount);
    for (std::uint32_t i = 0; i < timeRuns; ++i) {
        const std::uint32_t n = stts.u32();
        const std::uint32_t delta = stts.u32();
        // Checked before inserting, so a huge run count cannot grow the vector past sampleCount;
        // the total must also match sampleCount exactly.
        if (std::uint64_t(durations.size()) + n > sampleCount)
            return invalidSampleTable;
        durations.insert(durations.end(), n, TimeValue(delta));
    }
    if (durations.size() != sampleCount)
        return invalidSampleTable;

    // Chunks.
    stco.u32();
    const std::uint32_t chunkCount = stco.u32();
    if (!stco.ok() || qsizetype(chunkCount) > stco.remaining() / (wideOffsets ? 8 : 4))
        return invalidSampleTable;
    stsc.u32();
    const std::uint32_t chunkRuns = stsc.u32();
    if (!stsc.ok() || qsizetype(chunkRuns) > stsc.remaining() / 12)
        return invalidSampleTable;
    struct Run {
        std::uint32_t first, perChunk, description;
    };
    std::vector<Run> runs;
    runs.reserve(chunkRuns);
    for (std::uint32_t i = 0; i < chunkRuns; ++i) {
        Run r{stsc.u32(), stsc.u32(), stsc.u32()};
        // Runs must start at chunk 1 or later, with strictly rising first-chunk numbers and a
        // description index inside the descriptions.
        if (r.first < 1 || (!runs.empty() && r.first <= runs.back().first) || r.description < 1
            || r.description > media.descriptions.size())
            return invalidSampleTable;
        runs.push_back(r);
    }

    // Old-style uncompressed sound: one "sample" per audio frame. Such tracks are read
    // one chunk per sample, as players do.
    bool framePerSample = media.kind == SoundMediaType && constantSize != 0 && sampleCount > 0;
    for (TimeValue d : durations)
        framePerSample = framePerSample && d == 1;

    // Both reserve sizes are bounded: chunkCount by the bytes of the offset table, and sampleCount
    // by kMaxSamples.
    media.samples.reserve(framePerSample ? chunkCount : sampleCount);
    std::uint32_t sampleIndex = 0;
    size_t runIndex = 0;
    // Stops when the chunks run out or every sample is placed. Chunks left over keep their offsets
    // unread.
    for (std::uint32_t chunk = 1; chunk <= chunkCount && sampleIndex < sampleCount; ++chunk) {
        const std::int64_t chunkOffset = wideOffsets ? std::int64_t(stco.u64()) : std::int64_t(stco.u32());
        // Moves to the last run whose first chunk is not after this chunk. With runs starting at 1
        // and 3, chunks 1 and 2 use the first run and chunk 3 onward the second.
        while (runIndex + 1 < runs.size() && runs[runIndex + 1].first <= chunk)
            ++runIndex;
        // A chunk before the first run's first chunk, for example when the first run starts at 2,
        // is rejected.
        if (runs.empty() || runs[runIndex].first > chunk || chunkOffset < 0)
            return invalidSampleTable;
        const Run &run = runs[runIndex];
        if (run.perChunk == 0)
            continue;
        if (framePerSample) {
            // One Sample covers a whole chunk of n frames. Example: 4096 frames of 16-bit stereo
            // version 0 sound with constant size 1 gives 2 * 16 / 8 = 4 bytes per frame, size
            // 16384 and duration 4096.
            const std::uint32_t n = std::min(run.perChunk, sampleCount - sampleIndex);
            const SampleDescription &d = media.descriptions[run.description - 1];
            std::uint32_t frameBytes = constantSize;
            if (d.sound.version == 1 && d.sound.bytesPerFrame > 0)
                frameBytes = d.sound.bytesPerFrame;
            else if (constantSize <= 1)
                frameBytes = std::max(1, d.sound.numChannels * d.sound.sampleSize / 8);
            Sample s;
            s.offset = chunkOffset;
            // The size is clamped to the 32-bit field.
            s.size = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(n) * frameBytes, 0xFFFFFFFFu));
            s.duration = n;
            s.descriptionIndex = run.description;
            media.samples.push_back(s);
            sampleIndex += n;
            continue;
        }
        std::int64_t offset = chunkOffset;
        for (std::uint32_t k = 0; k < run.perChunk && sampleIndex < sampleCount; ++k, ++sampleIndex) {
            Sample s;
            s.offset = offset;
            // Per-sample sizes are taken in order from 'stsz'. Samples lie back to back in their
            // chunk, so each offset is the previous offset plus the previous size.
            s.size = constantSize ? constantSize : stsz.u32();
            s.duration = durations[sampleIndex];
            s.descriptionIndex = run.description;
            offset += s.size;
            media.samples.push_back(s);
        }
    }
    // stsz.ok() is false when the per-sample size table ran out.
    if (sampleIndex != sampleCount || !stco.ok() || !stsz.ok())
        return invalidSampleTable;

    // 'ctts' and 'stss' are skipped in frame-per-sample mode, because its samples do not match the
    // file's sample numbering.
    if (!framePerSample && atoms::findChild(stbl, fourCC("ctts"), &ctts)) {
        ctts.u32();
        const std::uint32_t n = ctts.u32();
        if (!ctts.ok() || qsizetype(n) > ctts.remaining() / 8)
            return invalidSampleTable;
        size_t at = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t count = ctts.u32();
            const std::int32_t value = ctts.i32();
            // Entries beyond the last sample are ignored.
            for (std::uint32_t k = 0; k < count && at < media.samples.size(); ++k)
                media.samples[at++].compositionOffset = value;
        }
    }
    if (!framePerSample && atoms::findChild(stbl, fourCC("stss"), &stss)) {
        stss.u32();
        const std::uint32_t n = stss.u32();
        if (!stss.ok() || qsizetype(n) > stss.remaining() / 4)
            return invalidSampleTable;
        // When 'stss' is present it lists the sync samples, so every sample is cleared first and
        // only the listed 1-based numbers are set. Numbers out of range are ignored.
        for (Sample &s : media.samples)
            s.sync = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t number = stss.u32();
            if (number >= 1 && number <= media.samples.size())
                media.samples[number - 1].sync = true;
        }
    }
    // A zero duration, such as an 'stts' delta of 0, is rejected.
    for (const Sample &s : media.samples)
        if (s.duration <= 0)
            return invalidSampleTable;
    // The writer's stand-in description of an empty media.
    if (media.samples.empty() && media.descriptions.size() == 1 && media.descriptions[0].format == 0) {
        media.descriptions.clear();
        // The Self data reference that readMedia adds is dropped as well when it is the only one.
        if (media.dataRefs.size() == 1 && media.dataRefs[0].kind == DataRef::Kind::Self)
            media.dataRefs.clear();
    }
    return noErr;
}

} // namespace

bool LooksLikeMovieFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const FileHeader header = scanTopLevel(file);
    // Brand 0 means the first atom is not an 'ftyp'; otherwise the brand must be 'qt  '.
    return header.ok && (header.majorBrand == 0 || header.majorBrand == fourCC("qt  "));
}

OSErr ReadMovieFile(const QString &path, MoviePtr *movie)
{
    if (!movie)
        return paramErr;
    // The absolute path is used so Self references and alias resolution do not depend on the
    // current directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QFile file(absolute);
    // Checking that the file exists first separates fnfErr from other open failures (ioErr).
    if (!file.exists())
        return fnfErr;
    if (!file.open(QIODevice::ReadOnly))
        return ioErr;
    const FileHeader header = scanTopLevel(file);
    if (!header.ok)
        return invalidMovie;
    // The size is checked before the 'moov' is read into memory.
    if (header.moovSize > kMaxMovieAtom)
        return memFullErr;
    if (!file.seek(header.moovOffset))
        return ioErr;
    const QByteArray moov = file.read(header.moovSize);
    // A short read means the file ended inside the 'moov'.
    if (moov.size() != header.moovSize)
        return eofErr;

    auto result = std::make_unique<Movie>();
    result->filePath = absolute;
    MovieReaderImpl reader(absolute);
    const OSErr err = reader.read(Reader(moov), *result);
    if (err != noErr)
        return err;
    *movie = std::move(result);
    return noErr;
}

} // namespace media
