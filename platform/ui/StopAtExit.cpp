#include "platform/ui/StopAtExit.h"
#include "platform/ui/Leftovers.h"

#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<StopAtExit *> works; // in the order they were registered
};

// Never destroyed: it is used while the process's objects are torn down.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

// The thread-local objects of the thread that calls exit(), or returns from
// main, are destroyed before any object with static storage: this one ends
// the registered work first.
struct EndOfWindowThread {
    ~EndOfWindowThread() { EndWorkForExit(); }
};

bool onProcessMainThread()
{
    return gettid() == getpid();
}

} // namespace

StopAtExit::StopAtExit(std::function<void()> stop, std::function<void()> wait)
    : stop(std::move(stop))
    , wait(std::move(wait))
{
    // Armed on the window's thread only: any other thread ends long before
    // the process does, and must not stop work that goes on.
    if (onProcessMainThread()) {
        static thread_local EndOfWindowThread armed;
        (void)armed;
    }
    std::lock_guard lock(registry().mutex);
    registry().works.push_back(this);
}

StopAtExit::~StopAtExit()
{
    std::lock_guard lock(registry().mutex);
    auto &works = registry().works;
    works.erase(std::remove(works.begin(), works.end(), this), works.end());
}

void EndWorkForExit()
{
    std::vector<StopAtExit *> works;
    {
        std::lock_guard lock(registry().mutex);
        works = registry().works;
    }
    // Every work is told first, so that all of them wind down together; the
    // latest first, as a run's steps nest.
    for (auto it = works.rbegin(); it != works.rend(); ++it)
        if ((*it)->stop)
            (*it)->stop();
    for (auto it = works.rbegin(); it != works.rend(); ++it)
        if ((*it)->wait)
            (*it)->wait();
    // No writer is left: what a stopped run wrote beside its destination goes.
    RemovePartialOutputsOfThisRun();
}

} // namespace ui
