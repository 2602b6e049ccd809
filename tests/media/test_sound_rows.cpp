// Audio rows play what their file holds: each row laid under a movie the way movie
// making lays it (the file opened as a movie, its first sound track inserted at a
// Start for a Duration, the edits written into the movie file, the movie read back and
// planned) gives, before it is coded, the sound FFmpeg's own decode of the file from
// its start gives from that Start, in every container and codec below.

#include "MediaTestUtil.h"

#include "platform/media/AudioMixer.h"
#include "platform/media/Flatten.h"
#include "platform/media/MovieEditing.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieImport.h"
#include "platform/media/MovieKit.h"
#include "tests/support/TestTools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace media;

namespace {

constexpr int kRate = 48000;
constexpr int kSpacing = 7; // seconds between rows, more than any row lasts
// A row longer than this is checked over kStretches stretches of kStretch samples.
constexpr qint64 kLongRow = 8 * kRate;
constexpr qint64 kStretch = 2 * kRate;
constexpr int kStretches = 9;
// Two sweeping tones, one per side, with a slow swell: no stretch of it looks like
// another, so a stretch taken from the wrong place shows.
const QString kSweep
    = QStringLiteral("aevalsrc=0.4*sin(2*PI*(150*t+60*t*t))*(0.6+0.4*sin(2*PI*1.3*t))|"
                     "0.3*sin(2*PI*(420*t+35*t*t))*(0.6+0.4*cos(2*PI*0.7*t)):c=stereo:s=%1:d=%2");
const QString kNoise = QStringLiteral("anoisesrc=d=4:a=0.3");
// Music as coders meet it: two gliding voices and a noise hit every half second, whose
// sharp onsets make a coder switch to short blocks and back.
const QString kMusic = QStringLiteral("aevalsrc=0.3*sin(2*PI*(150*t+2*t*t))+0.2*sin(2*PI*(420*t+1.5*t*t))"
                                      "+0.8*(random(0)-0.5)*exp(-30*mod(t\\,0.5))|"
                                      "0.3*sin(2*PI*(180*t+1.7*t*t))+0.2*sin(2*PI*(510*t+1.2*t*t))"
                                      "+0.8*(random(1)-0.5)*exp(-30*mod(t\\,0.5)):c=stereo:s=%1:d=%2");

enum class Source { Sweep, Music };

// One piece of a fixture: ffmpeg's output options for the sweep (or the music) at a
// rate and length (and a second sound stream of noise). A fixture of several pieces
// is their files joined end to end, as `cat` joins them. A piece coded by oggenc is
// written by ffmpeg as WAV and coded from that.
struct Piece {
    int rate;
    int seconds;
    QStringList options;
    bool noiseToo = false;
    Source source = Source::Sweep;
    bool byOggenc = false;
};

// One entry of an MPEG-4 file's edit list: its length in the movie's time scale (1000
// in files ffmpeg writes) and where it starts in the track's media, in samples.
struct EditEntry {
    quint32 duration;
    qint32 mediaTime;
};

// A fixture and the Starts of its rows (each a second long, or to the file's end). An
// MPEG-4 fixture's edit list may be written anew. Options for FFmpeg's decode of it
// may be added (a mix-down that keeps its level, as ours does).
struct Fixture {
    const char *name;
    QList<Piece> pieces;
    QList<double> starts;
    QList<EditEntry> edits = {};
    QStringList decodeOptions = {};
};

const QList<Fixture> &fixtures()
{
    const QStringList mp3 { "-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3" };
    const QStringList adts { "-c:a", "aac", "-b:a", "128k", "-f", "adts" };
    const QStringList vorbis { "-c:a", "libvorbis", "-f", "ogg" };
    const QStringList mono { "-ac", "1" };
    const QStringList vorbis44 { "-ar", "44100", "-c:a", "libvorbis", "-q:a", "5" };
    const QStringList opus { "-c:a", "libopus", "-f", "ogg" };
    const Source music = Source::Music;
    const QStringList mp2 { "-c:a", "mp2", "-b:a", "192k", "-f", "mp2" };
    const QStringList ts { "-c:a", "aac", "-f", "mpegts" };
    const QStringList m4a { "-c:a", "aac", "-b:a", "128k", "-f", "ipod" };
    static const QList<Fixture> all {
        { "WAV", { { 44100, 4, { "-c:a", "pcm_s16le", "-f", "wav" } } }, { 1.3, 2.5, 3.8 } },
        { "MP3", { { 44100, 4, mp3 } }, { 1.3, 2.5, 3.8 } },
        { "AAC in M4A", { { 48000, 4, { "-c:a", "aac", "-b:a", "128k", "-f", "ipod" } } },
            { 1.3, 2.5, 3.8 } },
        { "AAC in MP4", { { 44100, 4, { "-c:a", "aac", "-f", "mp4" } } }, { 2.0, 3.9 } },
        { "Ogg Vorbis, Starts in its last page", { { 44100, 4, vorbis } }, { 1.3, 3.3, 3.8 } },
        // Pages that hold seconds of sound fill up and carry packets on to the next.
        { "Ogg Vorbis, packets across pages",
            { { 44100, 4, vorbis + QStringList { "-q:a", "8", "-page_duration", "6000000" } } },
            { 1.3, 2.5, 3.8 } },
        { "Opus in Ogg, packets across pages",
            { { 48000, 4, { "-c:a", "libopus", "-b:a", "256k", "-f", "ogg", "-page_duration", "6000000" } } },
            { 1.3, 2.5, 3.8 } },
        { "FLAC in Ogg, 24 bit 48 kHz",
            { { 48000, 4, { "-c:a", "flac", "-sample_fmt", "s32", "-f", "ogg" } } }, { 1.3, 3.8 } },
        { "AAC in MPEG-TS", { { 48000, 4, { "-c:a", "aac", "-f", "mpegts" } } }, { 1.3, 2.5, 3.8 } },
        { "Opus in WebM", { { 48000, 4, { "-c:a", "libopus", "-f", "webm" } } }, { 1.3, 3.8 } },
        { "Opus in Matroska", { { 48000, 4, { "-c:a", "libopus", "-f", "matroska" } } }, { 2.5 } },
        { "IMA ADPCM WAV", { { 44100, 4, { "-c:a", "adpcm_ima_wav", "-f", "wav" } } }, { 1.3, 2.5, 3.8 } },
        { "Speex in Ogg", { { 16000, 4, mono + QStringList { "-c:a", "libspeex", "-f", "ogg" } } },
            { 1.3, 2.7, 3.8 } },
        { "WMA", { { 44100, 4, { "-c:a", "wmav2", "-b:a", "128k", "-f", "asf" } } }, { 1.3, 2.5, 3.8 } },
        { "chained Ogg Vorbis", { { 44100, 2, vorbis }, { 44100, 2, vorbis } }, { 1.3, 3.5 } },
        { "chained Ogg Vorbis, the second link mono at 22.05 kHz",
            { { 44100, 2, vorbis }, { 22050, 2, mono + vorbis } }, { 1.3, 2.5, 3.5 } },
        { "chained Ogg Vorbis, the second link mono at 48 kHz",
            { { 44100, 2, vorbis }, { 48000, 2, mono + vorbis } }, { 1.3, 2.5, 3.5 } },
        // Loud, then quiet: an estimate from the first frames' bit rate misses the length.
        { "VBR MP3 without a Xing header",
            { { 44100, 2,
                  { "-af", "volume=2", "-c:a", "libmp3lame", "-q:a", "0", "-write_xing", "0", "-f", "mp3" } },
                { 44100, 4,
                    { "-af", "volume=0.05", "-c:a", "libmp3lame", "-q:a", "9", "-write_xing", "0", "-f",
                        "mp3" } } },
            { 1.3, 4.5 } },
        { "two sound streams, the second the default",
            { { 44100, 4,
                { "-disposition:a:0", "0", "-disposition:a:1", "default", "-c:a", "flac", "-f", "matroska" },
                true } },
            { 2.5 } },
        { "MP3, stereo then mono", { { 44100, 2, mp3 }, { 44100, 2, mono + mp3 } }, { 1.0, 2.5 } },
        { "ADTS AAC, stereo then mono", { { 44100, 2, adts }, { 44100, 2, mono + adts } }, { 1.0, 2.5 } },
        { "MP3, mono then stereo", { { 44100, 2, mono + mp3 }, { 44100, 2, mp3 } }, { 2.5 } },
        { "MP3, 44.1 then 48 kHz", { { 44100, 2, mp3 }, { 48000, 2, mp3 } }, { 1.0, 2.5 } },
        // Music minutes long, in every codec whose frames vary in length (made once, at
        // 48 kHz; Vorbis coded at 44.1 kHz).
        { "Ogg Vorbis music", { { 48000, 200, vorbis44 + QStringList { "-f", "ogg" }, false, music } },
            { 30, 120, 190, 199.5 } },
        { "Ogg Vorbis music by oggenc",
            { { 48000, 200, { "-ar", "44100", "-f", "wav" }, false, music, true } },
            { 30, 120, 190, 199.5 } },
        { "Vorbis music in WebM", { { 48000, 200, vorbis44 + QStringList { "-f", "webm" }, false, music } },
            { 30, 120, 190 } },
        { "Opus music in Ogg", { { 48000, 200, opus, false, music } }, { 30, 120, 190 } },
        { "chained Ogg Opus music, three links",
            { { 48000, 200, opus + QStringList { "-t", "20" }, false, music },
                { 48000, 200, opus + QStringList { "-ss", "20", "-t", "20" }, false, music },
                { 48000, 200, opus + QStringList { "-ss", "40", "-t", "20" }, false, music } },
            { 10, 25, 45, 59.5 } },
        // Clocks far from zero, and changes of rate or channels inside one stream.
        { "Opus in Matroska, its clock from 1,700,000,000 s",
            { { 48000, 4, { "-c:a", "libopus", "-output_ts_offset", "1700000000", "-f", "matroska" } } },
            { 1.3, 2.5, 3.8 } },
        { "Opus in Ogg, its clock from 1,700,000,000 s",
            { { 48000, 4, { "-c:a", "libopus", "-output_ts_offset", "1700000000", "-f", "ogg" } } },
            { 1.3, 3.8 } },
        { "Vorbis in WebM, its clock from 9,000,000,000 s",
            { { 44100, 4, { "-c:a", "libvorbis", "-output_ts_offset", "9000000000", "-f", "webm" } } },
            { 1.3, 3.8 } },
        { "MP2 at 48, 32 and 44.1 kHz", { { 48000, 2, mp2 }, { 32000, 2, mp2 }, { 44100, 2, mp2 } },
            { 1.0, 2.5, 4.5, 5.5 } },
        { "AAC in MPEG-TS, 48 kHz stereo then 44.1 kHz mono", { { 48000, 3, ts }, { 44100, 3, mono + ts } },
            { 1.0, 3.5, 5.0 } },
        { "ADTS AAC, 48 then 22.05 kHz", { { 48000, 3, adts }, { 22050, 3, adts } }, { 1.0, 3.5, 5.0 } },
        // Cut without coding again: three stretches of 1.5 s from 0, 2 and 4 s of the
        // coded sound (after the coder's 1024 samples of lead-in), two of them
        // starting inside a frame.
        { "AAC in M4A, edits that skip parts of its sound", { { 48000, 6, m4a } }, { 0.7, 1.7, 2.6, 3.9 },
            { { 1500, 1024 }, { 1500, 97024 }, { 1500, 193024 } } },
        // Its first edit inside a frame, after the second of frames FFmpeg reads before
        // it only to settle the decoder: 94 of them at 96 kHz.
        { "AAC at 96 kHz in M4A, edits inside frames", { { 96000, 6, m4a } }, { 0.5, 2.5 },
            { { 2000, 193524 }, { 1500, 400000 } } },
        // Music in 5.1 at 48 kHz, then a link in stereo at 22.05 kHz: Starts after the
        // change of rate and channels. FFmpeg mixes 5.1 down at the level we do.
        { "chained Ogg Vorbis music, 5.1 at 48 kHz then stereo at 22.05 kHz",
            { { 48000, 200, QStringList { "-t", "3", "-ac", "6" } + vorbis, false, music },
                { 48000, 200, QStringList { "-ss", "3", "-t", "3", "-ar", "22050" } + vorbis, false, music } },
            { 1.0, 3.5, 5.0 }, {}, { "-rematrix_maxval", "1" } },
    };
    return all;
}

// Writes the edit list of an MPEG-4 file's first track anew, its movie atom after its
// media data (as ffmpeg leaves it, so that no chunk offset moves).
bool rewriteEditList(const QString &path, const QList<EditEntry> &edits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    auto u32 = [&bytes](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    // The atoms that hold the edit list, outermost first.
    QList<qsizetype> atoms;
    qsizetype at = 0, end = bytes.size();
    bool mediaSeen = false;
    for (const QByteArray &type :
        { QByteArray("moov"), QByteArray("trak"), QByteArray("edts"), QByteArray("elst") }) {
        while (at + 8 <= end && bytes.mid(at + 4, 4) != type) {
            mediaSeen = mediaSeen || bytes.mid(at + 4, 4) == "mdat";
            if (u32(at) < 8)
                return false;
            at += u32(at);
        }
        if (at + 8 > end || (type == "moov" && !mediaSeen))
            return false;
        atoms.append(at);
        end = at + u32(at);
        at += 8;
    }
    QByteArray list(16, '\0');
    qToBigEndian<quint32>(quint32(16 + 12 * edits.size()), list.data());
    list.replace(4, 4, "elst");
    qToBigEndian<quint32>(quint32(edits.size()), list.data() + 12);
    for (const EditEntry &e : edits) {
        char entry[12];
        qToBigEndian<quint32>(e.duration, entry);
        qToBigEndian<qint32>(e.mediaTime, entry + 4);
        qToBigEndian<quint32>(0x10000, entry + 8); // rate 1
        list.append(entry, 12);
    }
    const qsizetype elst = atoms.takeLast();
    const qint64 grown = list.size() - qint64(u32(elst));
    bytes.replace(elst, u32(elst), list);
    for (qsizetype outer : atoms)
        qToBigEndian<quint32>(quint32(u32(outer) + grown), bytes.data() + outer);
    return file.seek(0) && file.write(bytes) == bytes.size() && file.resize(bytes.size()) && file.flush();
}

// Interleaved stereo at 48 kHz.
using Sound = std::vector<float>;

double energy(const Sound &s, qint64 from, qint64 count, int channel)
{
    double sum = 0;
    for (qint64 i = std::max<qint64>(from, 0); i < from + count && 2 * i + 1 < qint64(s.size()); ++i)
        sum += double(s[size_t(2 * i + channel)]) * s[size_t(2 * i + channel)];
    return sum;
}

// Correlation of a channel of `a` from `aFrom` with `b` from `bFrom`, over count samples
// (1: the same sound, to a factor).
double correlation(
    const Sound &a, qint64 aFrom, const Sound &b, qint64 bFrom, qint64 count, int channel, int step = 1)
{
    double ab = 0, aa = 0, bb = 0;
    const qint64 first = std::max<qint64>({ 0, -aFrom, -bFrom });
    const qint64 last
        = std::min<qint64>({ count, qint64(a.size() / 2) - aFrom, qint64(b.size() / 2) - bFrom });
    const float *x = a.data() + 2 * aFrom + channel, *y = b.data() + 2 * bFrom + channel;
    for (qint64 i = first; i < last; i += step) {
        ab += double(x[2 * i]) * y[2 * i];
        aa += double(x[2 * i]) * x[2 * i];
        bb += double(y[2 * i]) * y[2 * i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// FFmpeg's decode of a fixture, as initTestCase wrote it.
Sound decoded(const QString &file)
{
    QFile f(file + QStringLiteral(".f32"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    return Sound(samples, samples + bytes.size() / qsizetype(sizeof(float)));
}

} // namespace

class SoundRowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsPlayTheirFile_data();
    void rowsPlayTheirFile();

private:
    QString movieOfStill(const QString &name, TimeValue duration);

    QTemporaryDir dir;
    QString picture;
    bool haveOggenc = false;
};

// Every fixture is made by one run of ffmpeg, and decoded, as FFmpeg's own tools
// decode it (its first sound stream, at 48 kHz in stereo), by one more.
void SoundRowsTest::initTestCase()
{
    QVERIFY(dir.isValid());
    if (!testtools::have(QStringLiteral("ffmpeg")))
        QSKIP("ffmpeg missing");
    picture = dir.filePath(QStringLiteral("still.png"));
    QImage still(64, 48, QImage::Format_RGB32);
    still.fill(Qt::cyan);
    QVERIFY(still.save(picture));

    QStringList inputs { "-v", "error", "-y", "-f", "lavfi", "-i", kNoise };
    QStringList outputs;
    QMap<QString, int> sources; // sweep or music input by rate and length
    QStringList byOggenc; // pieces coded by oggenc
    haveOggenc = testtools::have(QStringLiteral("oggenc"));
    struct Joined {
        QString file;
        QStringList pieces;
        QList<EditEntry> edits;
        QStringList decodeOptions;
    };
    QList<Joined> joined;
    for (const Fixture &f : fixtures()) {
        QStringList pieceFiles;
        bool makeable = true;
        for (const Piece &p : f.pieces) {
            const QString source = (p.source == Source::Music ? kMusic : kSweep).arg(p.rate).arg(p.seconds);
            if (!sources.contains(source)) {
                sources.insert(source, int(sources.size()) + 1);
                inputs << "-f"
                       << "lavfi"
                       << "-i" << source;
            }
            pieceFiles << dir.filePath(QStringLiteral("piece-%1").arg(outputs.count(QStringLiteral("-map"))));
            outputs << "-map" << QStringLiteral("%1:a").arg(sources[source]);
            if (p.noiseToo)
                outputs << "-map"
                        << "0:a";
            outputs << p.options << pieceFiles.last() + (p.byOggenc ? QStringLiteral(".wav") : QString());
            if (p.byOggenc) {
                makeable = makeable && haveOggenc;
                byOggenc << pieceFiles.last();
            }
        }
        if (makeable)
            joined.append({ dir.filePath(QString::fromLatin1(f.name)), pieceFiles, f.edits, f.decodeOptions });
    }
    testtools::ToolResult r = testtools::run(QStringLiteral("ffmpeg"), inputs + outputs);
    QVERIFY2(r.ok(), r.err.constData());
    for (const QString &piece : haveOggenc ? byOggenc : QStringList()) {
        r = testtools::run(QStringLiteral("oggenc"), { "-Q", "-q", "5", piece + ".wav", "-o", piece });
        QVERIFY2(r.ok(), r.err.constData());
    }

    QStringList decode { "-v", "error", "-y" };
    QStringList decodeOutputs;
    for (int i = 0; i < joined.size(); ++i) {
        QFile out(joined[i].file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        for (const QString &piece : joined[i].pieces) {
            QFile in(piece);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(out.write(in.readAll()) == in.size());
        }
        QVERIFY(out.flush());
        out.close();
        if (!joined[i].edits.isEmpty())
            QVERIFY2(rewriteEditList(joined[i].file, joined[i].edits), qPrintable(joined[i].file));
        decode << "-i" << joined[i].file;
        decodeOutputs << "-map" << QStringLiteral("%1:a:0").arg(i) << "-ac"
                      << "2"
                      << "-ar" << QString::number(kRate) << joined[i].decodeOptions << "-f"
                      << "f32le" << joined[i].file + QStringLiteral(".f32");
    }
    r = testtools::run(QStringLiteral("ffmpeg"), decode + decodeOutputs);
    QVERIFY2(r.ok(), r.err.constData());
}

// A movie file of one still shown for `duration` units at 600, as the assembler leaves it.
QString SoundRowsTest::movieOfStill(const QString &name, TimeValue duration)
{
    const QString path = dir.filePath(name);
    return mediatest::writeStillMovie(picture, path, duration) ? path : QString();
}

// Each file is laid as rows: its whole sound, then a second from each Start (to the
// end for a Start less than a second before it).
void SoundRowsTest::rowsPlayTheirFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<double>>("starts");
    QTest::addColumn<bool>("byOggenc");
    for (const Fixture &f : fixtures()) {
        const bool oggenc
            = std::any_of(f.pieces.begin(), f.pieces.end(), [](const Piece &p) { return p.byOggenc; });
        QTest::newRow(f.name) << dir.filePath(QString::fromLatin1(f.name)) << f.starts << oggenc;
    }
}

void SoundRowsTest::rowsPlayTheirFile()
{
    QFETCH(QString, file);
    QFETCH(QList<double>, starts);
    QFETCH(bool, byOggenc);

    if (byOggenc && !haveOggenc)
        QSKIP("oggenc missing");
    QVERIFY2(QFileInfo::exists(file), "the fixture was not made");
    const Sound heard = decoded(file);
    const qint64 fileLength = qint64(heard.size() / 2);
    QVERIFY(fileLength > kRate);

    auto source = kit::OpenEditableMovie(file);
    QVERIFY(source);
    auto track = source->SoundTrack(1);
    QVERIFY(track);

    // The whole file (a row without a Duration), then each Start, the rows kSpacing
    // seconds apart after it.
    struct Row {
        double start, duration, at;
    };
    std::vector<Row> rows { { 0, double(fileLength) / kRate, 0 } };
    const double afterWhole = std::max<double>(kSpacing, std::ceil(rows[0].duration) + 1);
    for (double start : starts)
        rows.push_back({ start, 1.0, afterWhole + kSpacing * double(rows.size() - 1) });
    const double movieSeconds = afterWhole + kSpacing * double(rows.size() - 1);
    const QString moviePath = movieOfStill(QStringLiteral("rows.mov"), TimeValue(600 * movieSeconds));
    QVERIFY(!moviePath.isEmpty());
    auto movie = kit::OpenEditableMovie(moviePath);
    QVERIFY(movie);
    auto sound = movie->NewSoundTrack();
    for (const Row &row : rows)
        QCOMPARE(sound->InsertSoundTrackSegment(*track, row.start, row.duration, row.at), noErr);
    QVERIFY(movie->CommitChanges());

    auto made = kit::OpenAsMovie(moviePath);
    QVERIFY(made);
    MoviePlan plan;
    QCOMPARE(PlanMovie(made->model(), &plan), 0);
    AudioMixer mixer(kRate, 2);
    for (const AudioSegment &s : plan.sound)
        mixer.addSegment(s);
    const qint64 total = qint64(movieSeconds) * kRate;
    std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
    float *planes[] = { left.data(), right.data() };
    QVERIFY(mixer.read(planes, int(total)));
    Sound played(size_t(2 * total));
    for (qint64 i = 0; i < total; ++i) {
        played[size_t(2 * i)] = left[size_t(i)];
        played[size_t(2 * i + 1)] = right[size_t(i)];
    }

    QStringList wrong;
    for (const Row &row : rows) {
        const qint64 at = std::llround(row.at * kRate), from = std::llround(row.start * kRate);
        const qint64 length = std::min<qint64>(std::llround(row.duration * kRate), fileLength - from);
        // The row is the file's decode from its Start, in step with it within 2 ms:
        // the two line up best at most that far apart over the whole stretch (every
        // fourth sample is enough to tell). A row minutes long is checked over
        // stretches spread along it, its first and last among them.
        QList<QPair<qint64, qint64>> stretches { { 0, length } }; // from the row's start, length
        if (length > kLongRow) {
            stretches.clear();
            for (int i = 0; i < kStretches; ++i)
                stretches.append({ (length - kStretch) * i / (kStretches - 1), kStretch });
        }
        QStringList seen;
        for (const auto &[offset, count] : stretches) {
            qint64 lag = 0;
            double best = -2;
            for (qint64 l = -kRate / 500; l <= kRate / 500; ++l) {
                double c = 0;
                for (int channel = 0; channel < 2; ++channel)
                    c += correlation(played, at + offset + l, heard, from + offset, count, channel, 4);
                if (c > best) {
                    best = c;
                    lag = l;
                }
            }
            for (int channel = 0; channel < 2; ++channel) {
                const double c = correlation(played, at + offset + lag, heard, from + offset, count, channel);
                if (c >= 0.98 || energy(heard, from + offset, count, channel) == 0)
                    continue;
                qint64 w = 0; // where it first differs
                while (w + kRate / 50 < count
                    && correlation(
                           played, at + offset + lag + w, heard, from + offset + w, kRate / 50, channel)
                        > 0.98)
                    w += kRate / 50;
                seen << QStringLiteral("channel %1 correlates %2 at best, %3 ms %4, first differs %5 s in")
                            .arg(channel)
                            .arg(c, 0, 'f', 3)
                            .arg(1000.0 * double(std::abs(lag)) / kRate, 0, 'f', 2)
                            .arg(lag > 0 ? QStringLiteral("late") : QStringLiteral("early"))
                            .arg(double(offset + w) / kRate);
            }
        }
        // Sound up to its end (within 2 ms), silence after it.
        const qint64 end = at + length, tail = kRate / 20 - kRate / 500;
        if (energy(played, end - kRate / 20, tail, 0)
            < 0.5 * energy(heard, from + length - kRate / 20, tail, 0))
            seen << QStringLiteral("silent before its end");
        if (energy(played, end + kRate / 500, kRate / 10, 0)
                + energy(played, end + kRate / 500, kRate / 10, 1)
            > 1e-6)
            seen << QStringLiteral("sound after its end");
        if (!seen.isEmpty())
            wrong << QStringLiteral("Start %1: %2").arg(row.start).arg(seen.join(QStringLiteral(", ")));
    }
    // The length of the file's first sound track, as the Audio page shows it and a
    // row without a Duration asks for it, is that of FFmpeg's decode (within 2 ms, and
    // the rounding of lengths to the movie's 1/600 s).
    if (std::abs(track->Duration() - double(fileLength) / kRate) > 0.002 + 1.0 / 1200)
        wrong << QStringLiteral("the file's length is %1 s, FFmpeg decodes %2 s")
                     .arg(track->Duration())
                     .arg(double(fileLength) / kRate);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(SoundRowsTest)
#include "test_sound_rows.moc"
