#include "slideshow/AsideWork.h"
#include "platform/ui/StopAtExit.h"

#include <QElapsedTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {
// The longest the posted calls keep the event loop waiting.
constexpr int kTurnEveryMs = 20;
}

void AsideWork::run(const std::function<void(const Post &)> &work, const std::function<void()> &handTime)
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Call> posted;
    bool done = false;
    std::exception_ptr failure;

    const Post post = [&](Call call) {
        {
            std::lock_guard lock(mutex);
            posted.push_back(std::move(call));
        }
        wake.notify_one();
    };
    // Runs the calls waiting, in order, handing the event loop a turn whenever
    // they have kept it waiting for a while (a call may repaint the window).
    auto runPosted = [&] {
        QElapsedTimer busy;
        busy.start();
        for (;;) {
            Call call;
            {
                std::lock_guard lock(mutex);
                if (posted.empty())
                    return;
                call = std::move(posted.front());
                posted.pop_front();
            }
            call();
            if (busy.elapsed() >= kTurnEveryMs && handTime) {
                handTime();
                busy.restart();
            }
        }
    };

    std::thread worker([&] {
        try {
            work(post);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_one();
    });
    // The work waits for nothing of this thread's, so it always ends: join it on
    // every way out, a posted call that throws included, and at the process's
    // end (the caller tells its work to stop there).
    const auto join = [&worker] {
        if (worker.joinable())
            worker.join();
    };
    struct Joiner {
        std::function<void()> join;
        ~Joiner() { join(); }
    } joiner { join };
    const ui::StopAtExit atExit({}, join);

    for (;;) {
        runPosted();
        if (handTime)
            handTime();
        std::unique_lock lock(mutex);
        if (done && posted.empty())
            break;
        wake.wait_for(lock, std::chrono::milliseconds(10), [&] { return done || !posted.empty(); });
    }
    runPosted();
    if (failure)
        std::rethrow_exception(failure);
}
