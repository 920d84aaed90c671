// Makes every fixture video of the table into the folder named by LUMAFLIP_FIXTURE_VIDEOS, a
// few at a time: ctest runs it once before the tests that share them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixture_videos.h"

int main() {
    const char* folder = std::getenv("LUMAFLIP_FIXTURE_VIDEOS");
    if (!folder || !*folder) {
        std::fprintf(stderr, "LUMAFLIP_FIXTURE_VIDEOS names no folder\n");
        return 2;
    }
    // Clips of an earlier run may come from an older table.
    std::filesystem::remove_all(folder);

    auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> names = FixtureNames();
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::mutex printing;
    auto work = [&] {
        for (size_t i = next++; i < names.size(); i = next++) {
            try {
                FixturePath(names[i]);
            } catch (const std::exception& e) {
                std::lock_guard lock(printing);
                std::fprintf(stderr, "%s: %s\n", names[i].c_str(), e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu fixture videos in %s, %.1f s\n", names.size(), folder, seconds);
    return failed ? 1 : 0;
}
