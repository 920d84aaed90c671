// Resampling and JPEG writing against ImageMagick and cjpeg on the same picture, side by side.
// cjpeg is timed as a whole run (reading its input included); ImageMagick's resize is timed
// inside one run so that both sides time the resize alone.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "imaging/image_writer.h"
#include "imaging/resample.h"
#include "support/best_time.h"

namespace {

using bench_support::BestMs;
using bench_support::CommandMs;

// Smooth gradients with detail, like a video frame.
Bitmap TestPicture(int w, int h) {
    Bitmap b(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = b.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            seed = seed * 1664525 + 1013904223;
            int n = static_cast<int>(seed >> 28) - 8;
            p[0] = static_cast<uint8_t>(std::clamp((x * 255) / w + n, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp((y * 255) / h + n, 0, 255));
            p[2] = static_cast<uint8_t>(((x / 40 + y / 40) % 2) ? 220 : 30);
        }
    }
    return b;
}

} // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / "lumaflip-imaging-bench";
    std::filesystem::create_directories(dir);
    const std::string input = (dir / "in.ppm").string();
    const std::string output = (dir / "out.ppm").string();
    const Bitmap picture = TestPicture(1920, 1080);
    WriteImageFile(picture, input, ImageFormat::Ppm, WriteOptions{});

    std::printf("Resize 1920 x 1080 (best of runs, ms)\n");
    std::printf("%-10s %-11s %9s %14s %8s %s\n", "filter", "target", "ours", "ImageMagick", "ratio",
                "goal >= 3");
    struct Filter {
        const char* name;
        ResampleFilter filter;
        const char* magick;
    };
    const Filter filters[] = {{"Smooth", ResampleFilter::BSpline, "Spline"},
                              {"Sharpen", ResampleFilter::Lanczos3, "Lanczos"},
                              {"Sawtooth", ResampleFilter::None, "Point"}};
    // ImageMagick resizes one picture several times in one run; the run that only reads it is
    // subtracted, leaving the time of one resize.
    constexpr int MagickRepeats = 10;
    const double magickRead = CommandMs(7, "convert " + input + " null:");
    const std::pair<int, int> targets[] = {{640, 360}, {2560, 1440}};
    bool met = true;
    for (const Filter& f : filters)
        for (auto [w, h] : targets) {
            Bitmap out;
            const double ours = BestMs(15, [&] { out = Resample(picture, w, h, f.filter); });
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            std::string resizes;
            for (int i = 0; i < MagickRepeats; ++i)
                resizes +=
                    " '(' +clone -filter " + std::string(f.magick) + " -resize " + size + "! ')'";
            const double magick =
                (CommandMs(5, "convert " + input + resizes + " null:") - magickRead) /
                MagickRepeats;
            const double ratio = magick / ours;
            met = met && ratio >= 3;
            std::printf("%-10s %-11s %9.2f %14.2f %8.2f %s\n", f.name, size.c_str(), ours, magick,
                        ratio, ratio >= 3 ? "met" : "MISSED");
        }
    std::printf("\n");

    const std::string jpeg = (dir / "out.jpg").string();
    WriteOptions q80;
    q80.jpegQuality = 80;
    const double ours = BestMs(7, [&] { WriteImageFile(picture, jpeg, ImageFormat::Jpeg, q80); });
    const double cjpeg = CommandMs(7, "cjpeg -quality 80 -outfile " + jpeg + " " + input);
    const double ratio = ours / cjpeg;
    std::printf("JPEG 1920 x 1080 at quality 80 (ms): ours %.2f, cjpeg %.2f, ours/cjpeg %.2f (goal "
                "<= 1.1: %s)\n",
                ours, cjpeg, ratio, ratio <= 1.1 ? "met" : "MISSED");
    std::filesystem::remove_all(dir);
    return 0;
}
