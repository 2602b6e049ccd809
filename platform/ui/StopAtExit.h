#pragma once
// Work on threads of its own (the frames of a movie run, the assembler, the
// sound track, the flatten) uses objects that live as long as the process: the
// services, the run's temporary folder, Qt's own. exit() destroys those objects
// (Qt calls exit(1) from the window's thread when the display goes away), and a
// thread still at work then would run on under objects being destroyed. So such
// work registers here for as long as its threads may run. When the window's
// thread ends the process, by exit() or by returning from main, and before any
// object with static storage is destroyed (its thread-local objects go first),
// every registered work is told to stop, then waited for; then the partial
// movies on this run's record are removed.

#include <functional>

namespace ui {

class StopAtExit {
public:
    // stop tells the work to end soon (empty: the work ends soon by itself);
    // wait returns once the work's threads have ended (empty: nothing to wait
    // for). Registered on the window's thread, for the object's lifetime.
    StopAtExit(std::function<void()> stop, std::function<void()> wait);
    ~StopAtExit();
    StopAtExit(const StopAtExit &) = delete;
    StopAtExit &operator=(const StopAtExit &) = delete;

private:
    std::function<void()> stop;
    std::function<void()> wait;
    friend void EndWorkForExit();
};

// What the end of the window's thread does: stops and waits for every work
// registered, then removes the partial outputs on record.
void EndWorkForExit();

} // namespace ui
