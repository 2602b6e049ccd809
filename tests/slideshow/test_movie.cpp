// Making a movie from the main window with the real plug-in, media engine and
// watermark renderer: frames, the sound track, the finished movie, and what
// happens on the ways that fail.

#include "app/core/App.h"
#include "tests/support/ColourPictures.h"
#include "tests/support/FileSizeLimit.h"
#include "platform/media/MovieKit.h"
#include "platform/pluginhost/Binding.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/BusyWheel.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "slideshow/MovieServices.h"
#include "slideshow/TabPanel.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestTools.h"
#include "tests/support/WatchingServices.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using testtools::run;

namespace {

// The messages of the log, without their time stamps.
QStringList logMessages(MainWin2 *w)
{
    return testtools::LogMessages(*w->QueField);
}

// A full disk, as far as this process can tell: while it lives, no file can
// grow past `bytes` (writes beyond fail with EFBIG instead of a signal).

// Reads a file, lets `change` edit its bytes, writes it back.
bool patchFile(const QString &path, const std::function<bool(QByteArray &)> &change)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    if (!change(bytes))
        return false;
    return f.seek(0) && f.write(bytes) == bytes.size();
}

QColor pixel(const QImage &img, int x, int y)
{
    return QColor(img.pixel(x, y));
}

bool near(const QColor &c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
        && std::abs(c.blue() - b) <= tolerance;
}

// The run's temporary folder under the name a cleaner sees (the path the
// program reaches it by may be another).
QString folderByName(const QString &reached)
{
    return QFileInfo(reached).canonicalFilePath();
}

// How many pictures a movie of stills shown `show` seconds with transitions of
// `fade` seconds holds: n pictures last n * show + (n - 1) * fade.
int picturesIn(const QString &movie, double show, double fade)
{
    const QMap<QString, QString> info = testtools::probeStreams(movie);
    const double duration = info.value("duration").toDouble();
    return duration > 0 ? int(std::lround((duration + fade) / (show + fade))) : 0;
}

// True when some picture of the movie is mostly of the colour (r, g, b).
bool movieShows(const QString &movie, int r, int g, int b)
{
    const testtools::ToolResult frames = run("ffmpeg",
        { "-v", "error", "-i", movie, "-vsync", "passthrough", "-vf", "scale=4:3", "-f", "rawvideo",
            "-pix_fmt", "rgb24", "-" });
    const QByteArray &px = frames.out;
    for (qsizetype at = 0; at + 36 <= px.size(); at += 36) {
        const auto c = [&](int i) { return int(quint8(px[at + 15 + i])); }; // the middle pixel
        if (std::abs(c(0) - r) < 40 && std::abs(c(1) - g) < 40 && std::abs(c(2) - b) < 40)
            return true;
    }
    return false;
}

} // namespace

class TestMovie : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frames_data();
    void frames();
    void frameFailures();
    void unreadableFrames_data();
    void unreadableFrames();
    void jpegEnds_data();
    void jpegEnds();
    void frameDesign();
    void soundTrack();
    void cutSoundFile_data();
    void cutSoundFile();
    void rowsThatAreNoFilesAreLeftOut();
    void undrawnDesignPicturesAreLoggedOnce_data();
    void undrawnDesignPicturesAreLoggedOnce();
    void emptyList();
    void cancelledSave();
    void refusedSizes_data();
    void refusedSizes();
    void endToEnd();
    void photosInAdobeRgb();
    void failingFlattenKeepsDestination();
    void longDestinationNames_data();
    void longDestinationNames();
    void unwritableSoundTrackMakesNoMovie();
    void closingStopsTheRun_data();
    void closingStopsTheRun();
    void unwritableFramesAreNamed_data();
    void unwritableFramesAreNamed();
    void linkInPlaceOfTheTemporaryFolder();
    void disturbedTemporaryFolder_data();
    void disturbedTemporaryFolder();
    void unusableTemporaryFolderToldOncePerRun_data();
    void unusableTemporaryFolderToldOncePerRun();
    void runFailures();

private:
    QString fixture(const QString &name) const { return fixtures.filePath(name); }
    void addPicture(const QString &path, const QString &setup = QString(), const QString &d1 = QString(),
        const QString &d2 = QString());
    void addAudio(const QString &path, const QString &duration = "*", const QString &start = "*");
    QStringList leftovers() const;
    QString watermarkSetup();

    QTemporaryDir fixtures;
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<ui::ScopedScriptedUi> scripted;
    MainWin2 *w = nullptr;
};

void TestMovie::initTestCase()
{
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    const pluginhost::BindResult bound = pluginhost::LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
    QVERIFY2(bound.ok, qPrintable(bound.message()));
    // Pictures: a landscape, a portrait stored on its side (EXIF orientation 6:
    // turn 90 degrees clockwise to view; then its top half is blue, its bottom
    // half green), a small one, and a file that is no picture.
    QVERIFY(run("convert", { "-size", "1600x1200", "xc:rgb(200,0,0)", fixture("red.jpg") }).ok());
    QVERIFY(run("convert",
        { "-size", "600x800", "xc:rgb(0,0,200)", "-size", "600x800", "xc:rgb(0,200,0)", "+append",
            fixture("side.jpg") })
                .ok());
    QVERIFY(run("exiftool", { "-q", "-overwrite_original", "-Orientation#=6", fixture("side.jpg") }).ok());
    QVERIFY(run("convert", { "-size", "1200x1600", "xc:rgb(0,0,200)", fixture("tall.jpg") }).ok());
    QVERIFY(run("convert", { "-size", "400x300", "xc:rgb(220,220,0)", fixture("small.png") }).ok());
    QVERIFY(run("convert", { "-size", "800x600", "xc:", "+noise", "Random", fixture("noise.jpg") }).ok());
    // Damaged JPEGs (cut in half; without its end marker) and a small PNG that
    // names 16000 x 16000 pixels.
    QVERIFY(QFile::copy(fixture("red.jpg"), fixture("cut.jpg")));
    QVERIFY(QFile::resize(fixture("cut.jpg"), QFileInfo(fixture("red.jpg")).size() / 2));
    QVERIFY(QFile::copy(fixture("red.jpg"), fixture("noend.jpg")));
    QVERIFY(QFile::resize(fixture("noend.jpg"), QFileInfo(fixture("red.jpg")).size() - 2));
    QVERIFY(testtools::writeBlankGreyPng(fixture("huge.png"), 16000, 16000));
    // Photos as phones and editors leave them: baseline and progressive, with
    // and without an EXIF thumbnail (a JPEG with its own end marker inside
    // APP1), and a two-second movie to put after them.
    QVERIFY(run(
        "convert", { "-size", "800x600", "-seed", "7", "plasma:", "-quality", "92", fixture("photo.jpg") })
                .ok());
    QVERIFY(run("convert", { fixture("photo.jpg"), "-interlace", "Plane", fixture("photo-p.jpg") }).ok());
    QVERIFY(run("convert", { fixture("photo.jpg"), "-resize", "160x120", fixture("thumb.jpg") }).ok());
    for (const char *name : { "photo", "photo-p" }) {
        const QString with = fixture(QStringLiteral("%1-thumb.jpg").arg(name));
        QVERIFY(QFile::copy(fixture(QStringLiteral("%1.jpg").arg(name)), with));
        QVERIFY(
            run("exiftool", { "-q", "-overwrite_original", "-ThumbnailImage<=" + fixture("thumb.jpg"), with })
                .ok());
    }
    // Restart markers between slices of the scan data, as many cameras write them.
    QVERIFY(run("ffmpeg",
        { "-v", "error", "-y", "-i", fixture("photo.jpg"), "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-slices",
            "4", fixture("photo-r.jpg") })
                .ok());
    QVERIFY(run("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=30", "-pix_fmt",
            "yuv420p", "-c:v", "libx264", fixture("clip.mp4") })
                .ok());
    // Small photos for runs of many rows, and a picture of another colour that a
    // user's folder holds under the names of a run's frames.
    QVERIFY(run("convert", { "-size", "320x240", "xc:rgb(0,160,0)", fixture("green320.jpg") }).ok());
    QVERIFY(run("convert", { "-size", "160x120", "xc:rgb(255,0,255)", fixture("magenta.jpg") }).ok());
    QFile junk(fixture("junk.jpg"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is no picture");
    junk.close();
    QVERIFY(
        run("sox", { "-n", "-r", "44100", "-c", "2", fixture("tone20.wav"), "synth", "20", "sine", "440" })
            .ok());
    QVERIFY(run("sox", { "-n", "-r", "44100", "-c", "2", fixture("tone2.wav"), "synth", "2", "sine", "660" })
                .ok());
    QVERIFY(run("sox",
        { "-n", "-r", "44100", "-c", "2", "-b", "24", fixture("tone2-24bit.wav"), "synth", "2", "sine",
            "440" })
                .ok());
    // Sound that opens as a movie but that no decoder takes: an AAC movie whose
    // decoder configuration is zeroed, and WAV files whose header says 2 Hz or 1 MHz.
    QVERIFY(run("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=2", "-c:a", "aac", fixture("damaged.mov") })
                .ok());
    QVERIFY(patchFile(fixture("damaged.mov"), [](QByteArray &bytes) {
        const qsizetype esds = bytes.indexOf("esds");
        const qsizetype config = esds < 0 ? -1 : bytes.indexOf(QByteArray("\x05\x80\x80\x80", 4), esds);
        if (config < 0)
            return false;
        bytes[config + 5] = 0; // audio object type 0: none
        bytes[config + 6] = 0;
        return true;
    }));
    for (const auto &[name, rate] : { std::pair { "slow.wav", 2 }, std::pair { "fast.wav", 1000000 } }) {
        QVERIFY(QFile::copy(fixture("tone2.wav"), fixture(name)));
        QVERIFY(patchFile(fixture(name), [rate = rate](QByteArray &bytes) {
            if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
                return false;
            const qint32 block = qFromLittleEndian<qint16>(bytes.constData() + 32);
            qToLittleEndian<qint32>(rate, bytes.data() + 24);
            qToLittleEndian<qint32>(rate * block, bytes.data() + 28);
            return true;
        }));
    }
}

void TestMovie::init()
{
    scripted = std::make_unique<ui::ScopedScriptedUi>();
    out = std::make_unique<QTemporaryDir>();
    CreateLoadSettingXMLonOpen();
    WaterVars.W1Text.clear();
    w = MainWin2::instance();
    w->Timer1->stop();
}

void TestMovie::cleanup()
{
    delete MainWin2::existing();
    scripted.reset();
    out.reset();
}

void TestMovie::addPicture(const QString &path, const QString &setup, const QString &d1, const QString &d2)
{
    const int r = w->ImageBox->AddRow(QFileInfo(path).fileName());
    w->ImageBox->SetCellTag(r, 0, QVariant::fromValue(FolderItem(path)));
    w->ImageBox->SetCell(r, 1, d1);
    w->ImageBox->SetCell(r, 2, d2);
    w->ImageBox->SetCell(r, 3, setup);
}

void TestMovie::addAudio(const QString &path, const QString &duration, const QString &start)
{
    const int r = w->AudioBox->AddRow(QFileInfo(path).fileName());
    w->AudioBox->SetCellTag(r, 0, QVariant::fromValue(FolderItem(path)));
    w->AudioBox->SetCell(r, 1, duration);
    w->AudioBox->SetCell(r, 2, start);
}

QStringList TestMovie::leftovers() const
{
    return QDir((*scripted)->temporaryFolder()).entryList(QDir::Files | QDir::Hidden);
}

// A design with one large white text line holding the file-name tag.
QString TestMovie::watermarkSetup()
{
    const WaterVarsModule saved = WaterVars;
    WaterVars.W1Text = QStringLiteral("<!--FerrowFileName-->");
    WaterVars.W1Color = Qt::white;
    WaterVars.W1Transparency = 255;
    WaterVars.W1Scale = true;
    WaterVars.W1ScalePop = 5;
    WaterVars.W1Position = 4;
    WaterVars.W2Text = QStringLiteral(" ");
    const QString setup = WaterVars.CreateSaveSettingXML();
    WaterVars = saved;
    return setup;
}

void TestMovie::frames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QColor>("top"); // colour at the top of the picture area
    QTest::addColumn<QColor>("bottom"); // and at its bottom
    QTest::newRow("landscape fills 800x600")
        << "red.jpg"
        << "800x600" << QRect(0, 0, 800, 600) << QColor(200, 0, 0) << QColor(200, 0, 0);
    QTest::newRow("portrait between bars")
        << "tall.jpg"
        << "800x600" << QRect(175, 0, 450, 600) << QColor(0, 0, 200) << QColor(0, 0, 200);
    QTest::newRow("orientation 6 turned upright")
        << "side.jpg"
        << "800x600" << QRect(175, 0, 450, 600) << QColor(0, 0, 200) << QColor(0, 200, 0);
    QTest::newRow("small picture enlarged")
        << "small.png"
        << "800x600" << QRect(0, 0, 800, 600) << QColor(220, 220, 0) << QColor(220, 220, 0);
    QTest::newRow("odd custom size") << "red.jpg"
                                     << "321x241" << QRect(0, 0, 321, 240) << QColor(200, 0, 0)
                                     << QColor(200, 0, 0);
}

void TestMovie::frames()
{
    QFETCH(QString, file);
    QFETCH(QString, size);
    QFETCH(QRect, picture);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    w->widthfield->setText(size.section('x', 0, 0));
    w->heightfield->setText(size.section('x', 1, 1));
    w->BackgroundColorBox->setFillColor(QColor(255, 255, 255));
    const FolderItem frame = w->MakeCopy(FolderItem(fixture(file)), QString(), QString(), QString());
    QVERIFY(!frame.isNull());
    QVERIFY(frame.AbsolutePath().startsWith((*scripted)->temporaryFolder()));
    QImage img(frame.AbsolutePath());
    QCOMPARE(img.size(), QSize(size.section('x', 0, 0).toInt(), size.section('x', 1, 1).toInt()));
    const int cx = picture.center().x();
    QVERIFY2(near(pixel(img, cx, picture.top() + 10), top.red(), top.green(), top.blue()),
        qPrintable(pixel(img, cx, picture.top() + 10).name()));
    QVERIFY2(near(pixel(img, cx, picture.bottom() - 10), bottom.red(), bottom.green(), bottom.blue()),
        qPrintable(pixel(img, cx, picture.bottom() - 10).name()));
    if (picture.left() > 0) {
        QVERIFY(near(pixel(img, picture.left() / 2, img.height() / 2), 255, 255, 255, 10));
        QVERIFY(near(pixel(img, img.width() - picture.left() / 2, img.height() / 2), 255, 255, 255, 10));
    }
    QVERIFY((*scripted)->messages.isEmpty());
    QFile::remove(frame.AbsolutePath());
}

void TestMovie::frameFailures()
{
    // Missing or unreadable pictures give no frame and a log line, no message.
    const QString before = WaterVars.W1Text;
    QVERIFY(w->MakeCopy(FolderItem(fixture("gone.jpg")), watermarkSetup(), "d1", "d2").isNull());
    QVERIFY(w->MakeCopy(FolderItem(fixture("junk.jpg")), watermarkSetup(), "d1", "d2").isNull());
    QVERIFY(w->MakeCopy(FolderItem(), QString(), QString(), QString()).isNull());
    QCOMPARE(logMessages(w),
        QStringList({ "Picture not found: " + fixture("gone.jpg"),
            "Picture could not be read: " + fixture("junk.jpg") }));
    QCOMPARE(WaterVars.W1Text, before);
    QVERIFY((*scripted)->messages.isEmpty());
    // Movie sizes outside 1 to 8192 pixels take the frame failure path.
    for (const char *bad : { "0", "-800", "9000", "abc" }) {
        w->widthfield->setText(bad);
        QVERIFY(w->MakeCopy(FolderItem(fixture("red.jpg")), QString(), QString(), QString()).isNull());
    }
    QCOMPARE((*scripted)->messages.size(), 4);
    QCOMPARE((*scripted)->messages.last(), QStringLiteral("Error in makecopy"));
    // A temporary folder that has gone is made again under a new name; one that
    // cannot be made gives no frame and one message for the whole run, not one
    // per picture.
    w->widthfield->setText("800");
    (*scripted)->messages.clear();
    const QString first = folderByName((*scripted)->temporaryFolder());
    QVERIFY(QDir(first).removeRecursively());
    const FolderItem made = w->MakeCopy(FolderItem(fixture("red.jpg")), QString(), QString(), QString());
    QVERIFY(!made.isNull());
    QCOMPARE(QFileInfo(made.AbsolutePath()).absolutePath(), (*scripted)->temporaryFolder());
    QVERIFY(folderByName((*scripted)->temporaryFolder()) != first);
    QVERIFY((*scripted)->messages.isEmpty());
    QFile blocker(out->filePath("a file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    (*scripted)->systemTempFolder = out->filePath("a file");
    for (int i = 0; i < 2; ++i)
        QVERIFY(w->MakeCopy(FolderItem(fixture("red.jpg")), QString(), QString(), QString()).isNull());
    QCOMPARE((*scripted)->messages.size(), 1);
    QVERIFY((*scripted)->messages[0].startsWith("The temporary folder"));
    // Nor is a frame cut short by a full disk.
    (*scripted)->messages.clear();
    (*scripted)->systemTempFolder = out->filePath("full");
    QVERIFY(QDir().mkpath((*scripted)->systemTempFolder));
    {
        FileSizeLimit full(256);
        QVERIFY(w->MakeCopy(FolderItem(fixture("red.jpg")), QString(), QString(), QString()).isNull());
    }
    QCOMPARE((*scripted)->messages, QStringList({ "Error in makecopy" }));
    QVERIFY(QDir((*scripted)->temporaryFolder()).isEmpty());
    (*scripted)->systemTempFolder.clear();
}

void TestMovie::unreadableFrames_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("JPEG cut in half") << "cut.jpg";
    QTest::newRow("JPEG without its end marker") << "noend.jpg";
    QTest::newRow("PNG of 256 megapixels") << "huge.png";
    // Read, these would block the frame for good or feed it endlessly.
    for (const testtools::HostileRow &row : testtools::kHostileRows)
        if (row.kind != testtools::Hostile::Oversize)
            QTest::newRow(row.name) << QStringLiteral("hostile:") + row.name;
}

void TestMovie::unreadableFrames()
{
    // No partly grey or gigabyte frame: the picture counts as unreadable.
    QFETCH(QString, file);
    QString path = fixture(file);
    for (const testtools::HostileRow &row : testtools::kHostileRows) {
        if (file == QStringLiteral("hostile:") + row.name) {
            path = out->filePath(QStringLiteral("picture %1.jpg").arg(int(row.kind)));
            QVERIFY(testtools::makeHostileEntry(row.kind, path));
        }
    }
    testtools::FifoWatchdog watchdog(path);
    QVERIFY(w->MakeCopy(FolderItem(path), QString(), QString(), QString()).isNull());
    QVERIFY2(!watchdog.blocked(), "the frame waited on a FIFO");
    QCOMPARE(logMessages(w), QStringList { "Picture could not be read: " + path });
    QVERIFY((*scripted)->messages.isEmpty());
    QVERIFY(leftovers().isEmpty());
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Where a photo is cut off, and what follows it in the file.
enum class Cut { None, InScan, BeforeEnd, AfterThumbnail };
enum class After { Nothing, Movie, Zeros, FFs };

} // namespace

void TestMovie::jpegEnds_data()
{
    QTest::addColumn<QString>("photo"); // the whole photo
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<After>("after");
    QTest::addColumn<bool>("whole");
    QTest::newRow("baseline + movie") << "photo.jpg" << Cut::None << After::Movie << true;
    QTest::newRow("baseline + 100 zero bytes") << "photo.jpg" << Cut::None << After::Zeros << true;
    QTest::newRow("baseline + 1000 bytes 0xFF") << "photo.jpg" << Cut::None << After::FFs << true;
    QTest::newRow("progressive + movie") << "photo-p.jpg" << Cut::None << After::Movie << true;
    QTest::newRow("progressive + 100 zero bytes") << "photo-p.jpg" << Cut::None << After::Zeros << true;
    QTest::newRow("progressive + 1000 bytes 0xFF") << "photo-p.jpg" << Cut::None << After::FFs << true;
    QTest::newRow("baseline, thumbnail + movie") << "photo-thumb.jpg" << Cut::None << After::Movie << true;
    QTest::newRow("progressive, thumbnail + 1000 bytes 0xFF")
        << "photo-p-thumb.jpg" << Cut::None << After::FFs << true;
    QTest::newRow("restart markers + movie") << "photo-r.jpg" << Cut::None << After::Movie << true;
    QTest::newRow("baseline cut in its scan data") << "photo.jpg" << Cut::InScan << After::Nothing << false;
    QTest::newRow("progressive cut in its scan data")
        << "photo-p.jpg" << Cut::InScan << After::Nothing << false;
    QTest::newRow("baseline cut just before its end marker")
        << "photo.jpg" << Cut::BeforeEnd << After::Nothing << false;
    QTest::newRow("progressive cut just before its end marker")
        << "photo-p.jpg" << Cut::BeforeEnd << After::Nothing << false;
    QTest::newRow("cut in its scan data + movie") << "photo.jpg" << Cut::InScan << After::Movie << false;
    QTest::newRow("cut in its scan data + 100 zero bytes")
        << "photo.jpg" << Cut::InScan << After::Zeros << false;
    QTest::newRow("cut in its scan data + 1000 bytes 0xFF")
        << "photo-p.jpg" << Cut::InScan << After::FFs << false;
    QTest::newRow("progressive with thumbnail, cut in its scan data")
        << "photo-p-thumb.jpg" << Cut::InScan << After::Nothing << false;
    QTest::newRow("restart markers, cut in its scan data + 100 zero bytes")
        << "photo-r.jpg" << Cut::InScan << After::Zeros << false;
    QTest::newRow("cut after the thumbnail's end marker")
        << "photo-thumb.jpg" << Cut::AfterThumbnail << After::Nothing << false;
}

// A JPEG whose picture is whole is used whatever the file holds after it; one
// whose picture stops short is left out. The frame and the main window's
// preview say the same, at every size the decoder reduces a JPEG to.
void TestMovie::jpegEnds()
{
    QFETCH(QString, photo);
    QFETCH(Cut, cut);
    QFETCH(After, after);
    QFETCH(bool, whole);
    QByteArray bytes = fileBytes(fixture(photo));
    QVERIFY(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"));
    // Progressive and with restart markers where the name says so.
    QCOMPARE(bytes.contains("\xFF\xC2"), photo.contains("-p"));
    QCOMPARE(bytes.contains("\xFF\xDD") && bytes.contains("\xFF\xD0"), photo.contains("-r"));
    if (cut == Cut::InScan) {
        bytes.truncate(bytes.size() * 6 / 10);
    } else if (cut == Cut::BeforeEnd) {
        bytes.chop(2);
    } else if (cut == Cut::AfterThumbnail) {
        const qsizetype end = bytes.indexOf("\xFF\xD9") + 2; // the thumbnail's, inside APP1
        QVERIFY(end > 2 && end < bytes.size() / 2);
        bytes.truncate(end);
    }
    if (after == After::Movie)
        bytes += fileBytes(fixture("clip.mp4"));
    else if (after == After::Zeros)
        bytes += QByteArray(100, '\0');
    else if (after == After::FFs)
        bytes += QByteArray(1000, '\xFF');
    const QString path = out->filePath("photo with an end.jpg");
    QVERIFY(writeBytes(path, bytes));

    // Frames decoded at full size, at a half and at an eighth.
    for (const int width : { 800, 400, 100 }) {
        w->widthfield->setText(QString::number(width));
        w->heightfield->setText(QString::number(width * 3 / 4));
        w->QueField->clear();
        const FolderItem frame = w->MakeCopy(FolderItem(path), QString(), QString(), QString());
        QCOMPARE(!frame.isNull(), whole);
        if (whole) {
            QVERIFY(logMessages(w).isEmpty());
            const FolderItem plain = w->MakeCopy(FolderItem(fixture(photo)), QString(), QString(), QString());
            QVERIFY(!plain.isNull());
            QCOMPARE(QImage(frame.AbsolutePath()), QImage(plain.AbsolutePath()));
            QFile::remove(frame.AbsolutePath());
            QFile::remove(plain.AbsolutePath());
        } else {
            QCOMPARE(logMessages(w), QStringList { "Picture could not be read: " + path });
        }
    }
    QVERIFY((*scripted)->messages.isEmpty());

    // The preview of its row.
    const int row = w->ImageBox->AddRow(QFileInfo(path).fileName());
    w->ImageBox->SetCellTag(row, 0, QVariant::fromValue(FolderItem(path)));
    w->ImageBox_CellClick(row, 0);
    if (whole) {
        QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
        QVERIFY(w->fImageCanvas->backdrop());
        QCOMPARE(w->fImageHeightWidth->text(), QStringLiteral("800 pixels by 600 pixels"));
    } else {
        QCOMPARE((*scripted)->messages, QStringList { "error in ImageBox.Celcllick" });
        QVERIFY(!w->fImageCanvas->backdrop());
    }
    QVERIFY(leftovers().isEmpty());
}

void TestMovie::frameDesign()
{
    const QString setup = watermarkSetup();
    FolderItem f = w->MakeCopy(FolderItem(fixture("red.jpg")), setup, QString(), "second");
    QVERIFY(!f.isNull());
    QFile::remove(f.AbsolutePath());
    // Text tags are filled for the drawing only; an empty description keeps the setup's line.
    QCOMPARE(WaterVars.W1Text, QStringLiteral("<!--FerrowFileName-->"));
    QCOMPARE(WaterVars.W2Text, QStringLiteral("second"));
    f = w->MakeCopy(FolderItem(fixture("red.jpg")), setup, " ", QString());
    QFile::remove(f.AbsolutePath());
    QCOMPARE(WaterVars.W1Text, QStringLiteral(" "));
    QCOMPARE(WaterVars.W2Text, QStringLiteral(" "));
}

void TestMovie::soundTrack()
{
    // A six-second movie from two small frames.
    w->widthfield->setText("320");
    w->heightfield->setText("240");
    w->ShowDurationText->setText("2.5");
    w->FadeDurtationText->setText("1.0");
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    const QString dest = out->filePath("sound.mov");
    // Rows: a missing file, a file with no sound, three files whose sound cannot
    // be decoded, a 2 s tone, then a 20 s tone cut at the movie's end from its
    // fifth second, a row that is never reached.
    addAudio(fixture("nothing.wav"));
    addAudio(fixture("red.jpg"));
    addAudio(fixture("damaged.mov"));
    addAudio(fixture("slow.wav"));
    addAudio(fixture("fast.wav"));
    addAudio(fixture("tone2.wav"));
    addAudio(fixture("tone20.wav"), "*", "-3");
    addAudio(fixture("tone20.wav"));
    (*scripted)->saveFileAnswers.enqueue(dest);
    w->CreateButton_Action();
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    const QStringList log = logMessages(w);
    const int start = int(log.indexOf("Start to add audio"));
    QVERIFY(start > 0);
    QCOMPARE(log.mid(start, 7),
        QStringList({ "Start to add audio", "Audio file not found: " + fixture("nothing.wav"),
            "Audio file has no sound: " + fixture("red.jpg"),
            "Audio file could not be read: " + fixture("damaged.mov"),
            "Audio file could not be read: " + fixture("slow.wav"),
            "Audio file could not be read: " + fixture("fast.wav"), "End video" }));
    const media::kit::MoviePtr movie = media::kit::OpenAsMovie(dest);
    QVERIFY(movie);
    QCOMPARE(movie->Duration(), 6.0);
    const testtools::ToolResult probe = run("ffprobe",
        { "-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name,duration", "-of", "json",
            dest });
    const QJsonArray streams = QJsonDocument::fromJson(probe.out).object()["streams"].toArray();
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams[0].toObject()["codec_name"].toString(), QStringLiteral("aac"));
    QVERIFY(std::abs(streams[0].toObject()["duration"].toString().toDouble() - 6.0) < 0.1);
    QVERIFY(leftovers().isEmpty());
}

// A sound file cut short inside a sample (an interrupted copy), before the run,
// while the frames are made, or once its row is laid under the movie: the movie is
// made, with the sound as far as the file holds it.
void TestMovie::cutSoundFile_data()
{
    QTest::addColumn<QString>("cutAt"); // the log line at which the file is cut; empty: before the run
    QTest::newRow("before the run") << QString();
    QTest::newRow("while the frames are made") << "Start to add images";
    QTest::newRow("once laid under the movie") << "Started flatten";
}

void TestMovie::cutSoundFile()
{
    QFETCH(QString, cutAt);
    w->widthfield->setText("320");
    w->heightfield->setText("240");
    w->ShowDurationText->setText("2.0");
    addPicture(fixture("small.png"));
    const QString sound = out->filePath("cut.wav");
    QVERIFY(QFile::copy(fixture("tone2-24bit.wav"), sound));
    const qint64 cut = 30001; // 0.11 s of sound and a part of the next sample
    bool isCut = false;
    auto cutNow = [&] { isCut = QFile::resize(sound, cut); };
    if (cutAt.isEmpty())
        cutNow();
    else
        connect(w->QueField, &QPlainTextEdit::textChanged, w, [&] {
            if (!isCut && logMessages(w).endsWith(cutAt))
                cutNow();
        });
    addAudio(sound);
    const QString dest = out->filePath("cut.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    w->CreateButton_Action();
    QVERIFY(isCut);
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QCOMPARE(logMessages(w),
        QStringList({ "Started", "Start to add images", "End images", "Start to add audio", "End video",
            "Started flatten", "Finished flatten ", "started Cleanup", "Finished Cleanup", "finished" }));
    const QMap<QString, QString> probe = testtools::probeStreams(dest);
    QCOMPARE(probe.value("audio.codec"), QStringLiteral("aac"));
    QVERIFY2(std::abs(probe.value("duration").toDouble() - 2.0) < 0.05, qPrintable(probe.value("duration")));
    QVERIFY(leftovers().isEmpty());
}

// A picture row and an audio row that point at a FIFO or a device are left out
// as unreadable files are, and the movie is made of the rest.
void TestMovie::rowsThatAreNoFilesAreLeftOut()
{
    w->widthfield->setText("320");
    w->heightfield->setText("240");
    const QString fifo = out->filePath("fifo.jpg"), device = out->filePath("zero.jpg");
    const QString audioFifo = out->filePath("fifo.wav"), audioDevice = out->filePath("zero.wav");
    QVERIFY(testtools::makeHostileEntry(testtools::Hostile::Fifo, fifo));
    QVERIFY(testtools::makeHostileEntry(testtools::Hostile::Device, device));
    QVERIFY(testtools::makeHostileEntry(testtools::Hostile::Fifo, audioFifo));
    QVERIFY(testtools::makeHostileEntry(testtools::Hostile::Device, audioDevice));
    addPicture(fixture("red.jpg"));
    addPicture(fifo);
    addPicture(device);
    addPicture(fixture("small.png"));
    addAudio(audioFifo);
    addAudio(audioDevice);
    addAudio(fixture("tone2.wav"));
    const QString dest = out->filePath("rest.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    testtools::FifoWatchdog pictureWatchdog(fifo), audioWatchdog(audioFifo);
    w->CreateButton_Action();
    QVERIFY2(!pictureWatchdog.blocked() && !audioWatchdog.blocked(), "the run waited on a FIFO");
    const QStringList log = logMessages(w);
    for (const QString &line : { "Picture could not be read: " + fifo, "Picture could not be read: " + device,
             "Audio file could not be read: " + audioFifo, "Audio file could not be read: " + audioDevice })
        QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
    const media::kit::MoviePtr movie = media::kit::OpenAsMovie(dest);
    QVERIFY(movie);
    QVERIFY(leftovers().isEmpty());
}

// Rows whose setup names a watermark or frame picture that is missing or
// damaged: the movie is made without it, and the log names the picture once
// for the run, however many rows name it.
void TestMovie::undrawnDesignPicturesAreLoggedOnce_data()
{
    QTest::addColumn<bool>("frame"); // the frame picture, else the watermark picture
    QTest::addColumn<bool>("damaged"); // the file is there, cut short; else it is missing
    QTest::addColumn<QString>("line"); // the log line, before the path
    QTest::newRow("missing watermark picture") << false << false << "Watermark picture not found: ";
    QTest::newRow("damaged watermark picture") << false << true << "Watermark picture could not be read: ";
    QTest::newRow("missing frame picture") << true << false << "Frame picture not found: ";
    QTest::newRow("damaged frame picture") << true << true << "Frame picture could not be read: ";
}

void TestMovie::undrawnDesignPicturesAreLoggedOnce()
{
    QFETCH(bool, frame);
    QFETCH(bool, damaged);
    QFETCH(QString, line);
    const QString picture = out->filePath("logo.png");
    if (damaged) {
        QVERIFY(run("convert", { "-size", "200x100", "-seed", "3", "plasma:", picture }).ok());
        QVERIFY(QFile::resize(picture, QFileInfo(picture).size() / 2));
    }
    // The run leaves its last row's design behind; the tests after this one
    // start from the design before it.
    const WaterVarsModule water = WaterVars;
    const FrameVarsModule frameDesign = FrameVars;
    const auto restore = qScopeGuard([&] {
        WaterVars = water;
        FrameVars = frameDesign;
    });
    if (frame) {
        WaterVars.ShowFrame = true;
        FrameVars.Frame_Type = 1;
        FrameVars.Single_image_frame_path = FolderItem(picture);
    } else {
        WaterVars.WiPath = picture;
    }
    const QString setup = WaterVars.CreateSaveSettingXML();
    WaterVars = water;
    FrameVars = frameDesign;
    w->widthfield->setText("320");
    w->heightfield->setText("240");
    w->ShowDurationText->setText("1.0");
    w->FadeDurtationText->setText("0.5");
    for (const char *name : { "red.jpg", "small.png", "green320.jpg" })
        addPicture(fixture(name), setup);
    const QString dest = out->filePath("undrawn.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    w->CreateButton_Action();
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QCOMPARE(picturesIn(dest, 1.0, 0.5), 3);
    const QStringList log = logMessages(w);
    QCOMPARE(log.filter(picture), QStringList { line + picture });
    const qsizetype at = log.indexOf(line + picture);
    QVERIFY2(at > log.indexOf("Start to add images") && at < log.indexOf("End images"),
        qPrintable(log.join('\n')));
    QVERIFY(leftovers().isEmpty());
}

void TestMovie::emptyList()
{
    w->CreateButton_Action();
    QCOMPARE(logMessages(w), QStringList { "No images loaded" });
    QVERIFY((*scripted)->dialogTitles.isEmpty());
    QVERIFY(w->bar->isHidden());
}

void TestMovie::cancelledSave()
{
    addPicture(fixture("red.jpg"));
    w->CreateButton_Action();
    QCOMPARE(logMessages(w), QStringList({ "Started", "Cancelled", "finished" }));
    QVERIFY(leftovers().isEmpty());
    QVERIFY(w->bar->isHidden());
    QVERIFY(w->ChasingArrows1->isHidden());
    QCOMPARE(w->LogPreviewPagePanel1->Value(), 2);
    QVERIFY(w->CreateButton->isEnabled());
}

void TestMovie::refusedSizes_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString sides = QStringLiteral("width and height must each be 1 to 8192 pixels.");
    QTest::newRow("8193 x 600") << "8193" << "600" << "The movie size 8193 x 600 cannot be made: " + sides;
    QTest::newRow("0 x 0") << "0" << "0" << "The movie size 0 x 0 cannot be made: " + sides;
    QTest::newRow("-800 x 600") << "-800" << "600" << "The movie size -800 x 600 cannot be made: " + sides;
    QTest::newRow("abc x 600") << "abc" << "600" << "The movie size 0 x 600 cannot be made: " + sides;
    QTest::newRow("8192 x 8192") << "8192" << "8192"
                                 << "The movie size 8192 x 8192 cannot be made: a movie may have at most 139,264 "
                                    "blocks of 16 x 16 pixels (such as 8192 x 4352 or 4352 x 8192); this size "
                                    "has 262,144.";
}

void TestMovie::refusedSizes()
{
    // A size no H.264 stream carries is refused once, before the destination is
    // asked for and before any frame is made.
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    w->widthfield->setText(width);
    w->heightfield->setText(height);
    (*scripted)->saveFileAnswers.enqueue(out->filePath("refused.mov"));
    w->CreateButton_Action();
    QCOMPARE((*scripted)->messages, QStringList { message });
    QCOMPARE(logMessages(w), QStringList { message });
    QVERIFY((*scripted)->dialogTitles.isEmpty());
    QVERIFY(leftovers().isEmpty());
    QVERIFY(QDir(out->path()).isEmpty());
    QVERIFY(!w->movieRunning() && w->CreateButton->isEnabled());
}

void TestMovie::endToEnd()
{
    const QString setup = watermarkSetup();
    addPicture(fixture("red.jpg"), setup);
    addPicture(fixture("side.jpg"));
    addPicture(fixture("small.png"));
    addAudio(fixture("tone20.wav"));
    const QString dest = out->filePath("my Trelvane.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);

    // While the movie is made, nothing that changes the rows, the options or the
    // design can be used, and Create does not start a second run.
    testtools::WatchingServices watch;
    bool checked = false;
    watch.duringRun = [&] {
        QVERIFY(w->movieRunning());
        QVERIFY(!w->CreateButton->isEnabled() && !w->NewButton->isEnabled() && !w->LoadButton->isEnabled()
            && !w->SaveButton->isEnabled() && !w->MainBevel1->isEnabled() && !w->ImageBlankButton->isEnabled()
            && !w->ImgFolderButton->isEnabled() && !w->BackGroundButtonButton->isEnabled()
            && !w->EffectPopup->isEnabled() && !w->acceptDrops());
        const int lines = int(logMessages(w).size());
        w->CreateButton_Action();
        QCOMPARE(int(logMessages(w).size()), lines);
        checked = true;
    };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    QVERIFY(checked);
    // The assembler worked aside, not on the window's thread.
    QVERIFY(watch.runThread && watch.runThread != QThread::currentThread());
    QVERIFY(!w->movieRunning() && w->CreateButton->isEnabled() && w->acceptDrops()
        && w->EffectPopup->isEnabled());

    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QCOMPARE(logMessages(w),
        QStringList({ "Started", "Start to add images", "End images", "Start to add audio", "End video",
            "Started flatten", "Finished flatten ", "started Cleanup", "Finished Cleanup", "finished" }));
    QVERIFY(leftovers().isEmpty());
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList { "my Trelvane.mov" });
    QCOMPARE((*scripted)->openedFolders, QStringList { out->path() });
    QVERIFY(w->bar->isHidden());

    // An H.264 and AAC movie of 17 seconds: 3 x 5 s of pictures and 2 x 1 s of transitions.
    const testtools::ToolResult probe = run("ffprobe",
        { "-v", "error", "-show_entries", "stream=codec_type,codec_name,duration:format=duration", "-of",
            "json", dest });
    const QJsonObject info = QJsonDocument::fromJson(probe.out).object();
    QMap<QString, QString> codecs;
    for (const QJsonValue &s : info["streams"].toArray())
        codecs[s.toObject()["codec_type"].toString()] = s.toObject()["codec_name"].toString();
    QCOMPARE(codecs.value("video"), QStringLiteral("h264"));
    QCOMPARE(codecs.value("audio"), QStringLiteral("aac"));
    QVERIFY2(std::abs(info["format"].toObject()["duration"].toString().toDouble() - 17.0) < 0.05,
        probe.out.constData());
    const media::kit::MoviePtr movie = media::kit::OpenAsMovie(dest);
    QVERIFY(movie);
    QCOMPARE(movie->model().duration() * 600 / movie->model().timeScale, 10200);

    auto frameAt = [&](const char *seconds) {
        const QString png = out->filePath(QStringLiteral("at%1.png").arg(seconds));
        run("ffmpeg", { "-v", "error", "-y", "-i", dest, "-ss", seconds, "-frames:v", "1", png });
        QImage img(png);
        QFile::remove(png);
        return img;
    };
    // Picture 1 with its watermark text: white letters on the red picture.
    const QImage first = frameAt("2.5");
    QCOMPARE(first.size(), QSize(800, 600));
    QVERIFY(near(pixel(first, 20, 20), 200, 0, 0));
    int white = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            white += near(pixel(first, x, y), 255, 255, 255, 30) ? 1 : 0;
    QVERIFY2(white > 500, qPrintable(QString::number(white)));
    // Picture 2 upright: blue above, green below, black bars beside it.
    const QImage second = frameAt("8.0");
    QVERIFY(near(pixel(second, 400, 100), 0, 0, 200));
    QVERIFY(near(pixel(second, 400, 500), 0, 200, 0));
    QVERIFY(near(pixel(second, 40, 300), 0, 0, 0));
    // Picture 3 enlarged to the whole frame (its watermark, the previous row's, in the
    // middle). A still is one frame lasting its whole time: take it where it starts.
    const QImage third = frameAt("12.0");
    QVERIFY(near(pixel(third, 30, 30), 220, 220, 0));
    QVERIFY(near(pixel(third, 770, 570), 220, 220, 0));
    // The middle of each transition is a blend of its two pictures.
    const QColor mid1 = pixel(frameAt("5.5"), 40, 300); // red -> black bar
    QVERIFY2(mid1.red() > 50 && mid1.red() < 150, qPrintable(mid1.name()));
    const QColor mid2 = pixel(frameAt("11.5"), 400, 500); // green -> yellow
    QVERIFY2(mid2.red() > 50 && mid2.red() < 170 && mid2.green() > 150, qPrintable(mid2.name()));
    // The sound is there, and audible.
    const testtools::ToolResult volume = run(
        "ffmpeg", { "-v", "info", "-i", dest, "-map", "0:a", "-af", "volumedetect", "-f", "null", "-" });
    const QString report = QString::fromUtf8(volume.err);
    const QRegularExpressionMatch m = QRegularExpression("mean_volume: (-?[0-9.]+) dB").match(report);
    QVERIFY2(m.hasMatch() && m.captured(1).toDouble() > -30, qPrintable(report.right(300)));
}

void TestMovie::failingFlattenKeepsDestination()
{
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    const QString dest = out->filePath("existing.mov");
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the movie made last week");
    old.close();
    (*scripted)->saveFileAnswers.enqueue(dest);
    testtools::WatchingServices watch;
    watch.failFlatten = true;
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    QCOMPARE((*scripted)->messages, QStringList { "Failed to flatten movie." });
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the movie made last week"));
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList { "existing.mov" });
    QVERIFY(leftovers().isEmpty());
    QVERIFY((*scripted)->openedFolders.isEmpty());
    QVERIFY(w->bar->isHidden());
}

void TestMovie::longDestinationNames_data()
{
    // Names are limited to 255 bytes: the movie is written under every name that
    // fits, however little room is left for anything added to it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("255 ASCII bytes") << QString(251, QLatin1Char('m')) + ".mov" << true;
    QTest::newRow("85 CJK characters, 255 bytes") << QString(85, QChar(0x6620)) << true;
    QTest::newRow("over an existing movie, 255 bytes") << QString(251, QLatin1Char('e')) + ".mov" << true;
    QTest::newRow("256 bytes: too long") << QString(252, QLatin1Char('x')) + ".mov" << false;
}

void TestMovie::longDestinationNames()
{
    QFETCH(QString, name);
    QFETCH(bool, made);
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    addAudio(fixture("tone2.wav"));
    const QString dest = out->filePath(name);
    if (QTest::currentDataTag() == QByteArrayLiteral("over an existing movie, 255 bytes")) {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the movie made last week") > 0);
    }
    (*scripted)->saveFileAnswers.enqueue(dest);
    // The files beside the destination while the movie is written.
    QStringList beside;
    testtools::WatchingServices watch;
    watch.flattenAsks = [&](const std::function<bool()> &runSays) {
        if (beside.isEmpty())
            beside = QDir(out->path()).entryList(QDir::Files | QDir::Hidden);
        return runSays();
    };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);

    beside.removeAll(name);
    QCOMPARE(beside.size(), 1);
    QVERIFY2(beside[0].startsWith('.') && beside[0].endsWith(".part") && beside[0].toUtf8().size() <= 100,
        qPrintable(beside[0]));
    QVERIFY(leftovers().isEmpty());
    if (!made) {
        // The file system refuses the name: the user learns where the movie
        // could not go, and nothing is left beside it.
        QCOMPARE((*scripted)->messages,
            QStringList { QStringLiteral("Could not write the movie to ") + dest + QStringLiteral(".") });
        QVERIFY(QDir(out->path()).isEmpty());
        QVERIFY((*scripted)->openedFolders.isEmpty());
        return;
    }
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
    // The whole movie: two pictures of 5 s and a transition of 1 s, with its sound.
    const QMap<QString, QString> probe = testtools::probeStreams(dest);
    QCOMPARE(probe.value("video.codec"), QStringLiteral("h264"));
    QCOMPARE(probe.value("audio.codec"), QStringLiteral("aac"));
    QVERIFY2(std::abs(probe.value("duration").toDouble() - 11.0) < 0.05, qPrintable(probe.value("duration")));
    QCOMPARE((*scripted)->openedFolders, QStringList { out->path() });
}

void TestMovie::unwritableSoundTrackMakesNoMovie()
{
    // The disk fills up once the movie is assembled: writing the sound track
    // into it fails. No movie without its sound is made or reported.
    addPicture(fixture("red.jpg"));
    addAudio(fixture("tone2.wav"));
    const QString dest = out->filePath("full.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    std::unique_ptr<FileSizeLimit> full;
    testtools::WatchingServices watch;
    watch.afterRun = [&] { full = std::make_unique<FileSizeLimit>(256); };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    full.reset();
    QCOMPARE((*scripted)->messages, QStringList { "Error in addaudio" });
    QVERIFY(logMessages(w).contains("Sound track could not be added: no movie made"));
    QVERIFY(!QFileInfo::exists(dest));
    QVERIFY(QDir(out->path()).isEmpty());
    QVERIFY(leftovers().isEmpty());
    QVERIFY((*scripted)->openedFolders.isEmpty());
}

void TestMovie::closingStopsTheRun_data()
{
    // The step of the run at which the main window is closed.
    QTest::addColumn<QString>("step");
    QTest::newRow("assembly") << "assembly";
    QTest::newRow("sound track") << "sound track";
    QTest::newRow("flatten") << "flatten";
}

void TestMovie::closingStopsTheRun()
{
    // Close stops the run at the step it is in: the window stays until the run
    // has cleaned up, no movie or part of one is left, an existing movie at the
    // destination is kept, and then the window closes.
    QFETCH(QString, step);
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    addPicture(fixture("tall.jpg"));
    if (step == "sound track") {
        w->ShowDurationText->setText("60"); // room under the pictures for many sound rows
        for (int i = 0; i < 100; ++i)
            addAudio(fixture("tone2.wav"));
    } else {
        addAudio(fixture("tone20.wav"));
    }
    const QString dest = out->filePath("existing.mov");
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the movie made last week");
    old.close();
    (*scripted)->saveFileAnswers.enqueue(dest);

    bool closed = false;
    auto closeWindow = [&] {
        closed = true;
        QVERIFY(!w->close()); // the window stays until the run has cleaned up
        QVERIFY(w->isVisible());
    };
    testtools::WatchingServices watch;
    if (step == "assembly")
        watch.duringRun = closeWindow;
    if (step == "sound track")
        connect(w->QueField, &QPlainTextEdit::textChanged, w, [&] {
            if (!closed && logMessages(w).endsWith("Start to add audio"))
                closeWindow();
        });
    if (step == "flatten") {
        // At the first frame the flatten asks about, the window is closed; the
        // flatten goes on only once the run has heard of it.
        watch.flattenAsks = [&](const std::function<bool()> &runSays) {
            if (!closed) {
                QMetaObject::invokeMethod(qApp, closeWindow, Qt::BlockingQueuedConnection);
                QDeadlineTimer patience(30000);
                while (!runSays() && !patience.hasExpired())
                    QThread::msleep(1);
            }
            return runSays();
        };
    }
    MovieServices::install(&watch);
    QPointer<MainWin2> window = w;
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    QVERIFY(closed);
    const QStringList log = logMessages(w);
    QVERIFY2(log.contains("Cancelled"), qPrintable(log.join('|')));
    QCOMPARE(log.last(), QStringLiteral("finished"));
    if (step == "sound track")
        QVERIFY2(!log.contains("End video"), qPrintable(log.join('|'))); // stopped at its next row
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the movie made last week"));
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList { "existing.mov" });
    QVERIFY(leftovers().isEmpty());
    QVERIFY((*scripted)->openedFolders.isEmpty());
    QTRY_VERIFY(window.isNull());
}

void TestMovie::unwritableFramesAreNamed_data()
{
    // Pictures whose frames are too large for what the temporary folder still
    // takes (n: noise, hundreds of KB as a JPEG), beside ones that fit (r: one
    // colour, a few KB).
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QString>("lastWord");
    QTest::newRow("three of four lost") << "nrnn"
                                        << "Frames could not be written: movie made without 3 pictures";
    QTest::newRow("all lost") << "nn"
                              << "Frames could not be written: no movie made";
}

void TestMovie::unwritableFramesAreNamed()
{
    QFETCH(QString, kinds);
    QFETCH(QString, lastWord);
    QStringList named;
    for (int r = 0; r < kinds.size(); ++r) {
        QString path = fixture("red.jpg");
        if (kinds[r] == 'n') {
            path = fixture(QStringLiteral("noise%1.jpg").arg(r));
            QFile::remove(path);
            QVERIFY(QFile::copy(fixture("noise.jpg"), path));
            named << "Frame could not be written: " + path;
        }
        addPicture(path);
    }
    const QString dest = out->filePath("full.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    // The disk holds 64 KB more while the frames are made; then room comes back.
    auto full = std::make_unique<FileSizeLimit>(64 * 1024);
    testtools::WatchingServices watch;
    watch.duringRun = [&] { full.reset(); };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    full.reset();

    const QStringList log = logMessages(w);
    QCOMPARE(log.filter("Frame could not be written: "), named);
    const bool made = kinds.contains('r');
    QStringList ending { lastWord, "Finished flatten ", "started Cleanup", "Finished Cleanup", "finished" };
    QCOMPARE(log.mid(log.size() - ending.size()), ending);
    QStringList messages = QStringList(int(named.size()), QStringLiteral("Error in makecopy"));
    if (!made)
        messages << "Error: -43"; // the assembler had no frame
    QCOMPARE((*scripted)->messages, messages);
    QCOMPARE(QFileInfo::exists(dest), made);
    QCOMPARE((*scripted)->openedFolders.size(), made ? 1 : 0);
    QVERIFY(leftovers().isEmpty());
}

void TestMovie::linkInPlaceOfTheTemporaryFolder()
{
    // While the frames are made, a cleaner removes the run's temporary folder
    // and a link to a folder of the user takes its name. Nothing is written
    // into that folder or deleted from it, by the run or at exit; the frames
    // lost with the removed folder are counted, and the movie lacks just those.
    QTemporaryDir user;
    QVERIFY(QDir(user.path()).mkpath("sub"));
    for (const QString &name : { QStringLiteral("precious.txt"), QStringLiteral("sub/precious.txt") }) {
        QFile f(user.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
    }
    auto userFiles = [&] {
        QStringList all;
        QDirIterator it(user.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            all << QDir(user.path()).relativeFilePath(it.next());
        all.sort();
        return all;
    };
    const QStringList before = userFiles();
    QCOMPARE(before, QStringList({ "precious.txt", "sub", "sub/precious.txt" }));
    // More rows than the run prepares ahead, so that rows are still to be
    // started when the folder is taken.
    w->widthfield->setText("160");
    w->heightfield->setText("120");
    w->ShowDurationText->setText("0.5");
    w->FadeDurtationText->setText("0.1");
    const int rows = 4 * QThread::idealThreadCount() + 8;
    for (int r = 0; r < rows; ++r)
        addPicture(fixture("small.png"));
    const QString dest = out->filePath("taken.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    const QString folder = folderByName((*scripted)->temporaryFolder());
    bool taken = false;
    connect(w->bar, &QProgressBar::valueChanged, w, [&] {
        if (taken || w->bar->Value() != 2 || !logMessages(w).contains("Start to add images"))
            return;
        taken = true;
        // Frames still being written can land in the folder while it is removed:
        // remove it again until it is gone.
        bool removed = false;
        for (int attempt = 0; attempt < 100 && !removed; ++attempt)
            removed = QDir(folder).removeRecursively();
        QVERIFY(removed);
        QVERIFY(QFile::link(user.path(), folder));
    });
    QStringList whileAssembling;
    testtools::WatchingServices watch;
    watch.duringRun = [&] { whileAssembling = userFiles(); };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    QVERIFY(taken);
    QCOMPARE(whileAssembling, before);
    QCOMPARE(userFiles(), before);
    const QStringList log = logMessages(w);
    const QRegularExpressionMatch without
        = QRegularExpression("^Frames could not be written: movie made without ([0-9]+) pictures?$",
            QRegularExpression::MultilineOption)
              .match(log.join('\n'));
    QVERIFY2(without.hasMatch() && QFileInfo::exists(dest), qPrintable(log.join('|')));
    QCOMPARE(picturesIn(dest, 0.5, 0.1), rows - without.captured(1).toInt());
    QVERIFY(movieShows(dest, 220, 220, 0));
    QCOMPARE(log.last(), QStringLiteral("finished"));
    QVERIFY(QFileInfo(folder).isSymLink());
    QVERIFY(folderByName((*scripted)->temporaryFolder()) != folder);
    QVERIFY(leftovers().isEmpty());
    // The program's exit.
    delete MainWin2::existing();
    w = nullptr;
    scripted.reset();
    QCOMPARE(userFiles(), before);
}

void TestMovie::disturbedTemporaryFolder_data()
{
    // What happens to the run's temporary folder by its name, and when: after
    // the third frame came out, or when the assembly starts. "moved" takes it
    // aside, "deleted" removes it with its files, "linked" takes it aside and
    // puts a link to a folder of the user in its place, that folder holding
    // pictures of another colour under the names of the run's files.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("when");
    for (const char *when : { "frames", "assembly", "flatten" }) {
        const QString at = QString(when) == "frames" ? QStringLiteral("after 3 frames")
                                                     : QStringLiteral("when the %1 starts").arg(when);
        QTest::addRow("moved aside %s", qPrintable(at)) << "moved" << when;
        QTest::addRow("deleted %s", qPrintable(at)) << "deleted" << when;
        QTest::addRow("replaced by a link %s", qPrintable(at)) << "linked" << when;
    }
}

void TestMovie::disturbedTemporaryFolder()
{
    // The run reaches its files through the folder it made and holds open,
    // never through its name: a folder moved aside or a link put in its place
    // changes nothing in the movie, and nothing is read from, written into or
    // deleted from the link's target. Frames that are really gone are counted:
    // the count the log gives is the number of pictures missing from the movie,
    // or no movie is made and a message says so.
    QFETCH(QString, what);
    QFETCH(QString, when);
    // More rows than the run prepares ahead (two per worker), so that rows are
    // still to be started when the folder goes after the third.
    const int rows = 2 * QThread::idealThreadCount() + 10;
    const double show = 0.5, fade = 0.1;
    w->widthfield->setText("160");
    w->heightfield->setText("120");
    w->ShowDurationText->setText("0.5");
    w->FadeDurtationText->setText("0.1");
    for (int r = 0; r < rows; ++r)
        addPicture(fixture("green320.jpg"));
    const QString dest = out->filePath("disturbed.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);

    QTemporaryDir user;
    QVERIFY(QDir(user.path()).mkpath("sub"));
    QVERIFY(QFile::copy(fixture("magenta.jpg"), user.filePath("sub/precious.jpg")));
    const QString folder = folderByName((*scripted)->temporaryFolder());
    QVERIFY(!folder.isEmpty());
    const QString aside = folder + "-aside";
    QStringList userBefore;
    bool disturbed = false;
    int framesRemoved = -1; // whole frames that went with a deleted folder
    auto disturb = [&] {
        disturbed = true;
        if (what == "deleted") {
            // Frames still being written can land in the folder while it is
            // removed: removed again until it is gone.
            framesRemoved = testtools::RemoveLikeACleaner(folder, QStringLiteral("tvframe"));
            QVERIFY(framesRemoved >= 0);
            return;
        }
        const QStringList frames = QDir(folder).entryList(QDir::Files);
        QVERIFY(QDir().rename(folder, aside));
        if (what == "linked") {
            for (const QString &name : frames)
                QVERIFY(QFile::copy(fixture("magenta.jpg"), user.filePath(name)));
            QVERIFY(QFile::link(user.path(), folder));
        }
        userBefore = testtools::fileTree(user.path());
    };
    testtools::WatchingServices watch;
    if (when == "frames")
        connect(w->bar, &QProgressBar::valueChanged, w, [&] {
            if (!disturbed && w->bar->Value() == 3 && logMessages(w).contains("Start to add images"))
                disturb();
        });
    if (when == "assembly")
        watch.duringRun = disturb;
    if (when == "flatten")
        // At the first frame the flatten asks about, the first pictures are read.
        watch.flattenAsks = [&](const std::function<bool()> &runSays) {
            if (!disturbed)
                QMetaObject::invokeMethod(qApp, disturb, Qt::BlockingQueuedConnection);
            return runSays();
        };
    QStringList userWhileAssembling;
    watch.afterRun = [&] { userWhileAssembling = testtools::fileTree(user.path()); };
    MovieServices::install(&watch);
    w->CreateButton_Action();
    MovieServices::install(nullptr);
    QVERIFY(disturbed);

    const QStringList log = logMessages(w);
    const QStringList messages = (*scripted)->messages;
    const QString said = log.join('|') + " || " + messages.join('|');
    QCOMPARE(log.last(), QStringLiteral("finished"));
    const QRegularExpressionMatch without
        = QRegularExpression("movie made without ([0-9]+) pictures?$", QRegularExpression::MultilineOption)
              .match(log.join('\n'));
    const int reported = without.hasMatch() ? without.captured(1).toInt() : 0;
    if (what != "deleted") {
        // Nothing was lost: the whole movie, made of the run's own frames.
        QVERIFY2(QFileInfo::exists(dest), qPrintable(said));
        QCOMPARE(picturesIn(dest, show, fade), rows);
        QVERIFY2(messages.isEmpty() && reported == 0, qPrintable(said));
        QVERIFY(movieShows(dest, 0, 160, 0));
        QVERIFY(!movieShows(dest, 255, 0, 255));
    } else if (when == "frames") {
        // The frames made before the folder went are gone: the movie lacks
        // them, and the log counts every picture it lacks, one line each. The
        // frames still on their way went into the new folder, without a message.
        QVERIFY2(QFileInfo::exists(dest), qPrintable(said));
        QVERIFY2(reported >= 3, qPrintable(said));
        QCOMPARE(reported, framesRemoved);
        QVERIFY2(messages.isEmpty(), qPrintable(said));
        QVERIFY2(log.filter("Frame could not be written: ").isEmpty(), qPrintable(said));
        QCOMPARE(picturesIn(dest, show, fade), rows - reported);
        QCOMPARE(int(log.filter(QRegularExpression("^Frame .*: "
                                    + QRegularExpression::escape(fixture("green320.jpg")) + "$"))
                         .size()),
            reported);
    } else {
        // Every frame went with the folder once the assembler or the flatten had
        // them: no movie, and a message.
        QVERIFY2(!QFileInfo::exists(dest), qPrintable(said));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(QRegularExpression(when == "assembly" ? "^Error: -?[0-9]+$" : "^Failed to flatten movie.$")
                     .match(messages[0])
                     .hasMatch(),
            qPrintable(said));
    }
    if (what == "linked") {
        QVERIFY(QFileInfo(folder).isSymLink());
        if (when != "flatten")
            QCOMPARE(userWhileAssembling, userBefore);
        QCOMPARE(testtools::fileTree(user.path()), userBefore);
    }
    // The run's files are gone, wherever the folder went; the destination's
    // folder holds the movie alone.
    QVERIFY(leftovers().isEmpty());
    if (what != "deleted")
        QCOMPARE(QDir(aside).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden),
        QFileInfo::exists(dest) ? QStringList { "disturbed.mov" } : QStringList());
    // The program's exit.
    delete MainWin2::existing();
    w = nullptr;
    scripted.reset();
    if (what == "linked")
        QCOMPARE(testtools::fileTree(user.path()), userBefore);
    QDir(aside).removeRecursively();
    QFile::remove(folder);
}

void TestMovie::unusableTemporaryFolderToldOncePerRun_data()
{
    // The system's temporary folder, as the run's folder is to be made in it.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder that does not exist") << "missing";
    QTest::newRow("a folder that cannot be written to") << "read-only";
    QTest::newRow("a file in the folder's place") << "file";
}

void TestMovie::unusableTemporaryFolderToldOncePerRun()
{
    // Each run tells once that the folder cannot be used, naming it, and makes
    // no movie; a second run tells it again, once.
    QFETCH(QString, kind);
    QString folder = out->filePath("missing/dir");
    if (kind == "read-only")
        folder = QStringLiteral("/proc"); // not even root writes there
    if (kind == "file") {
        folder = out->filePath("a file");
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    (*scripted)->systemTempFolder = folder;
    addPicture(fixture("red.jpg"));
    addPicture(fixture("small.png"));
    const QString told = QStringLiteral("The temporary folder \"%1\" cannot be created or written to, so no "
                                        "temporary files can be made there. Check the folder and its disk.")
                             .arg(folder);
    for (int run = 1; run <= 2; ++run) {
        (*scripted)->messages.clear();
        (*scripted)->saveFileAnswers.enqueue(out->filePath("unmade.mov"));
        w->CreateButton_Action();
        QCOMPARE((*scripted)->messages, QStringList { told });
        QCOMPARE(logMessages(w).last(), QStringLiteral("finished"));
        QVERIFY(!QFileInfo::exists(out->filePath("unmade.mov")));
    }
    (*scripted)->systemTempFolder.clear();
}

void TestMovie::runFailures()
{
    // No effect code for the chosen transition, then a row whose tag is no file:
    // each ends the run with its message, hides the bar and leaves nothing behind.
    addPicture(fixture("red.jpg"));
    w->LocalEffects.clear();
    (*scripted)->saveFileAnswers.enqueue(out->filePath("a.mov"));
    w->CreateButton_Action();
    QCOMPARE((*scripted)->messages, QStringList { "Error in main run" });
    QCOMPARE(logMessages(w), QStringList({ "Started", "finished" }));
    QVERIFY(w->bar->isHidden() && w->CreateButton->isEnabled());

    w->Event_Open();
    w->Timer1->stop();
    w->ImageBox->SetCellTag(0, 0, QStringLiteral("not a file"));
    (*scripted)->saveFileAnswers.enqueue(out->filePath("a.mov"));
    w->CreateButton_Action();
    QCOMPARE((*scripted)->messages, QStringList({ "Error in main run", "Error in main run" }));
    QVERIFY(w->bar->isHidden());
    QVERIFY(leftovers().isEmpty());
    QVERIFY(QDir(out->path()).isEmpty());
}

// Photos kept in Adobe RGB, by their profile or by a camera's EXIF mark, show
// their own colours in the movie and in the picture preview, beside an sRGB
// photo that keeps its own. The movie's frames are decoded by ffmpeg by the
// colour tags the movie carries.
void TestMovie::photosInAdobeRgb()
{
    using testtools::ColourStore;
    const QColor green(60, 200, 60);
    const QList<QPair<QString, ColourStore>> photos { { "adobe-profile.jpg", ColourStore::AdobeRgbProfile },
        { "adobe-profile.png", ColourStore::AdobeRgbProfile },
        { "adobe-exif.jpg", ColourStore::AdobeRgbExif }, { "srgb.jpg", ColourStore::Untagged } };
    for (const auto &[name, store] : photos) {
        QVERIFY(testtools::writeColourPicture(fixture(name), green, store, QSize(320, 240)));
        addPicture(fixture(name));
    }
    // The preview of the row the user clicks.
    const QPoint row0 = w->ImageBox->visualItemRect(w->ImageBox->item(0, 0)).center();
    QTest::mouseClick(w->ImageBox->viewport(), Qt::LeftButton, {}, row0);
    QVERIFY(w->fImageCanvas->backdrop());
    const QColor previewed = w->fImageCanvas->backdrop()->image.pixelColor(75, 75);
    QVERIFY2(testtools::colourNear(previewed, green, 5), qPrintable(previewed.name()));

    w->widthfield->setText("320");
    w->heightfield->setText("240");
    w->ShowDurationText->setText("1.0");
    w->FadeDurtationText->setText("0.5");
    const QString dest = out->filePath("adobe.mov");
    (*scripted)->saveFileAnswers.enqueue(dest);
    w->CreateButton_Action();
    QVERIFY2((*scripted)->messages.isEmpty(), qPrintable((*scripted)->messages.join('|')));
    QVERIFY(QFileInfo(dest).isFile());
    for (int i = 0; i < photos.size(); ++i) {
        const QString seconds = QString::number(i * 1.5 + 0.5);
        const testtools::ToolResult frame = run("ffmpeg",
            { "-v", "error", "-ss", seconds, "-i", dest, "-frames:v", "1", "-vf", "crop=16:16:152:112", "-f",
                "rawvideo", "-pix_fmt", "rgb24", "-" });
        QVERIFY2(frame.out.size() == 16 * 16 * 3, frame.err.constData());
        const int middle = (8 * 16 + 8) * 3;
        const QColor shown(
            quint8(frame.out[middle]), quint8(frame.out[middle + 1]), quint8(frame.out[middle + 2]));
        // The JPEG's own rounding of the Adobe RGB numbers is up to four levels in sRGB.
        QVERIFY2(testtools::colourNear(shown, green, 5), qPrintable(photos[i].first + ": " + shown.name()));
    }
}

QTEST_MAIN(TestMovie)
#include "test_movie.moc"
