#include "gif/color_lookup.h"

#include <algorithm>
#include <cstdlib>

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

int16_t TFastColorLookup::Search(int r, int g, int b) const {
    if (Colors == 0) return 0;
    // Distances first, then their minimum, then the first entry that has it: three simple
    // loops over fixed-size arrays that the compiler turns into vector code.
    alignas(32) int16_t distance[256];
    for (int i = 0; i < 256; ++i)
        distance[i] = static_cast<int16_t>(std::abs(red_[i] - r) + std::abs(green_[i] - g) +
                                           std::abs(blue_[i] - b));
    int16_t best = distance[0];
    for (int i = 1; i < 256; ++i) best = std::min(best, distance[i]);
    for (int i = 0;; ++i)
        if (distance[i] == best) return static_cast<int16_t>(i);
}

uint8_t TNetscapeColorLookup::Lookup(int r, int g, int b, RgbColor& chosen) {
    int lr = (r + 3) / 51, lg = (g + 3) / 51, lb = (b + 3) / 51;
    chosen = RgbColor{static_cast<uint8_t>(51 * lr), static_cast<uint8_t>(51 * lg),
                      static_cast<uint8_t>(51 * lb)};
    return static_cast<uint8_t>(36 * lr + 6 * lg + lb);
}

uint8_t TGrayScaleLookup::Lookup(int r, int g, int b, RgbColor& chosen) {
    uint8_t y = static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
    chosen = RgbColor{y, y, y};
    return y;
}

uint8_t TMonochromeLookup::Lookup(int r, int g, int b, RgbColor& chosen) {
    if (77 * r + 150 * g + 29 * b > 32512) {
        chosen = RgbColor{255, 255, 255};
        return 1;
    }
    chosen = RgbColor{0, 0, 0};
    return 0;
}
