#pragma once
// Long steps of a movie run (the assembler, the sound track, the flatten) done on
// a thread of their own while the window's thread goes on taking events, so that
// the window repaints and hears Close all through. The work never touches a
// widget: what it wants shown it posts, and the window's thread runs the posted
// calls in the order they came, while the work runs and once it has ended.

#include <functional>

class AsideWork {
public:
    using Call = std::function<void()>;
    using Post = std::function<void(Call)>;

    // Runs work(post) on a thread of its own; handTime lets the caller's event
    // loop run once and is called every few milliseconds meanwhile, also between
    // posted calls when many wait. Returns once the work has ended and everything
    // it posted has run. An exception the work throws is thrown again here, after
    // its posted calls. Should the process end meanwhile (exit() from inside
    // handTime), its end waits for the work first (StopAtExit); a caller whose
    // work can be told to stop registers that.
    static void run(const std::function<void(const Post &post)> &work, const std::function<void()> &handTime);
};
