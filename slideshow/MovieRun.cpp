#include "slideshow/MovieRun.h"
#include "platform/ui/RunFolder.h"
#include "platform/ui/SiblingFiles.h"
#include "platform/ui/StopAtExit.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "slideshow/AsideWork.h"
#include "slideshow/FrameStep.h"
#include "slideshow/TempFiles.h"
#include "wmengine/FrameVars.h"
#include "wmengine/WaterVars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <cstdio>

QString MovieRun::siblingTemporaryPath(const QString &file)
{
    // Short whatever the destination's name, so that any name the file system
    // takes can receive the movie.
    return ui::SiblingTemporaryPath(file);
}

bool MovieRun::replaceFile(const QString &from, const QString &to)
{
    // rename() replaces the target in one step on the same file system: readers
    // see the old movie or the new one, never a part.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    return QFileInfo(to).isFile();
}

int MovieRun::timeUnits(const QString &seconds, int timeScale)
{
    // 0.41 * 600 is 245.99999999999997 in binary: truncating it loses a unit.
    return whole(std::round(Val(seconds) * timeScale));
}

bool MovieRun::make(
    const FolderItem &destination, const MovieRunOptions &options, const QList<PictureRow> &rows)
{
    TempFiles temps; // deleted on every way out, a failure included
    ui::RunFolder &folder = ui::Ui().runFolder();
    folder.resetUnusableNotice(); // each run tells once of a folder it cannot use
    std::unique_ptr<EffectMovieAssembler> assembler = services.newAssembler(options.effectCode);
    const int timeScale = 600;
    assembler->setTimeScale(timeScale);
    assembler->setEffectDuration(timeUnits(options.fadeTime, timeScale));
    assembler->setStillDuration(timeUnits(options.showTime, timeScale));
    assembler->setMinimumDuration(0);

    const int n = int(rows.size());
    host.setProgress(0, n - 1);
    host.log(QStringLiteral("Start to add images"));
    FrameStep frames(host, workers);
    struct Frame {
        QString file;
        QString picture;
    };
    QList<Frame> made;
    int framesMade = 0; // frames handed to the assembler
    int framesLost = 0; // pictures that were read but whose frame could not be written or was lost
    const bool cancelled = !frames.run(
        rows,
        [&](const QString &frame, const QString &picture) {
            temps.add(frame);
            made.append({ frame, picture });
        },
        [&](const QString &picture) {
            host.log(QStringLiteral("Frame could not be written: ") + picture);
            ++framesLost;
        });
    // The design the frames left, put back at the end: the event loop runs in
    // between, and a preview may load its own setup into the current design.
    const WaterVarsModule water = WaterVars;
    const FrameVarsModule frameDesign = FrameVars;
    host.log(QStringLiteral("End images"));

    // The window hears Close on its own thread; the work aside reads it here.
    std::atomic<bool> stop { false };
    // The end of the process stops the run as Close does (the flatten at its next frame).
    const ui::StopAtExit stopAtExit([&] { stop = true; }, {});
    const auto stopped = [&] {
        if (host.cancelRequested())
            stop = true;
        return bool(stop);
    };
    const auto handTime = [&] {
        host.handTime();
        stopped();
    };

    bool written = false;
    if (cancelled) {
        host.log(QStringLiteral("Cancelled"));
    } else {
        // A frame that went with its folder (a cleaner removed the folder with
        // the files in it) is counted with those that could not be written; the
        // assembler gets the frames that are there.
        for (const Frame &frame : std::as_const(made)) {
            if (folder.exists(frame.file)) {
                assembler->addMediaFile(frame.file);
                ++framesMade;
            } else {
                host.log(QStringLiteral("Frame was lost from the temporary folder: ") + frame.picture);
                ++framesLost;
            }
        }
        // No name for the movie: the user was told the folder cannot be used.
        const QString target = ui::Ui().newTemporaryFilePath(QStringLiteral("tvmovie"));
        int error = 0;
        if (!target.isEmpty()) {
            temps.add(target);
            assembler->setTarget(target);
            // The assembler reads every frame; it works aside while the window
            // shows its progress.
            AsideWork::run(
                [&](const AsideWork::Post &post) {
                    assembler->run(
                        [&](int index, int count) { post([=, this] { host.nextFile(index, count); }); });
                },
                handTime);
            error = assembler->lastError();
        }
        // The sound track goes only into a movie that was assembled; a movie
        // whose sound track could not be written is not made.
        bool soundAdded = false;
        if (!target.isEmpty() && error == 0 && !stopped())
            soundAdded = host.addAudio(FolderItem(target));
        host.log(QStringLiteral("Started flatten"));
        if (target.isEmpty()) {
            // Told already, once for the run.
        } else if (error != 0) {
            host.message(QStringLiteral("Error: ") + Str(error));
        } else if (stopped()) {
            host.log(QStringLiteral("Cancelled"));
        } else if (!soundAdded) {
            host.log(QStringLiteral("Sound track could not be added: no movie made"));
        } else {
            const QString dest = destination.AbsolutePath();
            const QString flat = siblingTemporaryPath(dest);
            temps.addPartialOutput(flat);
            // The bar follows the flatten from start to end.
            host.setProgress(0, 1000);
            // The flatten and the replacement of the destination (which frees the
            // old movie's blocks) work aside.
            enum class Outcome { CannotOpen, Failed, NotReplaced, Cancelled, Written };
            Outcome outcome = Outcome::Failed;
            AsideWork::run(
                [&](const AsideWork::Post &post) {
                    const MovieServices::Flatten result = services.flatten(
                        target, flat,
                        [&](qint64 done, qint64 total) {
                            const int value = total > 0 ? int(done * 1000 / total) : 0;
                            post([=, this] { host.setProgress(value, 1000); });
                        },
                        [&] { return bool(stop); });
                    // A Close that came while the movie was finished still keeps
                    // the destination as it was.
                    if (result == MovieServices::Flatten::Cancelled || stop)
                        outcome = Outcome::Cancelled;
                    else if (result == MovieServices::Flatten::CannotOpen)
                        outcome = Outcome::CannotOpen;
                    else if (result != MovieServices::Flatten::Done || QFileInfo(flat).size() <= 0)
                        outcome = Outcome::Failed;
                    else if (!replaceFile(flat, dest))
                        outcome = Outcome::NotReplaced;
                    else
                        outcome = Outcome::Written;
                },
                handTime);
            switch (outcome) {
            case Outcome::Cancelled:
                host.log(QStringLiteral("Cancelled"));
                break;
            case Outcome::CannotOpen:
                host.message(
                    QStringLiteral("Failed to open movie ") + folder.shownPath(target) + QStringLiteral("."));
                break;
            case Outcome::Failed:
                host.message(QStringLiteral("Failed to flatten movie."));
                break;
            case Outcome::NotReplaced:
                host.message(QStringLiteral("Could not write the movie to ") + dest + QStringLiteral("."));
                break;
            case Outcome::Written:
                temps.keep(flat);
                written = true;
                break;
            }
        }
        // Pictures left out because their frame could not be written: the
        // movie lacks them, or with no frame at all there is none.
        if (framesLost > 0 && written)
            host.log(QStringLiteral("Frames could not be written: movie made without %1 %2")
                         .arg(framesLost)
                         .arg(framesLost == 1 ? QStringLiteral("picture") : QStringLiteral("pictures")));
        else if (framesLost > 0 && framesMade == 0)
            host.log(QStringLiteral("Frames could not be written: no movie made"));
        host.log(QStringLiteral("Finished flatten "));
    }
    host.log(QStringLiteral("started Cleanup"));
    temps.clear([this] { host.handTime(); });
    host.log(QStringLiteral("Finished Cleanup"));
    WaterVars = water;
    FrameVars = frameDesign;
    return written;
}
