#pragma once

// The best of several runs, in milliseconds: the fastest run is the one least disturbed by the
// rest of the machine. A peer tool is timed the same way, as a whole command run by the shell.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace bench_support {

inline double BestMs(int runs, const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

inline double CommandMs(int runs, const std::string& command) {
    return BestMs(runs, [&] {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    });
}

} // namespace bench_support
