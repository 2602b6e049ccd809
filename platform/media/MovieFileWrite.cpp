// Writing a movie into a QuickTime movie file: 'ftyp', 'mdat' with the movie's own
// sample bytes, then 'moov'. The file is written to a temporary file beside the target
// and renamed over it, so a failure leaves the old file as it was.

#include "platform/media/MovieFile.h"

#include "platform/media/AliasRecord.h"
#include "platform/media/MovieAtoms.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace media {
namespace {

using atoms::Writer;

// Upper bound for 32-bit atom fields; durations, edit times and chunk offsets above it switch the
// atom to its 64-bit form.
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// True only for 0 through 4294967295, so a negative value also counts as not fitting; for example
// 5000000000 returns false and the caller writes a version 1 header.
bool fits32(TimeValue v)
{
    return v >= 0 && v <= TimeValue(kU32Max);
}

// Writes the nine 32-bit matrix values (36 bytes); the movie header and every track header use
// this same matrix.
void matrix(Writer &w)
{
    const std::uint32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (std::uint32_t v : m)
        w.u32(v);
}

// Checks that every index of the model points somewhere, so that writing cannot fail
// half-way on a bad model.
OSErr validate(const Movie &movie)
{
    if (movie.timeScale <= 0)
        return invalidMovie;
    // Tracks are checked in order and the first problem found is returned, so the error code
    // describes the earliest bad item.
    for (const auto &t : movie.tracks()) {
        // Empty edits may carry any rate, but a non-empty edit needs a positive rate; a negative
        // track duration is refused either way.
        for (const Edit &e : t->edits)
            if (e.trackDuration < 0 || (!e.isEmpty() && e.rate <= 0))
                return badEditList;
        // A track without media has only its edits checked.
        if (!t->media)
            continue;
        const Media &m = *t->media;
        if (m.timeScale <= 0)
            return invalidMedia;
        // Alias references need a path because writeMedia builds the alias record from it.
        for (const DataRef &r : m.dataRefs)
            if (r.kind == DataRef::Kind::Alias && r.path.isEmpty())
                return invalidDataRef;
        // Indices are 1-based: with two data references only 1 and 2 pass. This check is what
        // keeps the index arithmetic in isSelf and OwnDataCopier::copy in range.
        for (const SampleDescription &d : m.descriptions)
            if (d.dataRefIndex < 1 || d.dataRefIndex > m.dataRefs.size())
                return badDataRefIndex;
        for (const Sample &s : m.samples) {
            if (s.descriptionIndex < 1 || s.descriptionIndex > m.descriptions.size())
                return invalidSampleDescIndex;
            // The duration must fit 32 bits because the 'stts' table stores it as an unsigned
            // 32-bit value.
            if (s.duration <= 0 || !fits32(s.duration) || s.offset < 0)
                return invalidSampleTable;
            // An in-memory sample must lie wholly inside memoryData; offset 100 with size 50 needs
            // at least 150 bytes.
            if (s.inMemory && s.offset + qint64(s.size) > m.memoryData.size())
                return invalidSampleTable;
        }
    }
    return noErr;
}

// In-memory samples count as the movie's own regardless of their data reference; otherwise the
// sample's description index leads to its data reference (both 1-based, checked by validate).
bool isSelf(const Media &m, const Sample &s)
{
    return s.inMemory || m.dataRefs[m.descriptions[s.descriptionIndex - 1].dataRefIndex - 1].kind == DataRef::Kind::Self;
}

// Copies the movie's own sample bytes into the open 'mdat' and notes where each went.
class OwnDataCopier {
public:
    // Holds a reference to the output, so the save file must outlive the copier.
    explicit OwnDataCopier(QSaveFile &out) : out(out) {}

    // newOffset is taken before writing, so it is the sample's absolute position in the new file;
    // the caller cancels the whole write on any error.
    OSErr copy(const Media &m, const Sample &s, std::int64_t *newOffset)
    {
        *newOffset = out.pos();
        if (s.inMemory) {
            if (out.write(m.memoryData.constData() + s.offset, qint64(s.size)) != qint64(s.size))
                return ioErr;
            return noErr;
        }
        // After a successful write, WriteMovieFile points every self reference's path at the
        // written file, so a later write copies these bytes from there.
        const QString path = m.dataRefs[m.descriptions[s.descriptionIndex - 1].dataRefIndex - 1].path;
        // QSaveFile writes into a temporary file, so when the target is the file being read, the
        // old contents stay readable throughout the copy.
        QFile *in = source(path);
        if (!in)
            return path.isEmpty() ? couldNotResolveDataRef : fnfErr;
        // The range is checked before seeking, so a source shorter than the sample table claims
        // yields eofErr instead of a short read.
        if (s.offset + qint64(s.size) > in->size() || !in->seek(s.offset))
            return eofErr;
        qint64 left = s.size;
        // Samples larger than this 64 KiB buffer are copied in several passes.
        char buffer[64 * 1024];
        while (left > 0) {
            // A read of zero bytes is treated as an I/O error, since the range check already
            // showed the bytes exist.
            const qint64 got = in->read(buffer, std::min<qint64>(left, sizeof buffer));
            if (got <= 0)
                return ioErr;
            if (out.write(buffer, got) != got)
                return ioErr;
            left -= got;
        }
        return noErr;
    }

private:
    // Opens each source path once and keeps it, so samples from the same file share one handle. A
    // failed open is not remembered and is retried for the next sample. Files close when the
    // copier is destroyed.
    QFile *source(const QString &path)
    {
        if (path.isEmpty())
            return nullptr;
        auto found = files.find(path);
        if (found != files.end())
            return found->second.get();
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        QFile *raw = file.get();
        files.emplace(path, std::move(file));
        return raw;
    }

    QSaveFile &out;
    std::map<QString, std::unique_ptr<QFile>> files;
};

// Writes the video fields that follow the common entry header written by writeSampleTable; the
// order of the calls is the on-disk layout.
void writeImageDescription(Writer &w, const SampleDescription &d)
{
    const ImageDescription &i = d.image;
    w.i16(0); // version
    w.i16(0); // revision
    w.u32(i.vendor);
    w.u32(i.temporalQuality);
    w.u32(i.spatialQuality);
    w.i16(i.width);
    w.i16(i.height);
    w.i32(i.hRes);
    w.i32(i.vRes);
    w.u32(i.dataSize);
    w.i16(i.frameCount);
    w.pascal(i.compressorName, 32);
    w.i16(i.depth);
    w.i16(i.clutId);
}

// Version 2 is used when asked for or when the rate does not fit the 16 integer bits of the older
// fixed-point field: 96000 exceeds 65535, so it is written as a double.
void writeSoundDescription(Writer &w, const SampleDescription &d)
{
    const SoundDescription &s = d.sound;
    if (s.version == 2 || s.sampleRate > 0xFFFF) {
        w.i16(2);
        w.i16(0); // revision
        w.u32(s.vendor);
        w.i16(3);
        w.i16(16);
        w.i16(-2);
        w.i16(0);
        w.u32(0x10000);
        w.u32(72); // size of the version 2 structure
        double rate = s.sampleRate;
        std::uint64_t bits = 0;
        // The double's bit pattern is copied into an integer so that u64 can write it as eight
        // bytes.
        std::memcpy(&bits, &rate, sizeof bits);
        w.u64(bits);
        // Negative channel counts and sample sizes are written as 0 rather than wrapping to huge
        // unsigned values.
        w.u32(std::uint32_t(std::max<int>(s.numChannels, 0)));
        w.u32(0x7F000000);
        w.u32(std::uint32_t(std::max<int>(s.sampleSize, 0)));
        w.u32(s.formatFlags);
        w.u32(s.bytesPerFrame);
        w.u32(s.samplesPerPacket);
        return;
    }
    w.i16(s.version == 1 ? 1 : 0);
    w.i16(0); // revision
    w.u32(s.vendor);
    w.i16(s.numChannels);
    w.i16(s.sampleSize);
    w.i16(s.compressionId);
    w.i16(s.packetSize);
    // Shifting puts the integer rate in the upper 16 bits: 44100 becomes 0xAC440000.
    w.u32(s.sampleRate << 16);
    // Version 1 appends four 32-bit packet and frame fields after the version 0 layout.
    if (s.version == 1) {
        w.u32(s.samplesPerPacket);
        w.u32(s.bytesPerPacket);
        w.u32(s.bytesPerFrame);
        w.u32(s.bytesPerSample);
    }
}

// offsets runs parallel to m.samples and holds each sample's absolute file offset, either copied
// into 'mdat' or kept from its external file. The child atoms are written in this fixed order.
void writeSampleTable(Writer &w, const Media &m, const std::vector<std::int64_t> &offsets)
{
    w.begin(fourCC("stbl"));

    // A media without descriptions (an empty track) still gets one entry with no
    // format: readers refuse a sample table without any.
    std::vector<SampleDescription> placeholder;
    if (m.descriptions.empty())
        placeholder.push_back(SampleDescription{});
    const std::vector<SampleDescription> &descriptions = m.descriptions.empty() ? placeholder : m.descriptions;
    w.beginFull(fourCC("stsd"), 0, 0);
    w.u32(std::uint32_t(descriptions.size()));
    for (const SampleDescription &d : descriptions) {
        // Each entry holds the format code, six reserved zero bytes, the data reference index, the
        // kind-specific fields, then the extension bytes.
        w.begin(d.format);
        w.zeros(6);
        w.u16(d.dataRefIndex);
        if (m.kind == VideoMediaType)
            writeImageDescription(w, d);
        else if (m.kind == SoundMediaType)
            writeSoundDescription(w, d);
        else
            w.raw(d.raw);
        w.raw(d.extensions);
        w.end();
    }
    w.end();

    // Durations, run-length coded.
    {
        // Pairs of (sample count, duration): durations 10, 10, 10, 20 become (3, 10) and (1, 20).
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        for (const Sample &s : m.samples) {
            const auto d = std::uint32_t(s.duration);
            if (!runs.empty() && runs.back().second == d)
                ++runs.back().first;
            else
                runs.push_back({1, d});
        }
        w.beginFull(fourCC("stts"), 0, 0);
        w.u32(std::uint32_t(runs.size()));
        for (const auto &r : runs) {
            w.u32(r.first);
            w.u32(r.second);
        }
        w.end();
    }

    // 'ctts' is written only if some sample has a nonzero composition offset. 'stss' is omitted
    // when every sample is a sync sample, because a missing sync table means every sample is sync.
    bool anyComposition = false;
    bool allSync = true;
    for (const Sample &s : m.samples) {
        anyComposition = anyComposition || s.compositionOffset != 0;
        allSync = allSync && s.sync;
    }
    if (anyComposition) {
        std::vector<std::pair<std::uint32_t, std::int32_t>> runs;
        for (const Sample &s : m.samples) {
            if (!runs.empty() && runs.back().second == s.compositionOffset)
                ++runs.back().first;
            else
                runs.push_back({1, s.compositionOffset});
        }
        w.beginFull(fourCC("ctts"), 0, 0);
        w.u32(std::uint32_t(runs.size()));
        for (const auto &r : runs) {
            w.u32(r.first);
            w.i32(r.second);
        }
        w.end();
    }
    if (!allSync) {
        std::vector<std::uint32_t> sync;
        // Sample numbers are 1-based: if samples 0 and 3 are sync, the table holds 1 and 4.
        for (size_t i = 0; i < m.samples.size(); ++i)
            if (m.samples[i].sync)
                sync.push_back(std::uint32_t(i + 1));
        w.beginFull(fourCC("stss"), 0, 0);
        w.u32(std::uint32_t(sync.size()));
        for (std::uint32_t n : sync)
            w.u32(n);
        w.end();
    }

    // Chunks: runs of samples that lie back to back in one data reference with one
    // description.
    std::vector<std::int64_t> chunkOffsets;
    // One 'stsc' entry; firstChunk is the 1-based number of the first chunk the entry covers.
    struct ChunkRun {
        std::uint32_t firstChunk, samplesPerChunk, description;
    };
    std::vector<ChunkRun> chunkRuns;
    std::uint32_t inChunk = 0;
    // When called, the closing chunk's offset is already in chunkOffsets, so its size is that
    // chunk's 1-based number. A new entry is added only when samples-per-chunk or description
    // changes: chunks of 4, 4 and 2 samples give (1, 4, d) and (3, 2, d).
    auto closeChunk = [&](std::uint32_t description) {
        if (inChunk == 0)
            return;
        const auto chunkNumber = std::uint32_t(chunkOffsets.size());
        if (chunkRuns.empty() || chunkRuns.back().samplesPerChunk != inChunk
            || chunkRuns.back().description != description)
            chunkRuns.push_back({chunkNumber, inChunk, description});
        inChunk = 0;
    };
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const Sample &s = m.samples[i];
        bool continues = false;
        // A sample joins the current chunk only if it has the same description as the one before
        // and starts where that one ended. Since the same description means the same data
        // reference, a chunk never spans two files.
        if (i > 0 && inChunk > 0) {
            const Sample &p = m.samples[i - 1];
            continues = p.descriptionIndex == s.descriptionIndex && offsets[i - 1] + p.size == offsets[i];
        }
        if (!continues) {
            // The previous chunk is closed before the new offset is pushed, so closeChunk numbers
            // it correctly.
            if (i > 0)
                closeChunk(m.samples[i - 1].descriptionIndex);
            chunkOffsets.push_back(offsets[i]);
        }
        ++inChunk;
    }
    // The last chunk is still open after the loop.
    if (!m.samples.empty())
        closeChunk(m.samples.back().descriptionIndex);

    w.beginFull(fourCC("stsc"), 0, 0);
    w.u32(std::uint32_t(chunkRuns.size()));
    for (const ChunkRun &r : chunkRuns) {
        w.u32(r.firstChunk);
        w.u32(r.samplesPerChunk);
        w.u32(r.description);
    }
    w.end();

    // An empty media counts as not uniform, so 'stsz' gets size 0, count 0 and no table.
    bool sameSize = !m.samples.empty();
    for (const Sample &s : m.samples)
        sameSize = sameSize && s.size == m.samples.front().size;
    w.beginFull(fourCC("stsz"), 0, 0);
    // When every sample has the same size, that size is written once and no per-sample table
    // follows.
    w.u32(sameSize ? m.samples.front().size : 0);
    w.u32(std::uint32_t(m.samples.size()));
    if (!sameSize)
        for (const Sample &s : m.samples)
            w.u32(s.size);
    w.end();

    // One offset above 4294967295 switches the whole table to 'co64' with 64-bit entries.
    bool wide = false;
    for (std::int64_t o : chunkOffsets)
        wide = wide || o > std::int64_t(kU32Max);
    w.beginFull(wide ? fourCC("co64") : fourCC("stco"), 0, 0);
    w.u32(std::uint32_t(chunkOffsets.size()));
    for (std::int64_t o : chunkOffsets) {
        if (wide)
            w.u64(std::uint64_t(o));
        else
            w.u32(std::uint32_t(o));
    }
    w.end();

    w.end(); // stbl
}

void writeMedia(Writer &w, const Media &m, const QString &moviePath, const std::vector<std::int64_t> &offsets)
{
    w.begin(fourCC("mdia"));

    const TimeValue duration = m.duration();
    // A duration that does not fit 32 bits selects version 1, with 64-bit zero creation and
    // modification times.
    const bool big = !fits32(duration);
    w.beginFull(fourCC("mdhd"), big ? 1 : 0, 0);
    if (big) {
        w.u64(0);
        w.u64(0);
        w.u32(std::uint32_t(m.timeScale));
        w.u64(std::uint64_t(duration));
    } else {
        w.u32(0);
        w.u32(0);
        w.u32(std::uint32_t(m.timeScale));
        w.u32(std::uint32_t(duration));
    }
    w.i16(m.language);
    w.i16(m.quality);
    w.end();

    const bool video = m.kind == VideoMediaType;
    const bool sound = m.kind == SoundMediaType;
    w.beginFull(fourCC("hdlr"), 0, 0);
    w.type(fourCC("mhlr"));
    w.type(m.kind);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    // Written as a length byte and then the bytes: "SoundHandler" gives 12 followed by its 12
    // characters.
    const QByteArray handlerName = video ? "VideoHandler" : sound ? "SoundHandler" : "MediaHandler";
    w.u8(std::uint8_t(handlerName.size()));
    w.raw(handlerName);
    w.end();

    if (!m.inputMap.isEmpty()) {
        w.begin(fourCC("imap"));
        w.raw(m.inputMap);
        w.end();
    }

    // Only video and sound get a media header here; other kinds have none.
    w.begin(fourCC("minf"));
    if (video) {
        w.beginFull(fourCC("vmhd"), 0, 1);
        w.u16(0x40); // graphics mode: dither copy
        w.u16(0x8000);
        w.u16(0x8000);
        w.u16(0x8000);
        w.end();
    } else if (sound) {
        w.beginFull(fourCC("smhd"), 0, 0);
        w.i16(0); // balance
        w.u16(0);
        w.end();
    }
    // The data handler entry ends with a single zero byte, an empty name.
    w.beginFull(fourCC("hdlr"), 0, 0);
    w.type(fourCC("dhlr"));
    w.type(fourCC("alis"));
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.u8(0);
    w.end();

    w.begin(fourCC("dinf"));
    // An empty media refers to its own file (readers expect one entry at least).
    std::vector<DataRef> ownOnly;
    if (m.dataRefs.empty())
        ownOnly.push_back(DataRef::self());
    const std::vector<DataRef> &dataRefs = m.dataRefs.empty() ? ownOnly : m.dataRefs;
    w.beginFull(fourCC("dref"), 0, 0);
    w.u32(std::uint32_t(dataRefs.size()));
    for (const DataRef &r : dataRefs) {
        if (r.kind == DataRef::Kind::Self) {
            w.beginFull(fourCC("alis"), 0, 1); // flag 1: the data is in this file
            w.end();
        } else {
            w.beginFull(fourCC("alis"), 0, 0);
            // The alias is built from the referenced path and the movie's target path.
            w.raw(alias::build(r.path, moviePath));
            w.end();
        }
    }
    w.end(); // dref
    w.end(); // dinf

    // The sample table comes last in 'minf', after the data references its descriptions point
    // into.
    writeSampleTable(w, m, offsets);
    w.end(); // minf
    w.end(); // mdia
}

// Writes the track header, then the edit list and track references only when there are any, then
// the media. movie is not used.
void writeTrack(Writer &w, const Movie &movie, const Track &t, const QString &moviePath,
                const std::vector<std::int64_t> &offsets)
{
    w.begin(fourCC("trak"));

    const TimeValue duration = t.duration();
    const bool big = !fits32(duration);
    // Bit 1 follows t.enabled; bits 2 and 4 are always set.
    w.beginFull(fourCC("tkhd"), big ? 1 : 0, (t.enabled ? 1u : 0u) | 2u | 4u);
    if (big) {
        w.u64(0);
        w.u64(0);
    } else {
        w.u32(0);
        w.u32(0);
    }
    w.u32(t.id);
    w.u32(0);
    if (big)
        w.u64(std::uint64_t(duration));
    else
        w.u32(std::uint32_t(duration));
    // Eight reserved zero bytes before layer and alternate group.
    w.zeros(8);
    w.i16(t.layer);
    w.i16(t.alternateGroup);
    w.i16(t.volume);
    w.u16(0);
    matrix(w);
    w.i32(t.width);
    w.i32(t.height);
    w.end();

    if (!t.edits.empty()) {
        bool wideEdits = false;
        // The edit list goes 64-bit if any duration does not fit 32 bits or any media time exceeds
        // the signed 32-bit range. Every entry then uses the wide form.
        for (const Edit &e : t.edits)
            wideEdits = wideEdits || !fits32(e.trackDuration) || e.mediaTime > 0x7FFFFFFF;
        w.begin(fourCC("edts"));
        w.beginFull(fourCC("elst"), wideEdits ? 1 : 0, 0);
        w.u32(std::uint32_t(t.edits.size()));
        for (const Edit &e : t.edits) {
            if (wideEdits) {
                w.u64(std::uint64_t(e.trackDuration));
                // An empty edit's media time is written as -1, which in the 64-bit form is all one
                // bits.
                w.u64(std::uint64_t(e.isEmpty() ? -1 : e.mediaTime));
            } else {
                w.u32(std::uint32_t(e.trackDuration));
                w.i32(e.isEmpty() ? -1 : std::int32_t(e.mediaTime));
            }
            w.i32(e.rate);
        }
        w.end();
        w.end();
    }

    // 'tref' is written only if some reference list is non-empty; empty lists are skipped so no
    // empty child atoms appear.
    bool anyReference = false;
    for (const auto &entry : t.references)
        anyReference = anyReference || !entry.second.empty();
    if (anyReference) {
        w.begin(fourCC("tref"));
        for (const auto &entry : t.references) {
            if (entry.second.empty())
                continue;
            w.begin(entry.first);
            for (std::uint32_t id : entry.second)
                w.u32(id);
            w.end();
        }
        w.end();
    }

    // A track without media gets no 'mdia' atom.
    if (t.media)
        writeMedia(w, *t.media, moviePath, offsets);
    Q_UNUSED(movie);
    w.end(); // trak
}

} // namespace

// Steps run in order: validate, check the folder, open the save file, write the 'ftyp' and 'mdat'
// header, copy own samples, patch the 'mdat' size, write 'moov', flush and commit. The movie is
// changed only after a successful commit, so any failure leaves it as it was.
OSErr WriteMovieFile(Movie *movie, const QString &path)
{
    if (!movie || path.isEmpty())
        return paramErr;
    const OSErr bad = validate(*movie);
    if (bad != noErr)
        return bad;
    // An absolute path keeps the stored filePath and the alias records independent of the working
    // directory.
    const QString target = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return dirNFErr;

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return wrPermErr;

    Writer head;
    // 'ftyp' is 20 bytes: an 8-byte header and three 4-byte fields.
    head.begin(fourCC("ftyp"));
    head.type(fourCC("qt  "));
    head.u32(0x20050300);
    head.type(fourCC("qt  "));
    head.end();
    // 'mdat' with a 64-bit size, patched once the data is in.
    head.u32(1);
    head.type(fourCC("mdat"));
    head.u64(0);
    if (out.write(head.data()) != head.size()) {
        out.cancelWriting();
        return ioErr;
    }
    // The 'mdat' header is the last 16 bytes of head (size marker, type, 64-bit size), so with the
    // 20-byte 'ftyp' the atom starts at 20.
    const qint64 mdatStart = head.size() - 16;

    // The movie's own samples go into 'mdat'; every other sample keeps its offset.
    std::vector<std::vector<std::int64_t>> offsets(movie->tracks().size());
    OwnDataCopier copier(out);
    for (size_t ti = 0; ti < movie->tracks().size(); ++ti) {
        const Track &t = *movie->tracks()[ti];
        if (!t.media)
            continue;
        const Media &m = *t.media;
        offsets[ti].resize(m.samples.size());
        for (size_t si = 0; si < m.samples.size(); ++si) {
            const Sample &s = m.samples[si];
            // Samples in other files are not copied and keep their offsets into those files.
            if (!isSelf(m, s)) {
                offsets[ti][si] = s.offset;
                continue;
            }
            const OSErr err = copier.copy(m, s, &offsets[ti][si]);
            // cancelWriting discards the temporary file, so the target stays untouched.
            if (err != noErr) {
                out.cancelWriting();
                return err;
            }
        }
    }
    const qint64 mdatEnd = out.pos();
    Writer size;
    // The size includes the 16-byte header: 1000 bytes of samples give 1016. It is written at
    // mdatStart + 8, after the marker and type, and the position then returns to the end for
    // 'moov'.
    size.u64(std::uint64_t(mdatEnd - mdatStart));
    if (!out.seek(mdatStart + 8) || out.write(size.data()) != 8 || !out.seek(mdatEnd)) {
        out.cancelWriting();
        return ioErr;
    }

    Writer w;
    w.begin(fourCC("moov"));
    const TimeValue duration = movie->duration();
    const bool big = !fits32(duration);
    w.beginFull(fourCC("mvhd"), big ? 1 : 0, 0);
    if (big) {
        w.u64(0);
        w.u64(0);
        w.u32(std::uint32_t(movie->timeScale));
        w.u64(std::uint64_t(duration));
    } else {
        w.u32(0);
        w.u32(0);
        w.u32(std::uint32_t(movie->timeScale));
        w.u32(std::uint32_t(duration));
    }
    w.i32(movie->preferredRate);
    w.i16(movie->preferredVolume);
    w.zeros(10);
    matrix(w);
    w.zeros(24); // preview, poster, selection and current times
    // Written so that new tracks get identifiers not yet in use.
    w.u32(movie->nextTrackId());
    w.end();
    // The target path is passed so that alias records are built against the file being written.
    for (size_t ti = 0; ti < movie->tracks().size(); ++ti)
        writeTrack(w, *movie, *movie->tracks()[ti], target, offsets[ti]);
    w.end(); // moov

    // commit() alone reports success when its last flush falls short (a full
    // disk): flush first and check it.
    if (out.write(w.data()) != w.size() || !out.flush()) {
        out.cancelWriting();
        return ioErr;
    }
    // commit replaces the target with the temporary file; on failure nothing needs cancelling.
    if (!out.commit())
        return ioErr;

    // The movie's own samples now live in the new file.
    movie->filePath = target;
    // For each track with media: point its self references at the new file, move its own samples
    // to their new offsets and drop the in-memory bytes.
    for (size_t ti = 0; ti < movie->tracks().size(); ++ti) {
        Track &t = *movie->tracks()[ti];
        if (!t.media)
            continue;
        Media &m = *t.media;
        std::uint16_t selfIndex = 0;
        for (size_t r = 0; r < m.dataRefs.size(); ++r) {
            if (m.dataRefs[r].kind == DataRef::Kind::Self) {
                // Every self reference now names the written file, so a later write copies own
                // samples from it.
                m.dataRefs[r].path = target;
                if (!selfIndex)
                    selfIndex = std::uint16_t(r + 1);
            }
        }
        for (size_t si = 0; si < m.samples.size(); ++si) {
            Sample &s = m.samples[si];
            // isSelf is tested before inMemory is cleared, so in-memory samples also get their new
            // 'mdat' offsets and are read from the file from now on.
            if (isSelf(m, s)) {
                s.offset = offsets[ti][si];
                s.inMemory = false;
            }
        }
        // No sample of this media is in memory any more, so its buffer is released.
        m.memoryData.clear();
    }
    return noErr;
}

} // namespace media
