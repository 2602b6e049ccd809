// Converting a movie file into an MPEG-4 file with the engine's exporter and the
// video settings kept beside the program.

#include "platform/media/MediaTypes.h"
#include "platform/media/MovieKit.h"
#include "platform/media/Mp4Export.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WholeFile.h"
#include "slideshow/MainWin2.h"
#include "slideshow/Mp4ExportRun.h"

#include <QDir>

namespace {

// The exporter's settings, read whole; a file that cannot be read (or is no
// regular file, or is over 1 MB) fails the export.
QByteArray ReadSettingsFile(const FolderItem &file)
{
    // The read is capped at 1024 * 1024 bytes, and anything that is not a whole regular file
    // within that cap counts as a failed read.
    WholeFileRead read = ReadWholeRegularFile(file.AbsolutePath(), 1024 * 1024);
    if (!read.ok())
        throw std::runtime_error("settings file cannot be read");
    return std::move(read.bytes);
}

} // namespace

// The conversion runs in order: open the movie, set up and open the exporter, load its settings,
// choose the output path, then convert. Any exception raised along the way, including an
// unreadable settings file, ends in the catch below with one generic message.
void MainWin2::ExportToMP4(const FolderItem &movieFile, const FolderItem &destinationFolder)
{
    try {
        AddToQue(QStringLiteral("Started mp4 convert"));
        // A null movie ends the call after the first log line, with no message shown.
        if (movieFile.isNull())
            return;
        AddToQue(QStringLiteral("open movie"));
        const media::kit::MoviePtr movie = media::kit::OpenAsMovie(movieFile.AbsolutePath());
        AddToQue(QStringLiteral("opened movie"));
        if (!movie) {
            ui::Ui().showMessage(
                QStringLiteral("That file seems to be no movie.\n(%1)").arg(movieFile.AbsolutePath()));
            return;
        }

        media::Mp4Exporter exporter;
        exporter.SetSoundFormat(16, 0xAC440000u, media::fourCC(".mp3"), 1);
        exporter.Progress = true;
        AddToQue(QStringLiteral("started exporter"));
        // The exporter is opened before the settings are read, so a failed open is reported with
        // its Lasterror code and no settings file is touched.
        if (!exporter.OpenExporter(QStringLiteral("mpg4"), QStringLiteral("appl"))) {
            ui::Ui().showMessage(QStringLiteral("Can't open the MPEG 4 Exporter. (%1)")
                                     .arg(QString::number(exporter.Lasterror)));
            return;
        }
        const QString outputName = mp4export::OutputName(movieFile.Name());
        const FolderItem support = FolderItem(ui::Ui().applicationFolder()).Child(QStringLiteral("support"));
        // If the settings file cannot be read, this throws before any conversion starts, and the
        // user sees only the generic error from the catch.
        exporter.Settings = ReadSettingsFile(support.Child(QStringLiteral("videoSettings")));
        // The source movie's width and height go to the exporter, so the MPEG-4 file keeps the
        // movie's frame size.
        exporter.MovieWidth = movie->MovieWidth();
        exporter.MovieHeight = movie->MovieHeight();
        // Without a destination the MPEG-4 file goes beside its movie.
        const FolderItem folder = destinationFolder.isNull() ? movieFile.Parent() : destinationFolder;

        AddToQue(QStringLiteral("started convert"));
        const QString outPath = QDir(folder.AbsolutePath()).filePath(outputName);
        // A false result reports both the exporter's Lasterror code and its LastErrorReason text;
        // success names only the output file, not its folder.
        if (mp4export::ConvertWithDialogs(exporter, movieFile.AbsolutePath(), outPath, this))
            ui::Ui().showMessage(QStringLiteral("Saved movie to file %1.").arg(outputName));
        else
            ui::Ui().showMessage(QStringLiteral("Error on converting movie: %1\n(%2)")
                                     .arg(QString::number(exporter.Lasterror), exporter.LastErrorReason));
    } catch (...) {
        ui::Ui().showMessage(QStringLiteral("error in exporttoP4"));
    }
}
