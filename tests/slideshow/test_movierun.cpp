// The steps of a movie run with a scripted window and stand-in movie services:
// log lines, durations, the design carried from row to row, safe replacement
// of the destination and clean-up on every path.

#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/MovieRun.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <stdexcept>

namespace {

struct FakeAssembler : EffectMovieAssembler {
    struct Record {
        int timeScale = 0, still = 0, effect = 0, minimum = -1;
        QString target, code;
        QStringList files;
        int runs = 0;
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
    void addMediaFile(const QString &p) override { rec->files << p; }
    void run(const std::function<void(int, int)> &nextFile) override
    {
        ++rec->runs;
        QFile f(rec->target);
        if (f.open(QIODevice::WriteOnly))
            f.write("assembled");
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
    std::unique_ptr<EffectMovieAssembler> newAssembler(const QString &code) override
    {
        rec.code = code;
        return std::make_unique<FakeAssembler>(&rec, assemblerError);
    }
    Flatten flatten(const QString &moviePath, const QString &flatPath) override
    {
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
    QStringList lines, messages, designSeen;
    QList<QPair<int, int>> nextFiles;
    int steps = 0, audioCalls = 0, handTimes = 0;
    int progressMax = -99;
    bool cancel = false;
    int cancelAfterRows = -1;
    int throwAtRow = -1;
    int row = 0;
    std::function<void()> onHandTime;
    void log(const QString &m) override { lines << m; }
    void message(const QString &t) override { messages << t; }
    void setProgress(int, int maximum) override { progressMax = maximum; }
    void stepProgress() override { ++steps; }
    void handTime() override
    {
        ++handTimes;
        if (onHandTime)
            onHandTime();
    }
    bool cancelRequested() override { return cancel; }
    FolderItem makeFrame(const PictureRow &r) override
    {
        const int index = row++;
        if (index == throwAtRow)
            throw std::runtime_error("failure in a row");
        if (cancelAfterRows == index + 1)
            cancel = true;
        // What a frame does to the design: load the row's setup and descriptions.
        WaterVars.LoadFromStringXML(r.setupText);
        if (!r.description1.isEmpty())
            WaterVars.W1Text = r.description1;
        designSeen << WaterVars.W1Text;
        if (r.file.isNull())
            return {};
        const QString path = ui::Ui().newTemporaryFilePath("frame");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("jpeg");
        return FolderItem(path);
    }
    bool soundWritten = true;
    bool addAudio(const FolderItem &) override
    {
        ++audioCalls;
        return soundWritten;
    }
    void nextFile(int i, int c) override { nextFiles << qMakePair(i, c); }
};

QList<PictureRow> rows(int n)
{
    QList<PictureRow> list;
    for (int i = 0; i < n; ++i)
        list.append(
            { FolderItem(QStringLiteral("/pictures/%1.jpg").arg(i)), QString(), QString(), QString() });
    return list;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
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
    void assemblerFailureSkipsSoundAndDestination();
    void soundFailureMakesNoMovie();
    void designCarriedFromRowToRow();
    void closingStopsTheRun();
    void failureInARowStillCleansUp();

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
    QCOMPARE(host.progressMax, 2);
    QCOMPARE(host.steps, 3);
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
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
    if (targetInMessage)
        QCOMPARE(host.messages[0], "Failed to open movie " + services.rec.target + ".");
    else
        QCOMPARE(host.messages[0], QStringLiteral("Failed to flatten movie."));
    QVERIFY(host.lines.contains("Finished flatten ") && host.lines.last() == "Finished Cleanup");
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
    // Between two rows the window repaints, and painting the watermark list
    // loads other setups into the current design.
    host.onHandTime = [] { WaterVars.W1Text = QStringLiteral("painted thumbnail"); };
    WaterVars.W1Text = QStringLiteral("before the run");
    QList<PictureRow> list = rows(3);
    list[1].description1 = QStringLiteral("row two");
    MovieRun run(host, services);
    run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, list);
    QCOMPARE(host.designSeen, QStringList({ "before the run", "row two", "row two" }));
    QCOMPARE(WaterVars.W1Text, QStringLiteral("row two"));
}

void TestMovieRun::closingStopsTheRun()
{
    host.cancelAfterRows = 1;
    MovieRun run(host, services);
    QVERIFY(!run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(3)));
    QCOMPARE(host.row, 1);
    QCOMPARE(services.rec.runs, 0);
    QCOMPARE(host.lines,
        QStringList(
            { "Start to add images", "End images", "Cancelled", "started Cleanup", "Finished Cleanup" }));
    QVERIFY(!QFile::exists(dest));
    QVERIFY(leftovers().isEmpty());
}

void TestMovieRun::failureInARowStillCleansUp()
{
    host.throwAtRow = 1;
    MovieRun run(host, services);
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, run.make(FolderItem(dest), { "dslv", "5.0", "1.0" }, rows(3)));
    QVERIFY(leftovers().isEmpty());
}

QTEST_GUILESS_MAIN(TestMovieRun)
#include "test_movierun.moc"
