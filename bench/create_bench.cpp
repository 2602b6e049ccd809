// Create in the main window, as a user gets it: the window opened offscreen,
// N photos in the picture list with a watermark setup (a text line with a
// metadata tag and the file name, a band along the bottom), sound rows, the movie
// size, show and fade times and the cross-fade set in its controls; then Create
// is pressed and the save dialog answered with --out. Prints the run's log and
// how long the window's event loop went without a turn. --watermark-picture adds
// a watermark picture to the setup, in the lower right corner, scaled by the
// scale choice of --watermark-scale (default 1, a quarter of the picture; 0 draws
// it at its own size).
//
//   create_bench --out movie.mov [--size 1920x1080] [--show 3] [--fade 1]
//                [--text-chars N] [--watermark-picture file [--watermark-scale n]]
//                [[--start s] [--duration s] --sound file]... photo...
//
// --text-chars N makes the text line N characters long (words after the tags).
// --start and --duration set the Start and Duration cells of the sound rows that
// follow them ("*" until set).

#include "app/core/App.h"
#include "bench/EventLoopWatch.h"
#include "platform/pluginhost/Binding.h"
#include "platform/ui/ScriptedUiServices.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "wmengine/WaterVars.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

namespace {

QString benchSetup(int textChars, const QString &watermarkPicture, int watermarkScale)
{
    const WaterVarsModule saved = WaterVars;
    if (!watermarkPicture.isEmpty()) {
        WaterVars.WiPath = watermarkPicture;
        WaterVars.WIposition = 8; // lower right
        WaterVars.WiScale = watermarkScale != 0;
        WaterVars.WiScalePop = watermarkScale;
    }
    WaterVars.W1Text = QStringLiteral("<!--EXIF...Model--> - <!--FerrowFileName-->");
    while (WaterVars.W1Text.size() < textChars)
        WaterVars.W1Text += QStringLiteral(" Copyright Jane Doe, all rights reserved.");
    if (textChars > 0)
        WaterVars.W1Text.truncate(textChars);
    WaterVars.W1Color = Qt::white;
    WaterVars.W1Transparency = 255;
    WaterVars.W1Size = 36;
    WaterVars.W1Position = 5; // lower centre
    WaterVars.w1Shadow = true;
    WaterVars.BorderBottom = true;
    WaterVars.BorderBottomHeight = 60;
    WaterVars.BorderBottomColor = QColor(20, 20, 20);
    const QString setup = WaterVars.CreateSaveSettingXML();
    WaterVars = saved;
    return setup;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does at start-up: large pictures get their own mappings,
    // so that freed ones go back to the system.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // a display can be asked for, to watch a run
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out, size = QStringLiteral("1920x1080"), show = QStringLiteral("3"), fade = QStringLiteral("1");
    QString watermarkPicture;
    int watermarkScale = 1;
    struct SoundRow {
        QString path, start, duration;
    };
    QList<SoundRow> sounds;
    QStringList photos;
    QString start = QStringLiteral("*"), duration = QStringLiteral("*");
    int textChars = 0;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--out" && !args.isEmpty())
            out = QFileInfo(args.takeFirst()).absoluteFilePath();
        else if (a == "--size" && !args.isEmpty())
            size = args.takeFirst();
        else if (a == "--show" && !args.isEmpty())
            show = args.takeFirst();
        else if (a == "--fade" && !args.isEmpty())
            fade = args.takeFirst();
        else if (a == "--text-chars" && !args.isEmpty())
            textChars = args.takeFirst().toInt();
        else if (a == "--watermark-picture" && !args.isEmpty())
            watermarkPicture = QFileInfo(args.takeFirst()).absoluteFilePath();
        else if (a == "--watermark-scale" && !args.isEmpty())
            watermarkScale = args.takeFirst().toInt();
        else if (a == "--start" && !args.isEmpty())
            start = args.takeFirst();
        else if (a == "--duration" && !args.isEmpty())
            duration = args.takeFirst();
        else if (a == "--sound" && !args.isEmpty())
            sounds.append({ QFileInfo(args.takeFirst()).absoluteFilePath(), start, duration });
        else
            photos << QFileInfo(a).absoluteFilePath();
    }
    if (out.isEmpty() || photos.isEmpty()) {
        std::fprintf(stderr,
            "usage: create_bench --out movie.mov [--size WxH] [--show s] [--fade s] "
            "[--text-chars N] [--watermark-picture file [--watermark-scale n]] "
            "[[--start s] [--duration s] --sound file]... "
            "photo...\n");
        return 2;
    }

    ui::ScopedScriptedUi scripted;
    scripted->saveFileAnswers.enqueue(out);
    App().KCr = QStringLiteral("\r");
    App().kBreak = QStringLiteral("/");
    const pluginhost::BindResult bound = pluginhost::LoadAndBind(QStringLiteral(TRELVANE_BIN_DIR));
    if (!bound.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(bound.message()));
        return 1;
    }
    CreateLoadSettingXMLonOpen();

    MainWin2 *w = MainWin2::instance();
    w->Timer1->stop();
    w->show();
    const QString setup = benchSetup(textChars, watermarkPicture, watermarkScale);
    for (const QString &p : photos) {
        const int r = w->ImageBox->AddRow(QFileInfo(p).fileName());
        w->ImageBox->SetCellTag(r, 0, QVariant::fromValue(FolderItem(p)));
        w->ImageBox->SetCell(r, 3, setup);
    }
    for (const SoundRow &s : sounds) {
        const int r = w->AudioBox->AddRow(QFileInfo(s.path).fileName());
        w->AudioBox->SetCellTag(r, 0, QVariant::fromValue(FolderItem(s.path)));
        w->AudioBox->SetCell(r, 1, s.duration);
        w->AudioBox->SetCell(r, 2, s.start);
    }
    w->widthfield->setText(size.section('x', 0, 0));
    w->heightfield->setText(size.section('x', 1, 1));
    w->ShowDurationText->setText(show);
    w->FadeDurtationText->setText(fade);
    w->EffectPopup->setCurrentIndex(std::max(0, int(w->LocalEffects.indexOf(QStringLiteral("dslv")))));

    // The longest stretch without a turn of the event loop during the run.
    EventLoopWatch watch;
    watch.start();
    w->CreateButton->click();
    watch.stop();
    const qint64 total = watch.elapsedMs();

    for (const QString &m : scripted->messages)
        std::printf("message: %s\n", qPrintable(m));
    std::printf("%s\n", qPrintable(w->QueField->toPlainText()));
    std::printf("create: %.2f s, longest event-loop stall: %lld ms (ending %.2f s into the run)\n",
        total / 1000.0, watch.longestStallMs(), watch.longestStallEndMs() / 1000.0);
    delete MainWin2::existing();
    return QFileInfo(out).size() > 0 && scripted->messages.isEmpty() ? 0 : 1;
}
