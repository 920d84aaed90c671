// Decoding and 32-bit copy of every picture of H.264 clips through TVideoSource, side by side with
// the ffmpeg tool doing the same decode and conversion on the same file: a 10 s 640 x 360 clip
// and a 3 s 1080 x 1920 portrait phone clip, whose width is not a multiple of 16.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "converter/video/video_source.h"
#include "core/bitmap.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 5;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The peer's own decoding time ("-benchmark" rtime: without its start-up), or negative.
double RunPeer(const std::string& command) {
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    if (!out) return -1;
    double rtime = -1;
    char line[512];
    while (std::fgets(line, sizeof line, out))
        if (const char* at = std::strstr(line, "rtime=")) rtime = std::atof(at + 6);
    return pclose(out) == 0 ? rtime : -1;
}

// Returns the seconds taken, or a negative value on failure.
double DecodeWithVideoSource(const std::string& clip, int& pictures) {
    TVideoSource source;
    if (!source.LoadLibraries("")) {
        std::fprintf(stderr, "video source: %s\n", source.LastError().c_str());
        return -1;
    }
    // Like the peer's figure, from opening the file to the last picture.
    Clock::time_point start = Clock::now();
    if (!source.Open(clip) || !source.SetOutputBits(32)) {
        std::fprintf(stderr, "video source: %s\n", source.LastError().c_str());
        return -1;
    }
    Bitmap bitmap;
    pictures = 0;
    while (source.ReadNextFrame()) {
        if (!source.CopyPictureTo(bitmap)) return -1;
        ++pictures;
    }
    return Seconds(start);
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

    double ours = 1e9, theirs = 1e9;
    int pictures = 0;
    // Alternating rounds share the machine's state; the best of each is compared.
    for (int round = 0; round < kRounds; ++round) {
        double t = DecodeWithVideoSource(path, pictures);
        if (t < 0) return false;
        ours = std::min(ours, t);
        double peerTime = RunPeer(peer);
        if (peerTime < 0) {
            std::fprintf(stderr, "peer failed: %s\n", peer.c_str());
            return false;
        }
        theirs = std::min(theirs, peerTime);
    }

    std::printf("video source decode + 32-bit copy, %s, %d pictures (best of %d)\n", clip.label,
                pictures, kRounds);
    std::printf("  TVideoSource     %8.3f s  %7.1f pictures/s\n", ours, pictures / ours);
    std::printf("  ffmpeg -f null   %8.3f s  %7.1f pictures/s  (its -benchmark rtime)\n", theirs,
                pictures / theirs);
    std::printf("  ratio (ours / ffmpeg) %.2f\n", ours / theirs);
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
