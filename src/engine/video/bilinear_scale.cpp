/*
 * Resizes a bitmap by blending the four source pixels around each target pixel's centre. Taps
 * works out the neighbours and weights once per column and once per row, and ScaleBilinear
 * combines them for each channel in integer arithmetic.
 */
#include "engine/video/bilinear_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Tap {
    int i0;
    int i1;
    int weight1; // of i1, out of 256
};

// Where each target pixel's centre falls in the source, clamped at the edges.
std::vector<Tap> Taps(int srcSize, int dstSize) {
    std::vector<Tap> taps(dstSize);
    for (int d = 0; d < dstSize; ++d) {
        // Positions are in 256ths of a pixel, and the 128 taken off turns a centre into an index.
        // From 4 pixels to 2, d = 0 gives 256 - 128 = 128: halfway between pixels 0 and 1.
        int64_t pos = ((2 * d + 1) * int64_t{srcSize} * 256) / (2 * int64_t{dstSize}) - 128;
        pos = std::clamp<int64_t>(pos, 0, int64_t{srcSize - 1} * 256);
        int i0 = static_cast<int>(pos >> 8);
        taps[d] = {i0, std::min(i0 + 1, srcSize - 1), static_cast<int>(pos & 255)};
    }
    return taps;
}

} // namespace

Bitmap ScaleBilinear(const Bitmap& source, int width, int height) {
    Bitmap converted;
    const Bitmap* src = &DirectColor(source, converted);
    Bitmap dst(width, height, src->format());
    // Must come before Taps, whose clamp needs a source size of at least 1.
    if (src->empty()) return dst;

    const int channels = src->bytesPerPixel();
    const std::vector<Tap> xs = Taps(src->width(), width);
    const std::vector<Tap> ys = Taps(src->height(), height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row0 = src->row(ys[y].i0);
        const uint8_t* row1 = src->row(ys[y].i1);
        const int wy1 = ys[y].weight1;
        const int wy0 = 256 - wy1;
        uint8_t* out = dst.row(y);
        for (int x = 0; x < width; ++x) {
            const int a = xs[x].i0 * channels;
            const int b = xs[x].i1 * channels;
            const int wx1 = xs[x].weight1;
            const int wx0 = 256 - wx1;
            for (int c = 0; c < channels; ++c) {
                const int top = row0[a + c] * wx0 + row0[b + c] * wx1;
                const int bottom = row1[a + c] * wx0 + row1[b + c] * wx1;
                // The weights multiply to a total of 65536, so 32768 rounds to nearest and the
                // result cannot exceed 255.
                out[x * channels + c] =
                    static_cast<uint8_t>((top * wy0 + bottom * wy1 + 32768) >> 16);
            }
        }
    }
    return dst;
}
