#include "gif/color_lookup.h"

#include <algorithm>
#include <cstdlib>

#include "core/vector_clones.h"

TFastColorLookup::TFastColorLookup(const std::vector<RgbColor>& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))) {
    for (int i = 0; i < 256; ++i) {
        if (i < Colors) {
            palette_[i] = palette[i];
            red_[i] = palette[i].r;
            green_[i] = palette[i].g;
            blue_[i] = palette[i].b;
        } else {
            // Unused slots lie far away from every colour, so they never win.
            palette_[i] = RgbColor{};
            red_[i] = 20000;
            green_[i] = 0;
            blue_[i] = 0;
        }
    }
    std::fill(std::begin(cache_), std::end(cache_), int16_t{-1});
    for (int i = 0; i < Colors; ++i) {
        int key = ColorKey15(palette_[i].r, palette_[i].g, palette_[i].b);
        if (cache_[key] < 0) cache_[key] = static_cast<int16_t>(i);
    }
}

namespace {

// Distances first, then their minimum, then the first entry that has it: three simple loops
// over fixed-size arrays that the compiler turns into vector code, with a wider clone for
// processors that have it.
LUMAFLIP_VECTOR_CLONES int NearestEntry(const int16_t* red, const int16_t* green,
                                        const int16_t* blue, int r, int g, int b) {
    alignas(32) int16_t distance[256];
    for (int i = 0; i < 256; ++i)
        distance[i] = static_cast<int16_t>(std::abs(red[i] - r) + std::abs(green[i] - g) +
                                           std::abs(blue[i] - b));
    int16_t best = distance[0];
    for (int i = 1; i < 256; ++i) best = std::min(best, distance[i]);
    for (int i = 0;; ++i)
        if (distance[i] == best) return i;
}

} // namespace

int16_t TFastColorLookup::Search(int r, int g, int b) const {
    if (Colors == 0) return 0;
    return static_cast<int16_t>(NearestEntry(red_, green_, blue_, r, g, b));
}
