// Peak memory of a whole "Windows 256" animation at 720p against its frame count: 150 and
// 600 frames of the same clip, each run measured alone, with ffmpeg's plain GIF of the same
// frames beside it. Frames are reduced, optimised and put aside as they come, so the two
// lumaflip peaks should differ by far less than the frames do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "child_process.h"

namespace fs = std::filesystem;

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("lumaflip-bench-memory-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y";
    const std::string clip = Quote((dir / "clip.mp4").string());
    if (std::system((ffmpeg +
                     " -f lavfi -i testsrc2=size=1280x720:rate=25:duration=24 "
                     "-c:v libx264 -preset veryfast -pix_fmt yuv420p " +
                     clip)
                        .c_str()) != 0)
        return 1;
    const std::string out = Quote((dir / "a.gif").string());
    std::printf("Peak memory of a 720p animation, 25 images a second (MB)\n");
    std::printf("%-40s %10s %10s %8s\n", "tool", "150 frames", "600 frames", "ratio");
    const struct {
        const char* name;
        std::string command; // END is replaced by the range's end in seconds
    } tools[] = {
        {"lumaflip Windows 256, no dither",
         Quote(LUMAFLIP_CLI) + " " + clip +
             " --fps 25 --gif-quality windows256 --no-dither -y --quiet --end END -o " + out},
        {"ffmpeg plain GIF", ffmpeg + " -t END -i " + clip + " " + out},
    };
    for (const auto& tool : tools) {
        double peak[2];
        for (int i = 0; i < 2; ++i) {
            std::string command = tool.command;
            command.replace(command.find("END"), 3, i == 0 ? "6" : "24");
            peak[i] = Run(command).peakKb / 1024.0;
        }
        std::printf("%-40s %10.1f %10.1f %7.2fx\n", tool.name, peak[0], peak[1], peak[1] / peak[0]);
    }
    fs::remove_all(dir);
    return 0;
}
