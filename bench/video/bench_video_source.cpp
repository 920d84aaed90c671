// Decoding and 32-bit copy of every picture of H.264 clips through TVideoSource, side by side with
// the ffmpeg tool doing the same decode and conversion on the same file: a 10 s 640 x 360 clip
// and a 3 s 1080 x 1920 portrait phone clip, whose width is not a multiple of 16. Both the time
// taken and the processor time of all threads are compared: on a busy machine the second is
// the steadier figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "core/bitmap.h"
#include "engine/video/video_source.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 7;

struct Timing {
    double wall = 1e9; // seconds
    double cpu = 1e9;  // user and system seconds of every thread
    void KeepBest(const Timing& t) {
        wall = std::min(wall, t.wall);
        cpu = std::min(cpu, t.cpu);
    }
};

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The peer's own figures from "-benchmark" (without its start-up); false on failure.
bool RunPeer(const std::string& command, Timing& timing) {
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    if (!out) return false;
    double user = -1, system = -1, real = -1;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        if (const char* at = std::strstr(line, "bench: utime="))
            std::sscanf(at, "bench: utime=%lfs stime=%lfs rtime=%lfs", &user, &system, &real);
    }
    timing = {real, user + system};
    return pclose(out) == 0 && real >= 0 && user >= 0 && system >= 0;
}

// False on failure.
bool DecodeWithVideoSource(const std::string& clip, int& pictures, Timing& timing) {
    TVideoSource source;
    if (!source.LoadLibraries("")) {
        std::fprintf(stderr, "video source: %s\n", source.LastError().c_str());
        return false;
    }
    // From opening the file to the last picture.
    Clock::time_point start = Clock::now();
    double cpuStart = ProcessorSeconds();
    if (!source.Open(clip) || !source.SetOutputBits(32)) {
        std::fprintf(stderr, "video source: %s\n", source.LastError().c_str());
        return false;
    }
    Bitmap bitmap;
    pictures = 0;
    while (source.ReadNextFrame()) {
        if (!source.CopyPictureTo(bitmap)) return false;
        ++pictures;
    }
    timing = {std::chrono::duration<double>(Clock::now() - start).count(),
              ProcessorSeconds() - cpuStart};
    return true;
}

struct Clip {
    const char* label;
    const char* file;
    const char* recipe; // ffmpeg arguments before the output
};

// Returns false when a run fails.
bool Compare(const Clip& clip, const fs::path& folder) {
    std::string path = (folder / clip.file).string();
    if (!Run(std::string("ffmpeg -nostdin -v error -y ") + clip.recipe + " '" + path + "'")) {
        std::fprintf(stderr, "cannot make the clip with ffmpeg\n");
        return false;
    }
    const std::string peer = "ffmpeg -nostdin -hide_banner -nostats -benchmark -v info -i '" +
                             path + "' -pix_fmt bgra -f null -";

    Timing ours, theirs;
    int pictures = 0;
    // Alternating rounds share the machine's state; the best of each is compared.
    for (int round = 0; round < kRounds; ++round) {
        Timing t;
        if (!DecodeWithVideoSource(path, pictures, t)) return false;
        ours.KeepBest(t);
        if (!RunPeer(peer, t)) {
            std::fprintf(stderr, "peer failed: %s\n", peer.c_str());
            return false;
        }
        theirs.KeepBest(t);
    }

    std::printf("video source decode + 32-bit copy, %s, %d pictures (best of %d)\n", clip.label,
                pictures, kRounds);
    std::printf("  TVideoSource     %8.3f s  %7.1f pictures/s  %8.3f s processor\n", ours.wall,
                pictures / ours.wall, ours.cpu);
    std::printf("  ffmpeg -f null   %8.3f s  %7.1f pictures/s  %8.3f s processor  (-benchmark)\n",
                theirs.wall, pictures / theirs.wall, theirs.cpu);
    std::printf("  ratio (ours / ffmpeg) %.2f, processor time %.2f\n", ours.wall / theirs.wall,
                ours.cpu / theirs.cpu);
    return true;
}

} // namespace

int main() {
    fs::path folder =
        fs::temp_directory_path() / ("lumaflip-bench-video-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const Clip clips[] = {
        {"640x360 H.264", "clip.mp4",
         "-f lavfi -i testsrc2=size=640x360:rate=25:duration=10 -c:v libx264 -pix_fmt yuv420p"},
        {"1080x1920 portrait H.264", "portrait.mp4",
         "-f lavfi -i testsrc2=size=1080x1920:rate=30:duration=3 -c:v libx264 -preset veryfast "
         "-pix_fmt yuv420p"},
    };
    bool ok = true;
    for (const Clip& clip : clips) ok = ok && Compare(clip, folder);
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
