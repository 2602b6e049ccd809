// The steps of a movie run with a scripted window and stand-in movie services:
// log lines, durations, the design carried from row to row, safe replacement
// of the destination and clean-up on every path.

#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/AsideWork.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/FrameStep.h"
#include "slideshow/MovieRun.h"
#include "tests/support/TestTools.h"
#include "wmengine/FrameVars.h"
#include "wmengine/SetupPictures.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

struct FakeAssembler : EffectMovieAssembler {
    struct Record {
        int timeScale = 0, still = 0, effect = 0, minimum = -1;
        QString target, code;
        QStringList files;
        QList<QByteArray> contents; // each frame as it was handed over
        int runs = 0;
        // Called while the assembler runs and while the flatten runs, on their thread.
        std::function<void()> whileWorking;
        QThread *ranOn = nullptr;
    } * rec;
    int error;
    explicit FakeAssembler(Record *r, int error)
        : rec(r)
        , error(error)
    {
    }
    void setTimeScale(int u) override { rec->timeScale = u; }
    void setStillDuration(int u) override { rec->still = u; }
    void setEffectDuration(int u) override { rec->effect = u; }
    void setMinimumDuration(int u) override { rec->minimum = u; }
    void setTarget(const QString &p) override { rec->target = p; }
    void addMediaFile(const QString &p) override
    {
        rec->files << p;
        QFile f(p);
        rec->contents << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    void run(const std::function<void(int, int)> &nextFile) override
    {
        ++rec->runs;
        rec->ranOn = QThread::currentThread();
        QFile f(rec->target);
        if (f.open(QIODevice::WriteOnly))
            f.write("assembled");
        if (rec->whileWorking)
            rec->whileWorking();
        for (int k = 2; k <= rec->files.size(); ++k)
            nextFile(k, int(rec->files.size()));
    }
    int lastError() const override { return error; }
};

struct FakeServices : MovieServices {
    FakeAssembler::Record rec;
    int assemblerError = 0;
    Flatten flattenResult = Flatten::Done;
    int flattens = 0;
    QThread *flattenedOn = nullptr;
    std::unique_ptr<EffectMovieAssembler> newAssembler(const QString &code) override
    {
        rec.code = code;
        return std::make_unique<FakeAssembler>(&rec, assemblerError);
    }
    bool cancelSeen = false; // the flatten was told to stop
    bool ignoresCancel = false; // writes the whole movie whatever it is told
    Flatten flatten(const QString &moviePath, const QString &flatPath,
        const std::function<void(qint64, qint64)> &progress, const std::function<bool()> &cancelled) override
    {
        flattenedOn = QThread::currentThread();
        if (rec.whileWorking)
            rec.whileWorking();
        for (qint64 done : { 0, 30, 90, 120 }) {
            if (!ignoresCancel && cancelled && cancelled()) {
                cancelSeen = true;
                return Flatten::Cancelled;
            }
            progress(done, 120);
        }
        ++flattens;
        if (flattenResult == Flatten::Done) {
            QFile::copy(moviePath, flatPath);
            QFile f(flatPath);
            f.open(QIODevice::Append);
            f.write(" and flattened");
        }
        return flattenResult;
    }
};

struct FakeHost : MovieRunHost {
    QStringList lines, messages;
    // Everything the window would show, in order: "log:", "msg:" and "step".
    QStringList events;
    QList<QPair<int, int>> nextFiles;
    int steps = 0, audioCalls = 0, handTimes = 0;
    int progressMax = -99;
    bool cancel = false;
    int cancelAfterRows = -1;
    int throwAtRow = -1;
    QSet<int> badSizeRows; // rows whose frame is asked for at a size the encoder refuses
    QSizeF size { 80, 60 }; // the movie size of the other rows
    int settingsAsked = 0;
    std::function<void(int row)> onSettingsAsked; // before the row's frame is handed out
    std::function<void()> onHandTime;
    void log(const QString &m) override
    {
        lines << m;
        events << "log:" + m;
    }
    void message(const QString &t) override
    {
        messages << t;
        events << "msg:" + t;
    }
    QList<QPair<int, int>> progress;
    void setProgress(int value, int maximum) override
    {
        progressMax = maximum;
        progress << qMakePair(value, maximum);
        calledOn.insert(QThread::currentThread());
    }
    int mostAhead = 0; // rows whose settings were read but that had not come out, at most
    void stepProgress() override
    {
        mostAhead = std::max(mostAhead, settingsAsked - steps);
        ++steps;
        events << "step";
        if (steps == cancelAfterRows)
            cancel = true;
    }
    int turns = 0; // handTimes, counted atomically for readers on other threads
    void handTime() override
    {
        ++handTimes;
        std::atomic_ref<int>(turns).fetch_add(1);
        if (onHandTime)
            onHandTime();
    }
    bool cancelRequested() override { return cancel; }
    FrameSettings frameSettings() override
    {
        const int index = settingsAsked++;
        if (index == throwAtRow)
            throw std::runtime_error("failure in a row");
        if (onSettingsAsked)
            onSettingsAsked(index);
        return { badSizeRows.contains(index) ? 0.0 : size.width(), size.height(), QColor(0, 0, 255) };
    }
    bool soundWritten = true;
    bool addAudio(const FolderItem &) override
    {
        ++audioCalls;
        return soundWritten;
    }
    void nextFile(int i, int c) override
    {
        nextFiles << qMakePair(i, c);
        calledOn.insert(QThread::currentThread());
    }
    QSet<QThread *> calledOn; // threads that showed the assembler's or the flatten's progress
};

// Small real pictures, one colour each, in a folder of the test's own.
QString picturePath(int i)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(i));
    if (!QFile::exists(path)) {
        QImage img(120, 90, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 47) % 360, 200, 220));
        img.save(path, "JPEG", 90);
    }
    return path;
}

QList<PictureRow> rows(int n)
{
    QList<PictureRow> list;
    for (int i = 0; i < n; ++i)
        list.append({ FolderItem(picturePath(i)), QString(), QString(), QString() });
    return list;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits on a worker until the window's thread has turned its event loop `more`
// times; false after five seconds without them.
bool waitForTurns(int &counter, int more)
{
    const std::atomic_ref<int> turns(counter);
    const int until = turns.load() + more;
    QElapsedTimer clock;
    clock.start();
    while (turns.load() < until) {
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

class TestMovieRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void successfulRun();
    void durations_data();
    void durations();
    void everyTwoDecimalTimeKeepsItsUnits();
    void rowsWithoutFrame();
    void flattenFailureKeepsDestination_data();
    void flattenFailureKeepsDestination();
    void destinationThatCannotBeReplaced();
    void assemblerFailureSkipsSoundAndDestination();
    void soundFailureMakesNoMovie();
    void designCarriedFromRowToRow();
    void setupPicturesDecodedOncePerRun_data();
    void setupPicturesDecodedOncePerRun();
    void closingStopsTheRun();
    void closingDuringTheFlatten_data();
    void closingDuringTheFlatten();
    void lostFramesEndTheRunsLog_data();
    void lostFramesEndTheRunsLog();
    void observableOrder_data();
    void observableOrder();
    void removedFolderLosesOnlyItsFrames_data();
    void removedFolderLosesOnlyItsFrames();
    void failureInARowStillCleansUp();
    void rowsInFlightFollowTheMovieSize_data();
    void rowsInFlightFollowTheMovieSize();
    void decodingStaysWithinItsBytes_data();
    void decodingStaysWithinItsBytes();
    void asideWorkKeepsTheWindowTurning();
    void slowAssemblerAndFlattenKeepTheWindowTurning();

private:
    std::unique_ptr<ui::ScopedScriptedUi> scripted;
    std::unique_ptr<QTemporaryDir> destDir;
    QString dest;
    FakeServices services;
    FakeHost host;
    QStringList leftovers() const
    {
        QStringList all = QDir((*scripted)->temporaryFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &f : QDir(destDir->path()).entryList(QDir::Files | QDir::Hidden))
            if (QFileInfo(f).fileName() != QFileInfo(dest).fileName())
                all << f;
        return all;
    }
};

void TestMovieRun::init()
{
    scripted = std::make_unique<ui::ScopedScriptedUi>();
    destDir = std::make_unique<QTemporaryDir>();
    dest = destDir->filePath("my Trelvane.mov");
    services = FakeServices();
    host = FakeHost();
}

void TestMovieRun::cleanup()
{
    scripted.reset();
    destDir.reset();
}

void TestMovieRun::successfulRun()
{
    MovieRun run(host, services);
    QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(3)));
    QCOMPARE(host.lines,
        QStringList({ "Start to add images", "End images", "Started flatten", "Finished flatten ",
            "started Cleanup", "Finished Cleanup" }));
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(readAll(dest), QStringLiteral("assembled and flattened"));
    QCOMPARE(services.rec.code, QStringLiteral("dslv"));
    QCOMPARE(services.rec.files.size(), 3);
    QCOMPARE(host.nextFiles, (QList<QPair<int, int>> { { 2, 3 }, { 3, 3 } }));
    QCOMPARE(host.audioCalls, 1);
    QCOMPARE(host.steps, 3);
    // Two frames' steps to go, then the flatten from start to end.
    QCOMPARE(host.progress,
        (QList<QPair<int, int>> {
            { 0, 2 }, { 0, 1000 }, { 0, 1000 }, { 250, 1000 }, { 750, 1000 }, { 1000, 1000 } }));
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::rowsInFlightFollowTheMovieSize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    // Four workers: at the usual sizes two rows each are on their way; at the
    // largest a row's pictures take 400 MB, and two rows fly (the row after
    // them waits with its settings read).
    QTest::newRow("80 x 60") << QSizeF(80, 60) << 8 << 8;
    QTest::newRow("1920 x 1080") << QSizeF(1920, 1080) << 8 << 8;
    QTest::newRow("8192 x 4352") << QSizeF(8192, 4352) << 1 << 3;
}

void TestMovieRun::rowsInFlightFollowTheMovieSize()
{
    QFETCH(QSizeF, size);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    host.size = size;
    // Pictures that are gone: each row comes out at once with its line, so the
    // run shows how many rows it hands out ahead without drawing any.
    QList<PictureRow> gone;
    for (int i = 0; i < 12; ++i)
        gone.append({ FolderItem(destDir->filePath(QStringLiteral("gone%1.jpg").arg(i))), QString(), QString(),
            QString() });
    FrameStep step(host, 4);
    QVERIFY(step.run(gone, [](const QString &, const QString &) {}));
    QCOMPARE(host.steps, 12);
    QCOMPARE(host.lines.size(), 12);
    QVERIFY2(host.mostAhead >= atLeast && host.mostAhead <= atMost, qPrintable(QString::number(host.mostAhead)));
}

void TestMovieRun::decodingStaysWithinItsBytes_data()
{
    QTest::addColumn<QByteArray>("format");
    // The tool that turns the picture (%in, a PPM) into the file (%out); none:
    // Qt writes it in format.
    QTest::addColumn<QStringList>("encoder");
    QTest::addColumn<int>("side"); // of the square pictures
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("each"); // one picture's decode is reckoned at
    QTest::addColumn<qint64>("bytes"); // the pictures being decoded at once may take
    QTest::addColumn<qint64>("most"); // what they take at most, then
    const qint64 png = 4 * 1600 * 1600;
    // At an 80 x 60 movie a 1600 x 1600 JPEG is decoded at 1/8 of its size.
    const qint64 jpeg = 4 * 200 * 200;
    QTest::newRow("PNGs, two at a time")
        << QByteArray("png") << QStringList() << 1600 << 8 << png << 2 * png << 2 * png;
    QTest::newRow("PNGs each larger than the bytes, one at a time")
        << QByteArray("png") << QStringList() << 1600 << 6 << png << png / 2 << png;
    QTest::newRow("JPEGs counted as decoded, two at a time")
        << QByteArray("jpeg") << QStringList() << 1600 << 8 << jpeg << 2 * jpeg + 1000 << 2 * jpeg;
    // A JPEG whose first scan does not hold the whole picture keeps all its
    // coefficients while it is decoded, whatever the scale: 128 bytes a block of
    // 8 x 8 samples of each component, its blocks in whole units of its
    // sampling. A 1000 x 1000 picture is decoded at 125 x 125; subsampled
    // colour keeps 126 x 126 blocks of brightness and 63 x 63 of each colour.
    const qint64 decoded = 4 * 125 * 125, block = 128, full = 125 * 125 * block;
    const qint64 subsampled = decoded + (126 * 126 + 2 * 63 * 63) * block;
    const QStringList cjpeg { "cjpeg", "-progressive", "-outfile", "%out", "%in" };
    const QStringList scanByComponent { "cjpeg", "-scans", "%scans", "-outfile", "%out", "%in" };
    const QStringList colour { "convert", "%in", "-sampling-factor", "1x1", "-interlace", "JPEG", "%out" };
    const QStringList cmyk { "convert", "%in", "-colorspace", "CMYK", "-sampling-factor", "1x1", "-interlace",
        "JPEG", "%out" };
    const QStringList grey { "convert", "%in", "-colorspace", "Gray", "-interlace", "JPEG", "%out" };
    QTest::newRow("progressive colour JPEGs, two at a time")
        << QByteArray("jpeg") << cjpeg << 1000 << 6 << subsampled << 2 * subsampled + 1000 << 2 * subsampled;
    QTest::newRow("JPEGs of a scan per component, two at a time")
        << QByteArray("jpeg") << scanByComponent << 1000 << 6 << subsampled << 2 * subsampled + 1000
        << 2 * subsampled;
    QTest::newRow("progressive JPEGs of full colour, two at a time")
        << QByteArray("jpeg") << colour << 1000 << 6 << decoded + 3 * full << 2 * (decoded + 3 * full) + 1000
        << 2 * (decoded + 3 * full);
    QTest::newRow("progressive CMYK JPEGs, two at a time")
        << QByteArray("jpeg") << cmyk << 1000 << 6 << decoded + 4 * full << 2 * (decoded + 4 * full) + 1000
        << 2 * (decoded + 4 * full);
    QTest::newRow("progressive grey JPEGs, one at a time")
        << QByteArray("jpeg") << grey << 1000 << 4 << decoded + full << decoded + full << decoded + full;
}

void TestMovieRun::decodingStaysWithinItsBytes()
{
    QFETCH(QByteArray, format);
    QFETCH(QStringList, encoder);
    QFETCH(int, side);
    QFETCH(int, count);
    QFETCH(qint64, each);
    QFETCH(qint64, bytes);
    QFETCH(qint64, most);
    if (!encoder.isEmpty() && !testtools::have(encoder.first()))
        QSKIP(qPrintable(encoder.first() + QStringLiteral(" is needed")));
    QTemporaryDir dir;
    // A scan for each component in turn, for cjpeg.
    const QString scans = dir.filePath(QStringLiteral("scans.txt"));
    if (encoder.contains(QStringLiteral("%scans"))) {
        QFile script(scans);
        QVERIFY(script.open(QIODevice::WriteOnly) && script.write("0;\n1;\n2;\n") > 0);
    }
    QList<PictureRow> list;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.%2").arg(i).arg(QString::fromLatin1(format)));
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 47) % 360, 200, 220));
        if (encoder.isEmpty()) {
            QVERIFY(img.save(path, format.constData()));
        } else {
            const QString plain = dir.filePath(QStringLiteral("%1.ppm").arg(i));
            QVERIFY(img.save(plain, "ppm"));
            QStringList args = encoder.mid(1);
            args.replaceInStrings(QStringLiteral("%in"), plain);
            args.replaceInStrings(QStringLiteral("%out"), path);
            args.replaceInStrings(QStringLiteral("%scans"), scans);
            const testtools::ToolResult made = testtools::run(encoder.first(), args);
            QVERIFY2(made.ok(), made.err.constData());
        }
        QCOMPARE(FramePictureDecodeBytes(FolderItem(path), { host.size.width(), host.size.height() }), each);
        list.append({ FolderItem(path), QString(), QString(), QString() });
    }
    // More workers than rows, all asking at once: the frames, in row order, are
    // those a run without a bound makes.
    auto frames = [&](qint64 decodingBytes, qint64 *mostDecoding) {
        host = FakeHost();
        QList<QByteArray> made;
        FrameStep step(host, 16, decodingBytes);
        step.run(list, [&](const QString &frame, const QString &) {
            QFile f(frame);
            made << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            QFile::remove(frame);
        });
        *mostDecoding = step.mostDecodingBytes();
        return made;
    };
    qint64 unbounded = 0, bounded = 0;
    const QList<QByteArray> expected = frames(std::numeric_limits<qint64>::max(), &unbounded);
    QCOMPARE(expected.size(), count);
    QCOMPARE(frames(bytes, &bounded), expected);
    QVERIFY2(bounded > 0 && bounded <= most, qPrintable(QStringLiteral("%1 bytes at once").arg(bounded)));
}

void TestMovieRun::durations_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("fade");
    QTest::addColumn<int>("still");
    QTest::addColumn<int>("effect");
    QTest::newRow("defaults") << "5.0"
                              << "1.0" << 3000 << 600;
    QTest::newRow("fractions") << "2.5"
                               << "0.25" << 1500 << 150;
    QTest::newRow("not a number") << "abc"
                                  << "" << 0 << 0;
    QTest::newRow("product below a whole unit") << "0.41"
                                                << "0.57" << 246 << 342;
}

void TestMovieRun::durations()
{
    QFETCH(QString, show);
    QFETCH(QString, fade);
    MovieRun run(host, services);
    run.make(FolderItem(dest), { "smpt", show, fade }, rows(1));
    QTEST(services.rec.still, "still");
    QTEST(services.rec.effect, "effect");
    QCOMPARE(services.rec.timeScale, 600);
    QCOMPARE(services.rec.minimum, 0);
}

void TestMovieRun::everyTwoDecimalTimeKeepsItsUnits()
{
    // Each of 0.01 .. 9.99 seconds is a whole number of 600ths: none may lose one.
    QStringList lost;
    for (int hundredths = 1; hundredths <= 999; ++hundredths) {
        const QString text
            = QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        if (MovieRun::timeUnits(text, 600) != hundredths * 6)
            lost << text;
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(' ')));
    QCOMPARE(MovieRun::timeUnits("-1.5", 600), -900);
    QCOMPARE(MovieRun::timeUnits("1e300", 600), 2147483647);
}

void TestMovieRun::rowsWithoutFrame()
{
    QList<PictureRow> list = rows(2);
    list[0].file = FolderItem();
    MovieRun run(host, services);
    QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list));
    QCOMPARE(services.rec.files.size(), 1);
    QVERIFY(host.nextFiles.isEmpty());
    QCOMPARE(host.steps, 2);
}

void TestMovieRun::flattenFailureKeepsDestination_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("targetInMessage");
    QTest::newRow("flatten fails") << int(MovieServices::Flatten::Failed) << false;
    QTest::newRow("movie cannot be opened") << int(MovieServices::Flatten::CannotOpen) << true;
}

void TestMovieRun::flattenFailureKeepsDestination()
{
    QFETCH(int, result);
    QFETCH(bool, targetInMessage);
    {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    services.flattenResult = MovieServices::Flatten(result);
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(2)));
    QCOMPARE(readAll(dest), QStringLiteral("old movie"));
    QCOMPARE(host.messages.size(), 1);
    if (targetInMessage) {
        // The movie's place by name, as the user finds it.
        const QFileInfo target(services.rec.target);
        QCOMPARE(host.messages[0],
            "Failed to open movie " + QFileInfo(target.absolutePath()).canonicalFilePath() + "/"
                + target.fileName() + ".");
        QVERIFY(host.messages[0].contains("/trelvane-"));
    } else {
        QCOMPARE(host.messages[0], QStringLiteral("Failed to flatten movie."));
    }
    QVERIFY(host.lines.contains("Finished flatten ") && host.lines.last() == "Finished Cleanup");
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::destinationThatCannotBeReplaced()
{
    // A folder of that name holding a file: the finished movie cannot be moved
    // over it, the run says so, and the folder and the hidden part are as before.
    QVERIFY(QDir().mkpath(dest));
    {
        QFile inside(dest + "/keep.txt");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(2)));
    QCOMPARE(host.messages, QStringList { "Could not write the movie to " + dest + "." });
    QCOMPARE(readAll(dest + "/keep.txt"), QStringLiteral("kept"));
    QCOMPARE(host.lines.last(), QStringLiteral("Finished Cleanup"));
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::assemblerFailureSkipsSoundAndDestination()
{
    services.assemblerError = -50;
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(2)));
    QCOMPARE(host.messages, QStringList { "Error: -50" });
    QCOMPARE(host.audioCalls, 0);
    QVERIFY(!QFile::exists(dest));
    QVERIFY(leftovers().isEmpty());
}

// A setup text whose top band has its own colour, so a frame shows whose design
// it was drawn with.
QString bandSetup(const QColor &c)
{
    WaterVarsModule saved = WaterVars;
    WaterVars = WaterVarsModule();
    WaterVars.BorderTop = true;
    WaterVars.BorderTopHeight = 12;
    WaterVars.BorderTopColor = c;
    WaterVars.W1Position = 4;
    WaterVars.W1Size = 18;
    WaterVars.W1Color = QColor(255, 255, 0);
    WaterVars.W1Transparency = 255;
    const QString text = WaterVars.CreateSaveSettingXML();
    WaterVars = saved;
    return text;
}

// The frames the rows give when made one after the other, each from the design
// the row before left: what a parallel run must reproduce byte for byte.
QList<QByteArray> serialFrames(
    const QList<PictureRow> &list, const FrameSettings &settings, QTemporaryDir &dir)
{
    QList<QByteArray> out;
    for (int r = 0; r < list.size(); ++r) {
        FramePicture picture = PrepareFramePicture(list[r].file, settings);
        if (picture.status != FramePicture::Status::Ready)
            continue;
        ApplyRowDesign(list[r].setupText, list[r].description1, list[r].description2);
        const QString path = dir.filePath(QString::number(r));
        const FrameFile frame = WriteFrameFile(picture, WaterVars, FrameVars, list[r].file, path);
        frame.positions.applyTo(WaterVars);
        QFile f(path);
        out << (frame.written && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return out;
}

void TestMovieRun::soundFailureMakesNoMovie()
{
    // The sound track could not be written (a full disk): no flatten, the
    // destination as it was, nothing reported as made.
    {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    host.soundWritten = false;
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(2)));
    QCOMPARE(host.audioCalls, 1);
    QCOMPARE(services.flattens, 0);
    QCOMPARE(readAll(dest), QStringLiteral("old movie"));
    QVERIFY(host.lines.contains("Sound track could not be added: no movie made"));
    QCOMPARE(host.lines.last(), QStringLiteral("Finished Cleanup"));
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::designCarriedFromRowToRow()
{
    // Rows with setups and descriptions of their own, rows that carry the
    // previous row's, and a row without picture that must not touch the design.
    const QColor red(220, 0, 0), green(0, 200, 0), grey(128, 128, 128);
    QList<PictureRow> list = rows(7);
    list[0].setupText = bandSetup(red);
    list[0].description1 = QStringLiteral("first");
    list[1].description2 = QStringLiteral("second line");
    list[2].setupText = bandSetup(green);
    list[3].file = FolderItem(QStringLiteral("/no/such/picture.jpg"));
    list[3].setupText = bandSetup(grey);
    list[3].description1 = QStringLiteral("never drawn");
    list[5].setupText = bandSetup(red);
    list[5].description1 = QStringLiteral("wide description WWWW");
    const QList<QColor> bands = { red, red, green, green, red, red };

    WaterVars = WaterVarsModule();
    WaterVars.W1Text = QStringLiteral("before the run");
    const WaterVarsModule before = WaterVars;
    QTemporaryDir serialDir;
    const QList<QByteArray> expected = serialFrames(list, { 80, 60, QColor(0, 0, 255) }, serialDir);
    const QString expectedText = WaterVars.W1Text;
    QCOMPARE(expected.size(), 6);
    QCOMPARE(expectedText, QStringLiteral("wide description WWWW"));

    for (int workers : { 1, 4 }) {
        WaterVars = before;
        services = FakeServices();
        host = FakeHost();
        // Between two rows the window repaints, and painting the watermark list
        // loads other setups into the current design.
        host.onHandTime = [] { WaterVars.W1Text = QStringLiteral("painted thumbnail"); };
        MovieRun run(host, services, workers);
        QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list));
        QCOMPARE(services.rec.contents.size(), expected.size());
        for (int k = 0; k < expected.size(); ++k) {
            QVERIFY2(services.rec.contents[k] == expected[k], qPrintable(QStringLiteral("frame %1").arg(k)));
            const QImage frame = QImage::fromData(services.rec.contents[k]);
            // Left of the lines: line 2 stands in the top-left corner, over the band.
            const QColor band = frame.pixelColor(4, 3);
            QVERIFY2(qAbs(band.red() - bands[k].red()) < 40 && qAbs(band.green() - bands[k].green()) < 40,
                qPrintable(QStringLiteral("frame %1 band %2").arg(k).arg(band.name())));
        }
        QCOMPARE(WaterVars.W1Text, expectedText);
        QCOMPARE(WaterVars.BorderTopColor, red);
        QCOMPARE(host.lines.count("Picture not found: /no/such/picture.jpg"), 1);
    }
}

// A setup whose watermark picture (scaled to nearly the whole picture, in the
// middle) or image frame (stretched around it) is the file at path.
QString pictureSetup(const QString &path, bool asFrame)
{
    const WaterVarsModule savedDesign = WaterVars;
    const FrameVarsModule savedFrame = FrameVars;
    WaterVars = WaterVarsModule();
    FrameVars = FrameVarsModule();
    if (asFrame) {
        WaterVars.ShowFrame = true;
        FrameVars.Frame_Type = 1;
        FrameVars.Single_image_frame_path = FolderItem(path);
        FrameVars.single_image_scaleup = true;
        FrameVars.Matte_width = 10;
    } else {
        WaterVars.WiPath = path;
        WaterVars.WiScale = true;
        WaterVars.WiScalePop = 5;
        WaterVars.WIposition = 4;
    }
    const QString text = WaterVars.CreateSaveSettingXML();
    WaterVars = savedDesign;
    FrameVars = savedFrame;
    return text;
}

void TestMovieRun::setupPicturesDecodedOncePerRun_data()
{
    // pictureOfRow: which of the two files (red, green) each row's setup names;
    // colours: what each frame shows at probe (an invalid colour: either).
    QTest::addColumn<bool>("asFrame");
    QTest::addColumn<QList<int>>("pictureOfRow");
    QTest::addColumn<bool>("replacedAfterFirstFrame");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<long long>("decodes");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor red(Qt::red), green(Qt::green), either;
    QTest::newRow("one watermark picture")
        << false << QList<int>(8, 0) << false << QPoint(40, 30) << 1LL << QList<QColor>(8, red);
    QTest::newRow("one frame picture")
        << true << QList<int>(8, 0) << false << QPoint(2, 2) << 1LL << QList<QColor>(8, red);
    QTest::newRow("two watermark pictures in turn")
        << false << QList<int> { 0, 1, 0, 1, 0, 1, 0, 1 } << false << QPoint(40, 30) << 2LL
        << QList<QColor> { red, green, red, green, red, green, red, green };
    QTest::newRow("watermark picture replaced during the run")
        << false << QList<int>(8, 0) << true << QPoint(40, 30) << 2LL
        << QList<QColor> { red, either, either, either, either, either, either, green };
    QTest::newRow("frame picture replaced during the run")
        << true << QList<int>(8, 0) << true << QPoint(2, 2) << 2LL
        << QList<QColor> { red, either, either, either, either, either, either, green };
}

void TestMovieRun::setupPicturesDecodedOncePerRun()
{
    QFETCH(bool, asFrame);
    QFETCH(QList<int>, pictureOfRow);
    QFETCH(bool, replacedAfterFirstFrame);
    QFETCH(QPoint, probe);
    QFETCH(long long, decodes);
    QFETCH(QList<QColor>, colours);
    QTemporaryDir pictures;
    const QStringList files = { pictures.filePath("red.png"), pictures.filePath("green.png") };
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(files[0]));
    picture.fill(Qt::green);
    QVERIFY(picture.save(files[1]));

    QList<PictureRow> list = rows(int(pictureOfRow.size()));
    for (int r = 0; r < list.size(); ++r)
        list[r].setupText = pictureSetup(files[pictureOfRow[r]], asFrame);
    // Once the first frame is out the red file is replaced by a green one; the
    // rows whose design is read after that show it (with two workers a row is
    // prepared at most four rows ahead, so the last row is one of them).
    bool replaced = false;
    host.onHandTime = [&] {
        if (replacedAfterFirstFrame && !replaced && host.steps >= 1) {
            const QString next = pictures.filePath("next.png");
            const QByteArray from = QFile::encodeName(next), to = QFile::encodeName(files[0]);
            QVERIFY(QFile::copy(files[1], next));
            QVERIFY(std::rename(from.constData(), to.constData()) == 0);
            replaced = true;
        }
    };

    const long long before = wm::SetupPictureDecodes();
    const long long beforeOnWindow = wm::SetupPictureDecodesOnWindowThread();
    MovieRun run(host, services, 2);
    QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list));
    QCOMPARE(wm::SetupPictureDecodes() - before, decodes);
    // The workers decode the pictures before the window reads the designs (a
    // file replaced in between may be read again by the window).
    if (!replacedAfterFirstFrame)
        QCOMPARE(wm::SetupPictureDecodesOnWindowThread() - beforeOnWindow, 0LL);
    QCOMPARE(replaced, replacedAfterFirstFrame);
    QCOMPARE(services.rec.contents.size(), colours.size());
    for (int k = 0; k < colours.size(); ++k) {
        if (!colours[k].isValid())
            continue;
        const QColor seen = QImage::fromData(services.rec.contents[k]).pixelColor(probe);
        QVERIFY2(qAbs(seen.red() - colours[k].red()) < 30 && qAbs(seen.green() - colours[k].green()) < 30
                && seen.blue() < 30,
            qPrintable(QStringLiteral("frame %1 shows %2").arg(k).arg(seen.name())));
    }
    QVERIFY(host.messages.isEmpty());
}

void TestMovieRun::closingStopsTheRun()
{
    host.cancelAfterRows = 1;
    MovieRun run(host, services, 4);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(12)));
    QCOMPARE(host.steps, 1);
    // The frames go to the assembler only when it runs.
    QCOMPARE(services.rec.files.size(), 0);
    QCOMPARE(services.rec.runs, 0);
    QCOMPARE(host.lines,
        QStringList(
            { "Start to add images", "End images", "Cancelled", "started Cleanup", "Finished Cleanup" }));
    QVERIFY(!QFile::exists(dest));
    QVERIFY(leftovers().isEmpty());
}

void TestMovieRun::closingDuringTheFlatten_data()
{
    // Close while the flatten writes, or once it has written the movie but
    // before that replaced the destination: the destination stays as it was.
    QTest::addColumn<bool>("flattenHearsIt");
    QTest::newRow("while writing") << true;
    QTest::newRow("after writing") << false;
}

void TestMovieRun::closingDuringTheFlatten()
{
    QFETCH(bool, flattenHearsIt);
    {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    // Once the flatten has begun the window hears Close (at its loop's next turn).
    std::atomic<bool> closing = false;
    host.onHandTime = [&] {
        if (closing)
            host.cancel = true;
    };
    bool flattening = false;
    services.rec.whileWorking = [&] {
        if (services.flattenedOn) {
            flattening = true;
            closing = true;
            QVERIFY(waitForTurns(host.turns, 2));
        }
    };
    services.ignoresCancel = !flattenHearsIt;
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(2)));
    QVERIFY(flattening);
    QCOMPARE(services.cancelSeen, flattenHearsIt);
    QCOMPARE(readAll(dest), QStringLiteral("old movie"));
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(host.lines.mid(host.lines.indexOf("Started flatten")),
        QStringList(
            { "Started flatten", "Cancelled", "Finished flatten ", "started Cleanup", "Finished Cleanup" }));
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::lostFramesEndTheRunsLog_data()
{
    // Rows: g good, f a picture whose frame cannot be made.
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("assemblerError");
    QTest::addColumn<QString>("lastWord");
    QTest::newRow("one lost") << "gfg" << 0 << "Frames could not be written: movie made without 1 picture";
    QTest::newRow("three lost") << "fgff" << 0
                                << "Frames could not be written: movie made without 3 pictures";
    // With no frame the assembler has nothing to assemble.
    QTest::newRow("all lost") << "ff" << -43 << "Frames could not be written: no movie made";
    QTest::newRow("none lost") << "gg" << 0 << QString();
}

void TestMovieRun::lostFramesEndTheRunsLog()
{
    QFETCH(QString, kinds);
    QFETCH(int, assemblerError);
    QFETCH(QString, lastWord);
    QList<PictureRow> list = rows(int(kinds.size()));
    for (int r = 0; r < kinds.size(); ++r)
        if (kinds[r] == 'f')
            host.badSizeRows << r;
    services.assemblerError = assemblerError;
    MovieRun run(host, services);
    QCOMPARE(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list), assemblerError == 0);
    QStringList lost;
    for (int r = 0; r < kinds.size(); ++r)
        if (kinds[r] == 'f')
            lost << "Frame could not be written: " + list[r].file.AbsolutePath();
    QStringList named = host.lines.filter("Frame could not be written: ");
    QCOMPARE(named, lost);
    // The run's last lines say what the lost frames mean for the movie.
    QStringList ending { "Finished flatten ", "started Cleanup", "Finished Cleanup" };
    if (!lastWord.isEmpty())
        ending.prepend(lastWord);
    QCOMPARE(host.lines.mid(host.lines.size() - ending.size()), ending);
    QCOMPARE(host.lines.count(lastWord), lastWord.isEmpty() ? 0 : 1);
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::observableOrder_data()
{
    // Rows: g good, m missing picture, u unreadable picture, f frame failure
    // (a size the encoder refuses), n no file at all.
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("cancelAfter");
    QTest::addColumn<QStringList>("expected");
    const QString bad = QStringLiteral("msg:Error in makecopy");
    QTest::newRow("good rows") << "ggg" << -1 << QStringList { "step", "step", "step" };
    QTest::newRow("every kind") << "gmufng" << -1
                                << QStringList { "step", "log:Picture not found: @1", "step",
                                       "log:Picture could not be read: @2", "step",
                                       "log:Frame could not be written: @3", bad, "step", "step", "step" };
    QTest::newRow("failures first") << "fumg" << -1
                                    << QStringList { "log:Frame could not be written: @0", bad, "step",
                                           "log:Picture could not be read: @1", "step",
                                           "log:Picture not found: @2", "step", "step" };
    QTest::newRow("cancel after row 2")
        << "gmgfgggggg" << 2 << QStringList { "step", "log:Picture not found: @1", "step" };
    QTest::newRow("cancel after the last")
        << "gfg" << 3 << QStringList { "step", "log:Frame could not be written: @1", bad, "step", "step" };
}

void TestMovieRun::observableOrder()
{
    QFETCH(QString, kinds);
    QFETCH(int, cancelAfter);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.jpg");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    QList<PictureRow> list;
    QSet<int> badSize;
    for (int r = 0; r < kinds.size(); ++r) {
        QString path = picturePath(r);
        switch (kinds[r].toLatin1()) {
        case 'm':
            path = dir.filePath(QStringLiteral("gone%1.jpg").arg(r));
            break;
        case 'u':
            path = junk;
            break;
        case 'f':
            badSize << r;
            break;
        case 'n':
            path.clear();
            break;
        }
        list.append({ path.isEmpty() ? FolderItem() : FolderItem(path), QString(), QString(), QString() });
        for (QString &e : expected)
            e.replace(QStringLiteral("@%1").arg(r), path);
    }
    const int good = int(kinds.count('g'));
    for (int workers : { 1, 3 }) {
        services = FakeServices();
        host = FakeHost();
        host.badSizeRows = badSize;
        host.cancelAfterRows = cancelAfter;
        MovieRun run(host, services, workers);
        run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list);
        QCOMPARE(host.events.mid(0, host.events.indexOf("log:End images")).mid(1), expected);
        if (cancelAfter < 0)
            QCOMPARE(services.rec.files.size(), good);
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
    }
}

void TestMovieRun::removedFolderLosesOnlyItsFrames_data()
{
    // A cleaner removes the run's temporary folder just before the frame of a
    // row is handed out. Rows handed out earlier but not yet written have a
    // name in the removed folder; the first case removes it before any frame
    // is written, the others once frames have come out.
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("removedAtRow");
    QTest::newRow("before a frame is written") << 2 << 12 << 3;
    QTest::newRow("after frames came out") << 2 << 16 << 9;
    QTest::newRow("one worker") << 1 << 10 << 5;
    const int perCore = 2 * QThread::idealThreadCount();
    QTest::newRow("a worker per core") << 0 << perCore + 12 << perCore + 4;
}

void TestMovieRun::removedFolderLosesOnlyItsFrames()
{
    // The frames that went with the folder are lost, logged and counted; every
    // other row's frame, the ones on their way included, is written into the
    // folder made in its place, and no message stops the run.
    QFETCH(int, workers);
    QFETCH(int, rowCount);
    QFETCH(int, removedAtRow);
    const QString folder = QFileInfo((*scripted)->temporaryFolder()).canonicalFilePath();
    QVERIFY(!folder.isEmpty());
    int removed = -2;
    host.onSettingsAsked = [&](int row) {
        if (row == removedAtRow)
            removed = testtools::RemoveLikeACleaner(folder, QStringLiteral("tvframe"));
    };
    const QList<PictureRow> list = rows(rowCount);
    MovieRun run(host, services, workers);
    QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list));
    QVERIFY(removed >= 0);
    const QString said = host.lines.join('|') + " || " + host.messages.join('|');
    QVERIFY2(host.messages.isEmpty(), qPrintable(said));
    QVERIFY2(host.lines.filter("Frame could not be written: ").isEmpty(), qPrintable(said));
    const QStringList lostLines = host.lines.filter("Frame was lost from the temporary folder: ");
    QCOMPARE(int(lostLines.size()), removed);
    if (removed > 0)
        QVERIFY2(host.lines.contains(QStringLiteral("Frames could not be written: movie made without %1 %2")
                                         .arg(removed)
                                         .arg(removed == 1 ? "picture" : "pictures")),
            qPrintable(said));
    // The assembler has every other row's frame, in row order.
    QList<int> kept;
    for (int r = 0; r < rowCount; ++r)
        if (!lostLines.contains("Frame was lost from the temporary folder: " + list[r].file.AbsolutePath()))
            kept << r;
    QCOMPARE(int(kept.size()), rowCount - removed);
    QCOMPARE(int(services.rec.contents.size()), int(kept.size()));
    for (int i = 0; i < kept.size(); ++i) {
        const QImage frame = QImage::fromData(services.rec.contents[i], "JPEG");
        QVERIFY2(!frame.isNull(), qPrintable(QString::number(i)));
        const QColor seen = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        const QColor shown = QImage(list[kept[i]].file.AbsolutePath()).pixelColor(60, 45);
        const int apart = std::abs(seen.hue() - shown.hue());
        QVERIFY2(std::min(apart, 360 - apart) <= 8,
            qPrintable(QStringLiteral("frame %1: hue %2, row %3: hue %4")
                           .arg(i)
                           .arg(seen.hue())
                           .arg(kept[i])
                           .arg(shown.hue())));
    }
    QVERIFY(QFileInfo((*scripted)->temporaryFolder()).canonicalFilePath() != folder);
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
}

void TestMovieRun::failureInARowStillCleansUp()
{
    host.throwAtRow = 1;
    MovieRun run(host, services);
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(3)));
    QVERIFY(leftovers().isEmpty());
}

void TestMovieRun::asideWorkKeepsTheWindowTurning()
{
    QThread *const window = QThread::currentThread();
    // The event loop turns while the work is busy; posted calls run on the
    // caller's thread, every one, in the order posted, with turns between them
    // when they keep the loop waiting.
    int turns = 0;
    QList<int> seen;
    QList<int> seenAtTurns;
    QThread *ranOn = nullptr;
    bool turnedWhileBusy = false;
    AsideWork::run(
        [&](const AsideWork::Post &post) {
            ranOn = QThread::currentThread();
            turnedWhileBusy = waitForTurns(turns, 3);
            for (int i = 0; i < 200; ++i)
                post([&seen, i] {
                    seen << i;
                    QThread::usleep(500); // a repaint's worth
                });
            post([&seen, window] { seen << (QThread::currentThread() == window ? 1000 : -1); });
        },
        [&] {
            std::atomic_ref<int>(turns).fetch_add(1);
            seenAtTurns << int(seen.size());
        });
    QVERIFY(ranOn && ranOn != window);
    QVERIFY(turnedWhileBusy);
    QCOMPARE(seen.size(), 201);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(seen[i], i);
    QCOMPARE(seen.last(), 1000);
    QVERIFY(std::any_of(seenAtTurns.begin(), seenAtTurns.end(), [](int n) { return n > 0 && n < 200; }));

    // A failure of the work reaches the caller after what it posted before.
    QStringList order;
    try {
        AsideWork::run(
            [](const AsideWork::Post &post) {
                post([] {});
                throw std::runtime_error("disk full");
            },
            [] {});
        order << "returned";
    } catch (const std::runtime_error &e) {
        order << e.what();
    }
    QCOMPARE(order, QStringList { "disk full" });
}

void TestMovieRun::slowAssemblerAndFlattenKeepTheWindowTurning()
{
    // The assembler and the flatten work aside: the window turns while each of
    // them works, and their progress reaches the host on the window's thread, in order.
    int working = 0, sawTurns = 0;
    services.rec.whileWorking = [&] {
        ++working;
        sawTurns += waitForTurns(host.turns, 3) ? 1 : 0;
    };
    MovieRun run(host, services);
    QVERIFY(run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(3)));
    QCOMPARE(working, 2);
    QCOMPARE(sawTurns, 2);
    QVERIFY(services.rec.ranOn && services.rec.ranOn != QThread::currentThread());
    QVERIFY(services.flattenedOn && services.flattenedOn != QThread::currentThread());
    QCOMPARE(host.calledOn, QSet<QThread *> { QThread::currentThread() });
    QCOMPARE(host.nextFiles, (QList<QPair<int, int>> { { 2, 3 }, { 3, 3 } }));
    QCOMPARE(host.progress.mid(1),
        (QList<QPair<int, int>> { { 0, 1000 }, { 0, 1000 }, { 250, 1000 }, { 750, 1000 }, { 1000, 1000 } }));
    QCOMPARE(readAll(dest), QStringLiteral("assembled and flattened"));
}

QTEST_MAIN(TestMovieRun) // the frames draw text: fonts need the GUI side
#include "test_movierun.moc"
