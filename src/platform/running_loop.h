#pragma once

#include <functional>

namespace platform {

// Marks a loop that lets pending events run while it uses shared resources (playback, seeking,
// capture). Handlers that run re-entrantly inside such a loop, the close in particular, must not
// release what the loop still uses: they hand that work to afterLoops.
class RunningLoop {
public:
    RunningLoop();
    ~RunningLoop();
    RunningLoop(const RunningLoop&) = delete;
    RunningLoop& operator=(const RunningLoop&) = delete;

    static int depth();
    // Runs the work now when no loop is running. Otherwise it runs from the event loop once the
    // outermost loop has returned, so that the handler that started the loop also has finished
    // with what the work releases. Deferred pieces run in the order they came.
    static void afterLoops(std::function<void()> work);
};

// Lets pending events run until at least `ms` milliseconds have passed, waiting for them rather
// than spinning.
void PumpFor(int ms);

} // namespace platform
