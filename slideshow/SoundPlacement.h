#pragma once
// Where each audio row's sound goes on the movie's time line: rows back to back
// from the start, in whole seconds, the last one cut at the movie's length.

#include <QString>

// One stretch of sound: the range of the row's file that begins at sourceStart
// and lasts duration seconds, placed at `at` seconds of the movie.
struct SoundSegment {
    double sourceStart = 0;
    double duration = 0;
    double at = 0;
};

class SoundPlacer {
public:
    // movieSeconds: the movie's length in whole seconds.
    explicit SoundPlacer(int movieSeconds)
        : length(movieSeconds)
    {
    }

    // The stretch of the next row: trackSeconds is the length of the file's first
    // sound track, durationCell and startCell the row's texts ("*", a number, or
    // anything read as 0). Moves the position on to the whole second after it.
    SoundSegment place(double trackSeconds, const QString &durationCell, const QString &startCell);

    // True once the position has reached the movie's length: later rows are not used.
    bool finished() const { return length <= position; }
    int at() const { return position; }
    int movieLength() const { return length; }

private:
    int length;
    int position = 0;
};
