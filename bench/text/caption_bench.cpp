// A caption's cost: its one rendering, then each frame's blend, against ffmpeg's drawtext filter
// on the same number of frames of the same size (its cost being the run with the filter less
// the run without).
#include <cstdio>
#include <string>

#include "engine/text/caption.h"
#include "support/best_time.h"

using bench_support::BestMs;
using bench_support::CommandMs;

int main() {
    constexpr int kWidth = 640, kHeight = 360, kFrames = 2000;
    const char* text = "A caption on every frame of the animation";
    const CaptionStyle style{text, 32, CaptionPosition::Bottom, {255, 255, 255}};

    // The process's first caption also loads the font configuration.
    const double loadMs = BestMs(1, [&] {
        TCaption caption(style);
        Bitmap frame(kWidth, kHeight);
        caption.DrawOn(frame);
    });
    const double firstMs = BestMs(5, [&] {
        TCaption caption(style);
        Bitmap frame(kWidth, kHeight);
        caption.DrawOn(frame);
    });
    TCaption caption(style);
    Bitmap frame(kWidth, kHeight);
    frame.fill({40, 90, 160});
    caption.DrawOn(frame);
    const double framesMs = BestMs(5, [&] {
        for (int i = 0; i < kFrames; ++i) caption.DrawOn(frame);
    });

    const std::string source =
        "ffmpeg -nostdin -v error -f lavfi -i color=c=0x285aa0:s=" + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + ":r=25 -frames:v " + std::to_string(kFrames) + " -pix_fmt bgr24";
    const double plainMs = CommandMs(5, source + " -f null -");
    const double drawtextMs = CommandMs(
        5, source + " -vf \"drawtext=font=sans:text='" + text +
               "':fontsize=32:fontcolor=white:borderw=2:bordercolor=black:x=(w-tw)/2:y=h-th-9\" -f "
               "null -");

    std::printf("caption %dx%d, %d frames\n", kWidth, kHeight, kFrames);
    std::printf("  lumaflip: fonts loaded %.1f ms; first frame (shaping, rendering) %.2f ms, then "
                "%.1f us a frame\n",
                loadMs, firstMs, framesMs * 1000 / kFrames);
    std::printf("  ffmpeg drawtext: %.1f us a frame (%.0f ms with it, %.0f ms without)\n",
                (drawtextMs - plainMs) * 1000 / kFrames, drawtextMs, plainMs);
    return 0;
}
