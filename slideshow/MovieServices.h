#pragma once
// The movie services a run of the main window uses: the movie assembler (the
// plug-in's effect movie object with its effect description) and the flatten of
// the assembled movie into one self-contained movie file. The program uses the
// plug-in and the media engine; another implementation can stand in (a test
// that makes the flatten fail, for one).

#include <QString>
#include <functional>
#include <memory>

// One assembler object: the program's subclass of the plug-in's effect movie.
class EffectMovieAssembler {
public:
    virtual ~EffectMovieAssembler() = default;
    virtual void setTimeScale(int units) = 0;
    virtual void setStillDuration(int units) = 0;
    virtual void setEffectDuration(int units) = 0;
    virtual void setMinimumDuration(int units) = 0;
    virtual void setTarget(const QString &path) = 0;
    virtual void addMediaFile(const QString &path) = 0;
    // Builds the movie; nextFile is raised before each frame from the second on,
    // on the thread that runs it.
    virtual void run(const std::function<void(int index, int count)> &nextFile) = 0;
    virtual int lastError() const = 0;
};

class MovieServices {
public:
    virtual ~MovieServices() = default;

    // Empty when movies can be made; otherwise the sentence that tells the user
    // why not. Asked before a run asks the user anything.
    virtual QString unavailable() { return QString(); }

    // A new assembler whose effect description names the four-character code.
    virtual std::unique_ptr<EffectMovieAssembler> newAssembler(const QString &effectCode) = 0;

    enum class Flatten { Done, CannotOpen, Failed, Cancelled };
    // Opens the assembled movie and writes it flattened into flatPath; progress
    // hears, on the calling thread, how far the writing got (done of total).
    // cancelled is asked, on any of the flatten's threads, after every frame:
    // once it says true the flatten stops, leaves no file and gives Cancelled.
    // A run calls this and the assembler's run() on a thread of its own, never
    // the window's: neither may touch a widget.
    virtual Flatten flatten(const QString &moviePath, const QString &flatPath,
        const std::function<void(qint64 done, qint64 total)> &progress = {},
        const std::function<bool()> &cancelled = {})
        = 0;

    // The services the program uses unless others were installed.
    static MovieServices &current();
    // Installs services (ownership stays with the caller); null goes back to
    // the program's own. Returns the previous ones.
    static MovieServices *install(MovieServices *services);
};
