// Time and peak memory of a watermark whose first text line is very long, the two
// ways a user meets it: a movie frame (the row's setup text loaded, the text tags
// filled from the photo, the watermark drawn and the frame written as a JPEG) and
// a thumbnail of the main window's list of saved setups. Each case runs in a
// process of its own, so that its peak memory is its own.
//
//   longtext_bench [--chars N]... [--tiled | --size P]   a table (default N: 4000, 1000000, 2000000)
//   longtext_bench --case frame|thumbnail --chars N [--tiled | --size P]   one case, one line
//
// --tiled draws the line at 1 point, unfitted, tiled over the picture and bevelled:
// the most copies of the line the renderer draws. --size P draws it once at P
// points, unfitted and bevelled (the largest glyphs: P = 20000).

#include "app/core/App.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/WatermarkList.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QApplication>
#include <QElapsedTimer>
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
        else {
            std::fprintf(stderr,
                "usage: longtext_bench [--case frame|thumbnail] [--chars N]... [--tiled | --size P]\n");
            return 2;
        }
    }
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
