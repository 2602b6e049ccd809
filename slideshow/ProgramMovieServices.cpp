// The program's movie services: the plug-in's effect movie, driven through the
// plug-in host, and the media engine's flatten.

#include "platform/media/Flatten.h"
#include "platform/media/MovieKit.h"
#include "platform/pluginhost/Binding.h"
#include "platform/pluginhost/EffectKits.h"
#include "platform/ui/UiServices.h"
#include "slideshow/MovieServices.h"

namespace {

class PluginAssembler : public EffectMovieAssembler {
public:
    explicit PluginAssembler(const QString &effectCode)
    {
        effect.AddEffectID(effectCode);
        movie.setEffect(&effect);
    }
    void setTimeScale(int units) override { movie.setTimeScale(units); }
    void setStillDuration(int units) override { movie.setStillDuration(units); }
    void setEffectDuration(int units) override { movie.setEffectDuration(units); }
    void setMinimumDuration(int units) override { movie.setMinimumDuration(units); }
    void setTarget(const QString &path) override { movie.setTarget(path); }
    void addMediaFile(const QString &path) override { movie.AddMediaFile(path); }
    void run(const std::function<void(int, int)> &nextFile) override
    {
        movie.NextFile = nextFile;
        movie.Run();
        movie.NextFile = nullptr;
    }
    int lastError() const override { return movie.Lasterror(); }

private:
    pluginhost::QTEffectKit effect;
    pluginhost::MyQTEffectMovieKit movie;
};

class ProgramMovieServices : public MovieServices {
public:
    QString unavailable() override
    {
        // Start-up binds the assembler plug-in; should that not have happened,
        // bind it now from the application folder. A binding that failed is not
        // tried again: the user hears what start-up said.
        if (!pluginhost::bindingTried())
            pluginhost::LoadAndBind(ui::Ui().applicationFolder());
        return pluginhost::movieMakingOffMessage();
    }

    std::unique_ptr<EffectMovieAssembler> newAssembler(const QString &effectCode) override
    {
        return std::make_unique<PluginAssembler>(effectCode);
    }

    Flatten flatten(const QString &moviePath, const QString &flatPath,
        const std::function<void(qint64, qint64)> &progress, const std::function<bool()> &cancelled) override
    {
        media::kit::MoviePtr movie = media::kit::OpenAsMovie(moviePath);
        if (!movie)
            return Flatten::CannotOpen;
        // The kit's flatten, with its progress shown as the window's bar; the
        // encoder asks after each frame whether to go on.
        media::RenderOptions options;
        options.progressOnCaller = progress;
        if (cancelled)
            options.progress = [&cancelled](double) { return !cancelled(); };
        switch (media::FlattenMovie(movie->model(), flatPath, options)) {
        case media::kNoErr:
            return Flatten::Done;
        case media::kUserCanceled:
            return Flatten::Cancelled;
        default:
            return Flatten::Failed;
        }
    }
};

MovieServices *installed = nullptr;

} // namespace

MovieServices &MovieServices::current()
{
    static ProgramMovieServices program;
    return installed ? *installed : program;
}

MovieServices *MovieServices::install(MovieServices *services)
{
    MovieServices *previous = installed;
    installed = services;
    return previous;
}
