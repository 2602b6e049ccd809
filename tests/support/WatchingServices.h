#pragma once
// Movie services for the tests: the program's own, wrapped to look at the main
// window while the assembler runs, and to let the flatten fail or be stopped.

#include "slideshow/MovieServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>
#include <memory>

namespace testtools {

struct WatchingServices : MovieServices {
    MovieServices &real = MovieServices::current();
    bool failFlatten = false;
    std::function<void()> duringRun;
    std::function<void()> afterRun;
    QThread *runThread = nullptr; // where the assembler ran
    struct Assembler : EffectMovieAssembler {
        std::unique_ptr<EffectMovieAssembler> inner;
        WatchingServices *owner;
        void setTimeScale(int u) override { inner->setTimeScale(u); }
        void setStillDuration(int u) override { inner->setStillDuration(u); }
        void setEffectDuration(int u) override { inner->setEffectDuration(u); }
        void setMinimumDuration(int u) override { inner->setMinimumDuration(u); }
        void setTarget(const QString &p) override { inner->setTarget(p); }
        void addMediaFile(const QString &p) override { inner->addMediaFile(p); }
        void run(const std::function<void(int, int)> &next) override
        {
            // The run calls this aside: the hooks look at the window from its own thread.
            owner->runThread = QThread::currentThread();
            if (owner->duringRun)
                QMetaObject::invokeMethod(qApp, owner->duringRun, Qt::BlockingQueuedConnection);
            inner->run(next);
            if (owner->afterRun)
                QMetaObject::invokeMethod(qApp, owner->afterRun, Qt::BlockingQueuedConnection);
        }
        int lastError() const override { return inner->lastError(); }
    };
    std::unique_ptr<EffectMovieAssembler> newAssembler(const QString &code) override
    {
        auto a = std::make_unique<Assembler>();
        a->inner = real.newAssembler(code);
        a->owner = this;
        return a;
    }
    // Asked by the flatten after each frame in place of the run's own answer,
    // which it gets to pass on.
    std::function<bool(const std::function<bool()> &runSays)> flattenAsks;
    Flatten flatten(const QString &movie, const QString &flat,
        const std::function<void(qint64, qint64)> &progress, const std::function<bool()> &cancelled) override
    {
        if (failFlatten)
            return Flatten::Failed;
        if (!flattenAsks)
            return real.flatten(movie, flat, progress, cancelled);
        return real.flatten(movie, flat, progress, [&] { return flattenAsks(cancelled); });
    }
};

} // namespace testtools
