#pragma once
// The steps of making one movie, once the destination is known: a frame per
// picture row, the assembler over the frames, the sound track, the flatten,
// the safe replacement of the destination and the clean-up. The window gives
// the run its log, progress bar, frames and sound track through MovieRunHost;
// nothing here touches a widget.

#include "app/core/FolderItem.h"
#include "slideshow/FrameMaker.h"
#include "slideshow/MovieServices.h"

#include <QList>
#include <QString>

// One picture row, as the run reads it.
struct PictureRow {
    FolderItem file;
    QString setupText;
    QString description1;
    QString description2;
};

struct MovieRunOptions {
    QString effectCode; // four-character code of the transition
    QString showTime; // seconds each picture is shown, as typed
    QString fadeTime; // seconds each transition lasts, as typed
};

class MovieRunHost {
public:
    virtual ~MovieRunHost() = default;
    // One line in the log.
    virtual void log(const QString &message) = 0;
    // A modal message.
    virtual void message(const QString &text) = 0;
    virtual void setProgress(int value, int maximum) = 0;
    // One step forward, drawn at once.
    virtual void stepProgress() = 0;
    // Lets the event loop run once.
    virtual void handTime() = 0;
    // True once the user asked the run to stop (by closing the window).
    virtual bool cancelRequested() = 0;
    // The movie size and background for the next row's frame.
    virtual FrameSettings frameSettings() = 0;
    // Lays the audio rows under the movie in that file. False when the sound
    // track could not be written (the host has said so).
    virtual bool addAudio(const FolderItem &movie) = 0;
    // Progress of the assembler: frame index of count.
    virtual void nextFile(int index, int count) = 0;
};

class MovieRun {
public:
    // workers: threads that make the frames (0: one per core).
    MovieRun(MovieRunHost &host, MovieServices &services, int workers = 0)
        : host(host)
        , services(services)
        , workers(workers)
    {
    }

    // Makes the movie at destination from the rows. True when the destination
    // now holds the new movie; on every other outcome it is as it was.
    bool make(const FolderItem &destination, const MovieRunOptions &options, const QList<PictureRow> &rows);

    // A path for a new file in the folder of `file`, hidden, naming no file yet.
    static QString siblingTemporaryPath(const QString &file);
    // Moves `from` over `to` in one step. False (and `to` untouched) on failure.
    static bool replaceFile(const QString &from, const QString &to);
    // A time typed in seconds ("0.41") in units of timeScale per second, to the
    // nearest unit: the decimal text is exact even where its binary product is not.
    static int timeUnits(const QString &seconds, int timeScale);

private:
    MovieRunHost &host;
    MovieServices &services;
    int workers;
};
