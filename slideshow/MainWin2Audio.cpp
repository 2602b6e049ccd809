// The sound track of the movie: the audio rows laid back to back under the
// assembled movie, cut at its length.

#include "platform/events/EventTurn.h"
#include "platform/media/MovieKit.h"
#include "platform/ui/TextNum.h"
#include "platform/ui/UiServices.h"
#include "slideshow/AsideWork.h"
#include "slideshow/Controls.h"
#include "slideshow/MainWin2.h"
#include "slideshow/SoundPlacement.h"

#include <stdexcept>

bool MainWin2::AddAudio(const FolderItem &movieFile)
{
    try {
        // The rows as they stand now; the files are opened and laid under the
        // movie aside, while the window shows the lines and steps as they come.
        struct SoundRow {
            FolderItem file;
            QString duration, start;
        };
        QList<SoundRow> rows;
        for (int i = 0; i < AudioBox->ListCount(); ++i)
            rows.append(
                { AudioBox->CellTag(i, 0).value<FolderItem>(), AudioBox->Cell(i, 1), AudioBox->Cell(i, 2) });
        const int n = int(rows.size());
        bool stopped = false; // Close came: the sound track is not written
        AsideWork::run(
            [&](const AsideWork::Post &post) {
                auto log = [&](const QString &line) { post([this, line] { AddToQue(line); }); };
                if (movieFile.isNull() || !movieFile.Exists())
                    throw std::runtime_error("no movie to add the sound to");
                const media::kit::EditableMoviePtr movie
                    = media::kit::OpenEditableMovie(movieFile.AbsolutePath());
                if (!movie)
                    throw std::runtime_error("movie cannot be edited");
                const std::shared_ptr<media::kit::QTSoundTrack> sound = movie->NewSoundTrack();
                if (!sound)
                    throw std::runtime_error("no new sound track");
                SoundPlacer placer(whole(movie->Duration()));

                post([this, n] {
                    bar->SetMaximum(n - 1);
                    bar->SetValue(0);
                    AddToQue(QStringLiteral("Start to add audio"));
                });
                for (const SoundRow &row : rows) {
                    if ((stopped = cancelRequested))
                        return;
                    const FolderItem &a = row.file;
                    if (!a.isNull()) {
                        const QString path = a.AbsolutePath();
                        // A row whose file gives no sound is left out; the others still play.
                        media::kit::EditableMoviePtr audio;
                        std::shared_ptr<media::kit::QTSoundTrack> source;
                        if (!a.Exists())
                            log(QStringLiteral("Audio file not found: ") + path);
                        else if (!(audio = media::kit::OpenEditableMovie(path)))
                            log(QStringLiteral("Audio file could not be read: ") + path);
                        else if (!(source = audio->SoundTrack(1)))
                            log(QStringLiteral("Audio file has no sound: ") + path);
                        else if (!media::kit::HasDecodableSoundKit(*source))
                            // Opens as a movie, but no decoder takes its sound (a damaged
                            // file): placed, it would fail the whole movie.
                            log(QStringLiteral("Audio file could not be read: ") + path);
                        else {
                            const SoundSegment s = placer.place(source->Duration(), row.duration, row.start);
                            if (s.duration > 0
                                && sound->InsertSoundTrackSegment(
                                       *source, s.sourceStart, s.duration, s.at, false, false)
                                    != 0)
                                log(QStringLiteral("Audio file could not be added: ") + path);
                            if (placer.finished())
                                break;
                        }
                    }
                    post([this] {
                        bar->SetValue(bar->Value() + 1);
                        bar->repaint();
                    });
                }
                if ((stopped = cancelRequested))
                    return;
                log(QStringLiteral("End video"));
                // A full disk fails here: without the sound track the movie must not be made.
                if (!movie->CommitChanges())
                    throw std::runtime_error("sound track not written");
            },
            [] { eventturn::HandTimeWithInput(); }); // a step of the run: see WindowRunHost
        return !stopped;
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("Error in addaudio"));
        return false;
    }
}
