// Small picture files that would make a decoder run for ever or spend far more
// than the file holds are answered at once by every reader: refused as
// unreadable, while their harmless relatives are still read. A reader that does
// not return fails the run (a watchdog ends it) instead of hanging the suite.

#include "platform/media/FlattenPictures.h"
#include "platform/media/MovieImport.h"
#include "platform/picture/PictureFiles.h"
#include "tests/support/TestTools.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// Far longer than any reader needs for these files; only a reader that does
// not return reaches it.
constexpr int kWatchdogSeconds = 60;

QByteArray bigEndian(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + typed
        + bigEndian(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// A chunk whose length claims about 2 GB more than follows it.
QByteArray lyingChunk(const char *type, const QByteArray &data)
{
    return bigEndian(0x7FFFFFF0u) + QByteArray(type, 4) + data;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);

QByteArray header(quint32 width, quint32 height)
{
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5));
}

// The chunks of a small mid-grey RGB picture, from its header to its end.
QByteArray greyPicture(int side)
{
    QByteArray rows;
    for (int y = 0; y < side; ++y)
        rows += '\0' + QByteArray(3 * side, '\x80');
    return header(side, side) + chunk("IDAT", qCompress(rows).mid(4)) + chunk("IEND", {});
}

QByteArray png(int side)
{
    return kPngSignature + greyPicture(side);
}

QByteArray pngLyingBeforePixels(const char *type, const QByteArray &data)
{
    return kPngSignature + header(4, 4) + lyingChunk(type, data);
}

QByteArray mng(const QByteArray &chunks)
{
    const QByteArray frame = bigEndian(4) + bigEndian(4) + bigEndian(1) + QByteArray(12, '\0') + bigEndian(1);
    return QByteArray("\x8AMNG\r\n\x1A\n", 8) + chunk("MHDR", frame) + chunks + chunk("MEND", {});
}

// Loops inside loops, each to be run two thousand million times, around nothing.
QByteArray mngOfNestedLoops()
{
    QByteArray loops;
    for (char level = 0; level < 4; ++level)
        loops += chunk("LOOP", QByteArray(1, level) + bigEndian(0x7FFFFFFF));
    for (char level = 3; level >= 0; --level)
        loops += chunk("ENDL", QByteArray(1, level));
    return mng(loops + greyPicture(4));
}

// An icon file whose one icon is the PNG given.
QByteArray icoHolding(const QByteArray &icon)
{
    QByteArray ico = QByteArray("\0\0\1\0\1\0\4\4\0\0\1\0\x20\0", 14);
    ico += QByteArray(4, '\0');
    qToLittleEndian(quint32(icon.size()), ico.data() + 14);
    ico += QByteArray("\x16\0\0\0", 4);
    return ico + icon;
}

// A 16 x 16 icon whose PNG holds 75,000 private chunks, each a PNG signature
// followed by the head of an empty chunk: a walk from any of them steps on
// through the chunks after it to the one IEND, up to 2 MB away.
QByteArray icoOfManySignatures()
{
    const QByteArray signatureAhead = chunk("prVt", kPngSignature + bigEndian(0) + "inNr");
    const QByteArray picture = greyPicture(16);
    const qsizetype ihdrEnd = 4 + 4 + 13 + 4; // the header chunk: length, type, data, check
    return icoHolding(
        kPngSignature + picture.left(ihdrEnd) + signatureAhead.repeated(75000) + picture.mid(ihdrEnd));
}

QByteArray svgNaming(const QString &reference)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"40\" height=\"30\"><image width=\"40\" height=\"30\" xlink:href=\""
        + reference.toUtf8() + "\"/></svg>";
}

QByteArray svgHolding(const QByteArray &picture)
{
    return svgNaming("data:image/png;base64," + QString::fromLatin1(picture.toBase64()));
}

QByteArray gzipped(const QByteArray &plain)
{
    QByteArray out(plain.size() + 1024, '\0');
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray jpegSegment(uchar marker, const QByteArray &body)
{
    QByteArray out("\xFF", 1);
    out += char(marker);
    out += char((body.size() + 2) >> 8);
    out += char((body.size() + 2) & 0xFF);
    return out + body;
}

// A grey progressive JPEG of side x side whose scans hold no data: every scan
// still costs the decoder a pass over the whole picture.
QByteArray progressiveJpeg(int side, int scans)
{
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame("\x08", 1);
    frame += char(side >> 8);
    frame += char(side & 0xFF);
    frame += char(side >> 8);
    frame += char(side & 0xFF);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    jpeg += jpegSegment(0xC2, frame);
    const QByteArray oneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += jpegSegment(0xC4, QByteArray(1, '\x00') + oneCode); // DC table 0
    jpeg += jpegSegment(0xC4, QByteArray(1, '\x10') + oneCode); // AC table 0
    jpeg += jpegSegment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6)); // DC first pass
    for (int i = 0; i < scans; ++i)
        jpeg += jpegSegment(0xDA, QByteArray("\x01\x01\x00\x01\x3F\x00", 6)); // AC first pass
    return jpeg + QByteArray("\xFF\xD9", 2);
}

QByteArray fileMadeBy(const QString &program, const QStringList &args, const QString &path)
{
    const testtools::ToolResult made = testtools::run(program, args);
    QFile f(path);
    if (!made.ok() || !f.open(QIODevice::ReadOnly))
        qFatal("%s could not make %s: %s", qPrintable(program), qPrintable(path), made.err.constData());
    return f.readAll();
}

// A JPEG of a flat grey picture, as a camera of that many pixels writes it.
QByteArray greyPhoto(const QString &folder, const QSize &size)
{
    const QString path = folder + "/photo.jpg";
    return fileMadeBy("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            QString("color=c=0x808080:s=%1x%2").arg(size.width()).arg(size.height()), "-frames:v", "1",
            path },
        path);
}

// Ten seconds of motion-JPEG movie: three hundred frames, each a JPEG with its
// own scan, as a phone puts its short movie after the photo.
QByteArray shortMovie(const QString &folder)
{
    const QString path = folder + "/movie.mp4";
    return fileMadeBy("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=64x48:r=30", "-t", "10", "-c:v", "mjpeg",
            path },
        path);
}

// What a reader gave: nothing, or a picture of some size.
struct Answer {
    QString reader;
    bool read = false;
    QSize size;
};

// Every way the program reads a picture file: the picture readers (rows,
// previews, the watermark and frame pictures, movie frames drawn at a size),
// and the movie engine's stills (a movie frame fitted to the movie, the size
// query of an imported still).
QList<Answer> readEveryWay(const QString &path)
{
    auto picture = [](const QString &name, const PicturePtr &p) {
        return Answer { name, p != nullptr, p ? p->image.size() : QSize() };
    };
    QList<Answer> answers;
    answers << picture("chain", OpenPictureChain(path));
    answers << picture("intact", OpenIntactPicture(path));
    answers << picture("platform", OpenAsPicture(path));
    // Drawn small, as a movie frame: a JPEG is decoded at an eighth of its size.
    QSize full;
    const PicturePtr small = OpenIntactPictureForSize(path, 16, &full);
    answers << Answer { "for size", small != nullptr, full };
    answers << picture("JPEG kit", OpenAsJPEGKit(path, true));
    const auto tiff = OpenAsTiffKit(path, true);
    answers << Answer { "TIFF kit", bool(tiff), tiff ? QSize(tiff->Width, tiff->Height) : QSize() };
    const auto pngKit = OpenAsPNGKit(path, 0.0);
    answers << picture("PNG kit", pngKit ? pngKit->Pict : nullptr);
    const QImage fitted = media::LoadFittedPicture(media::PictureRef { path }, QSize(64, 48));
    answers << Answer { "movie frame", !fitted.isNull(), QSize() };
    answers << Answer { "movie still", media::ProbeMovieSource(path) == media::MovieSource::StillPicture,
        QSize() };
    return answers;
}

// The answers of every reader, or a failed run when one of them does not return.
QList<Answer> readEveryWayWatched(const QString &path)
{
    auto answered = std::async(std::launch::async, [path] { return readEveryWay(path); });
    if (answered.wait_for(std::chrono::seconds(kWatchdogSeconds)) != std::future_status::ready)
        qFatal("%s: a reader did not return", QTest::currentDataTag());
    return answered.get();
}

// Readers of one kind of picture each, and the movie engine's still import,
// which takes JPEG, PNG, GIF and TIFF files only.
const QStringList kNotForJpeg { "TIFF kit", "PNG kit" };
const QStringList kNotForOthers { "JPEG kit", "TIFF kit", "PNG kit", "movie still" };
// The movie engine fits a picture by the size its file tells, which Qt does not
// tell for MNG.
const QStringList kNotForMng = kNotForOthers + QStringList { "movie frame" };

} // namespace

class TestHostilePictures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
        QVERIFY(testtools::writeBlankGreyPng(dir.filePath("huge.png"), 16000, 16000));
        write("small.png", png(8));
        QVERIFY(QDir(dir.path()).mkdir("photos"));
        QVERIFY(QDir(dir.path()).mkdir("pipes"));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipes.png")).constData(), 0600), 0);
    }

    void everyReaderAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("readAs"); // invalid: refused by every reader

        const QSize refused;
        QTest::newRow("MNG of nested loops, named .png") << "loops.png" << mngOfNestedLoops() << refused;
        QTest::newRow("MNG of one picture") << "still.mng" << mng(greyPicture(4)) << QSize(4, 4);
        QTest::newRow("PNG tEXt claiming 2 GB")
            << "text.png" << pngLyingBeforePixels("tEXt", QByteArray("Comment\0hello", 13)) << refused;
        QTest::newRow("PNG zTXt claiming 2 GB")
            << "ztext.png"
            << pngLyingBeforePixels("zTXt", QByteArray("Comment\0\0", 9) + qCompress("hello").mid(4))
            << refused;
        QTest::newRow("PNG iTXt claiming 2 GB")
            << "itext.png" << pngLyingBeforePixels("iTXt", QByteArray("Comment\0\0\0\0\0hello", 17))
            << refused;
        QTest::newRow("PNG pCAL claiming 2 GB")
            << "pcal.png" << pngLyingBeforePixels("pCAL", QByteArray("x\0", 2) + QByteArray(10, '\0'))
            << refused;
        QTest::newRow("icon holding a PNG claiming 2 GB")
            << "lying.ico" << icoHolding(pngLyingBeforePixels("tEXt", QByteArray("Comment\0hello", 13)))
            << refused;
        QFile huge(dir.filePath("huge.png"));
        QVERIFY(huge.open(QIODevice::ReadOnly));
        QTest::newRow("icon holding a 16000 x 16000 PNG")
            << "huge.ico" << icoHolding(huge.readAll()) << refused;
        QTest::newRow("JPEG of 3000 scans, 100 megapixels")
            << "scans.jpg" << progressiveJpeg(10000, 3000) << refused;
        QTest::newRow("JPEG of 10 scans") << "progressive.jpg" << progressiveJpeg(64, 10) << QSize(64, 64);
        QTest::newRow("SVG naming a FIFO") << "fifo.svg" << svgNaming("pipe.png") << refused;
        QTest::newRow("SVG naming a FIFO by a full path")
            << "fifo-path.svg" << svgNaming(dir.filePath("pipe.png")) << refused;
        QTest::newRow("gzipped SVG naming a FIFO")
            << "fifo.svgz" << gzipped(svgNaming(dir.filePath("pipe.png"))) << refused;
        QTest::newRow("SVG naming a 16000 x 16000 PNG") << "huge.svg" << svgNaming("huge.png") << refused;
        QTest::newRow("SVG naming itself") << "itself.svg" << svgNaming("itself.svg") << refused;
        QTest::newRow("SVG holding a PNG claiming 2 GB")
            << "holding.svg" << svgHolding(pngLyingBeforePixels("tEXt", QByteArray("Comment\0hello", 13)))
            << refused;
        QTest::newRow("SVG naming a small PNG") << "small.svg" << svgNaming("small.png") << QSize(40, 30);
        // A folder does not open: the SVG reader goes on to the name with a
        // suffix, here a FIFO.
        QTest::newRow("SVG naming a folder beside a FIFO of its name and .png")
            << "pipes.svg" << svgNaming("pipes") << refused;
    }

    void everyReaderAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, readAs);
        const QString path = write(name, bytes);

        const QList<Answer> answers = readEveryWayWatched(path);

        if (!readAs.isValid()) {
            for (const Answer &a : answers)
                QVERIFY2(!a.read, qPrintable(a.reader + " read it"));
            return;
        }
        QVERIFY2(answers.first().read, "the opening order does not read it");
        for (const Answer &a : answers) {
            if (a.read && a.size.isValid())
                QCOMPARE(a.size, readAs);
        }
    }

    // Good pictures whose bytes look like the hostile ones in some way are read
    // by every reader of their kind, at once.
    void goodPicturesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("fileSize"); // beyond the bytes: a sparse tail of zeros
        QTest::addColumn<QSize>("readAs");
        QTest::addColumn<QStringList>("notTheirKind"); // readers that never read such a file

        const QByteArray photo = greyPhoto(dir.path(), QSize(4000, 3000));
        const QByteArray small = greyPhoto(dir.path(), QSize(64, 48));
        QTest::newRow("motion photo: a 12-megapixel JPEG and then its movie")
            << "motion.jpg" << photo + shortMovie(dir.path()) << qint64(0) << QSize(4000, 3000)
            << kNotForJpeg;
        // Sparse: the tail of zeros takes no room on the disk.
        QTest::newRow("JPEG followed by 256 GB")
            << "long.jpg" << small << (qint64(256) << 30) << QSize(64, 48) << kNotForJpeg;
        QTest::newRow("JPEG named .svg") << "photo.svg" << small << qint64(0) << QSize(64, 48) << kNotForJpeg;
        QTest::newRow("SVG naming a folder")
            << "folder.svg" << svgNaming("photos") << qint64(0) << QSize(40, 30) << kNotForOthers;
        QTest::newRow("MNG of one picture that ends on its last frame")
            << "term.mng" << mng(chunk("TERM", QByteArray(1, '\0')) + greyPicture(4)) << qint64(0)
            << QSize(4, 4) << kNotForMng;
        QTest::newRow("icon of 2 MB holding 75,000 PNG signatures")
            << "signatures.ico" << icoOfManySignatures() << qint64(0) << QSize(16, 16) << kNotForOthers;
    }

    void goodPicturesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, fileSize);
        QFETCH(QSize, readAs);
        QFETCH(QStringList, notTheirKind);
        const QString path = write(name, bytes);
        if (fileSize > 0)
            QVERIFY(QFile::resize(path, fileSize));

        const QList<Answer> answers = readEveryWayWatched(path);
        QFile::remove(path);
        for (const Answer &a : answers) {
            if (notTheirKind.contains(a.reader))
                continue;
            QVERIFY2(a.read, qPrintable(a.reader + " did not read it"));
            if (a.size.isValid())
                QCOMPARE(a.size, readAs);
        }
    }
};

QTEST_MAIN(TestHostilePictures)
#include "test_hostile_pictures.moc"
