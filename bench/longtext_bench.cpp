// Time and peak memory of a very long text, the ways a user meets it: a watermark
// whose first text line is long, in a movie frame (the row's setup text loaded,
// the text tags filled from the photo, the watermark drawn and the frame written
// as a JPEG) and in a thumbnail of the main window's list of saved setups; and a
// movie-settings file with one long cell, in the main window (the file loaded,
// the list shown, the row selected onto its page, a field edited and the page
// saved, the file saved again). Each case runs in a process of its own, so that
// its peak memory is its own.
//
//   longtext_bench [--chars N]... [--tiled | --size P]   a table (default N: 4000, 1000000, 2000000)
//   longtext_bench --case frame|thumbnail --chars N [--tiled | --size P]   one case, one line
//   longtext_bench --case list [--chars N] [--cell C]   one case, one line (default N: 50000000)
//
// --cell names the long cell of the file's second row: picture0 (the name shown),
// picture1 (Description1, the default), picture2, picture3 (the setup text),
// audio0, audio1 (Duration) or audio2 (Start).
//
// --tiled draws the line at 1 point, unfitted, tiled over the picture and bevelled:
// the most copies of the line the renderer draws. --size P draws it once at P
// points, unfitted and bevelled (the largest glyphs: P = 20000).

#include "app/core/App.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/MainWin2.h"
#include "slideshow/MovieSettingsFile.h"
#include "slideshow/TabPanel.h"
#include "slideshow/WatermarkList.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A setup whose first line is `chars` characters of words with the file name's
// tag in front, so that the frame's tag filling runs.
QString longLineSetup(int chars, bool tiled, int size)
{
    const WaterVarsModule saved = WaterVars;
    QString text = QStringLiteral("<!--FerrowFileName--> ");
    const QString words = QStringLiteral("Copyright Jane Doe, all rights reserved. ");
    text.reserve(chars + words.size());
    while (text.size() < chars)
        text += words;
    text.truncate(chars);
    WaterVars.W1Text = text;
    WaterVars.W1Size = 36;
    WaterVars.W1Position = 5;
    WaterVars.w1Shadow = true;
    if (tiled) {
        WaterVars.W1Size = 1;
        WaterVars.W1ScalePop = 0;
        WaterVars.w1tile = true;
        WaterVars.w1Shadow = false;
        WaterVars.W1Bevel = true;
    } else if (size > 0) {
        WaterVars.W1Size = size;
        WaterVars.W1ScalePop = 0;
        WaterVars.w1Shadow = false;
        WaterVars.W1Bevel = true;
    }
    const QString setup = WaterVars.CreateSaveSettingXML();
    WaterVars = saved;
    return setup;
}

// Writes the movie-settings file of the rows, in which the cell holding only
// kLong gets `chars` characters of words instead; written piece by piece, so that
// the bench's own copy of the text does not count in the program's peak.
const QString kLong = QStringLiteral("\x01long\x01");

bool writeWithLongCell(const QString &path, const QString &text, int chars)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray words = "A long description of the picture, line after line. ";
    QByteArray piece;
    while (piece.size() < 1024 * 1024)
        piece += words;
    const qsizetype at = text.indexOf(kLong);
    bool ok = f.write(text.left(at).toUtf8()) >= 0;
    for (qint64 left = chars; ok && left > 0; left -= piece.size())
        ok = f.write(piece.left(std::min<qint64>(left, piece.size()))) >= 0;
    return ok && f.write(text.mid(at + kLong.size()).toUtf8()) >= 0 && f.flush();
}

// One second of silence: a mono 16-bit PCM WAV file.
bool writeSilence(const QString &path)
{
    const quint32 rate = 8000, bytes = rate * 2;
    QByteArray out;
    QDataStream h(&out, QIODevice::WriteOnly);
    h.setByteOrder(QDataStream::LittleEndian);
    h.writeRawData("RIFF", 4);
    h << quint32(36 + bytes);
    h.writeRawData("WAVEfmt ", 8);
    h << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    h.writeRawData("data", 4);
    h << bytes;
    out += QByteArray(bytes, 0);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

QByteArray wholeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window with a movie-settings file whose second picture row (or audio
// row) has one cell of `chars` characters: each step a user takes, timed.
int runListCase(int chars, const QString &cell)
{
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    CreateLoadSettingXMLonOpen();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString sound = dir.filePath(QStringLiteral("sound.wav"));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 160));
    if (!picture.save(photo, "JPEG", 90) || !writeSilence(sound)) {
        std::fprintf(stderr, "cannot write %s or %s\n", qPrintable(photo), qPrintable(sound));
        return 1;
    }
    const bool audio = cell.startsWith(QLatin1String("audio"));
    const int column = cell.right(1).toInt();
    // The page field edited: the other short field of the page.
    const int edited = audio ? (column == 1 ? 2 : 1) : (column == 2 ? 1 : 2);
    using moviesettings::Row;
    QList<Row> pictures { Row { photo, { "photo.jpg", "first", "second", QString() } },
        Row { photo, { "photo.jpg", "first", "second", QString() } } };
    QList<Row> sounds { Row { sound, { "sound.wav", "*", "*" } }, Row { sound, { "sound.wav", "*", "*" } } };
    (audio ? sounds : pictures)[1].cells[column] = kLong;
    const QString file = dir.filePath(QStringLiteral("long.txt"));
    const QString expected = dir.filePath(QStringLiteral("expected.txt"));
    bool written = writeWithLongCell(file, moviesettings::BuildText(pictures, sounds), chars);
    (audio ? sounds : pictures)[1].cells[edited] += QStringLiteral(" edited");
    written = written && writeWithLongCell(expected, moviesettings::BuildText(pictures, sounds), chars);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }

    ui::ScopedScriptedUi scripted;
    MainWin2 *w = MainWin2::instance();
    w->Timer1->stop();
    w->show();
    QCoreApplication::processEvents();
    const long before = peakKiB();
    QElapsedTimer clock;
    clock.start();
    QStringList steps;
    double total = 0;
    auto step = [&](const char *name) {
        const double s = clock.nsecsElapsed() / 1e9;
        total += s;
        steps << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(s, 0, 'f', 2);
        clock.restart();
    };
    auto paint = [w] {
        w->repaint();
        QCoreApplication::processEvents();
    };
    scripted->openFileAnswers.enqueue(file);
    w->FileLoadMenu();
    step("load");
    w->TabPanel1->setValue(audio ? 1 : 2);
    paint();
    step("show");
    ListBox *list = audio ? w->AudioBox : w->ImageBox;
    if (!(audio ? w->AudioBox_CellClick(1, 0) : w->ImageBox_CellClick(1, 0)))
        list->selectRow(1);
    paint();
    step("select");
    // A few letters typed at the end of the other short field, and the page saved.
    QLineEdit *field = audio ? (edited == 2 ? w->fAudioStart : w->fAudioDuration)
                             : (edited == 1 ? w->fImageDesc1 : w->fImageDesc2);
    field->end(false);
    field->insert(QStringLiteral(" edited"));
    paint();
    if (audio)
        w->PreviewAudioSaveButton_Action();
    else
        w->PreviewIMGSaveButton_Action();
    paint();
    step("edit");
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    scripted->saveFileAnswers.enqueue(saved);
    w->FileSaveMenu();
    step("save");
    const long peak = peakKiB();
    delete MainWin2::existing();
    // The long cell went through the page's Save and the file's Save whole.
    const bool whole = scripted->messages.isEmpty() && wholeFile(saved) == wholeFile(expected);
    std::printf("%-9s %9d chars %-8s  %8.3f s  peak %7.1f MiB (%7.1f MiB before)  [%s]%s\n", "list", chars,
        qPrintable(cell), total, peak / 1024.0, before / 1024.0, qPrintable(steps.join(QStringLiteral(", "))),
        whole ? "" : "  NOT WHOLE");
    for (const QString &m : scripted->messages)
        std::printf("message: %s\n", qPrintable(m));
    return whole ? 0 : 1;
}

int runCase(const QString &which, int chars, bool tiled, int size)
{
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    CreateLoadSettingXMLonOpen();
    QTemporaryDir dir;
    const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 160));
    if (!photo.save(photoPath, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(photoPath));
        return 1;
    }
    const QString setup = longLineSetup(chars, tiled, size);
    const long before = peakKiB();
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    if (which == QLatin1String("frame")) {
        const FolderItem file(photoPath);
        FramePicture picture = PrepareFramePicture(file, FrameSettings { 1920, 1080, Qt::black });
        ApplyRowDesign(setup, QString(), QString());
        const FrameFile written
            = WriteFrameFile(picture, WaterVars, FrameVars, file, dir.filePath(QStringLiteral("frame.jpg")));
        ok = written.written && written.messages.isEmpty();
    } else {
        // The list is about 200 pixels wide in the main window.
        ok = watermarklist::RenderThumbnail(setup, watermarklist::CheckerBox(200)) != nullptr;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QString how = tiled ? QStringLiteral("tiled")
        : size > 0            ? QStringLiteral("%1 pt").arg(size)
                              : QString();
    std::printf("%-9s %9d chars %-8s  %8.3f s  peak %7.1f MiB (%7.1f MiB before)%s\n", qPrintable(which),
        chars, qPrintable(how), seconds, peakKiB() / 1024.0, before / 1024.0, ok ? "" : "  FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does at start-up.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString which;
    QList<int> chars;
    bool tiled = false;
    int size = 0;
    QString cell = QStringLiteral("picture1");
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--case" && !args.isEmpty())
            which = args.takeFirst();
        else if (a == "--chars" && !args.isEmpty())
            chars << args.takeFirst().toInt();
        else if (a == "--tiled")
            tiled = true;
        else if (a == "--size" && !args.isEmpty())
            size = args.takeFirst().toInt();
        else if (a == "--cell" && !args.isEmpty())
            cell = args.takeFirst();
        else {
            std::fprintf(stderr,
                "usage: longtext_bench [--case frame|thumbnail|list] [--chars N]... [--tiled | --size P] "
                "[--cell C]\n");
            return 2;
        }
    }
    if (which == QLatin1String("list"))
        return runListCase(chars.value(0, 50000000), cell);
    if (!which.isEmpty())
        return runCase(which, chars.value(0, 1000000), tiled, size);

    if (chars.isEmpty())
        chars = { 4000, 1000000, 2000000 };
    int failures = 0;
    for (const int n : chars) {
        for (const char *c : { "frame", "thumbnail" }) {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList caseArgs = { "--case", c, "--chars", QString::number(n) };
            if (tiled)
                caseArgs << "--tiled";
            if (size > 0)
                caseArgs << "--size" << QString::number(size);
            one.start(QCoreApplication::applicationFilePath(), caseArgs);
            if (!one.waitForFinished(-1) || one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0) {
                std::printf("%-9s %9d chars: the case did not finish (%s)\n", c, n,
                    one.exitStatus() == QProcess::NormalExit ? "failed" : "crashed");
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
