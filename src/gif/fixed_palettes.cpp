/*
 * Builds the fixed palettes, each call returning a new vector in which an entry's position is the
 * index that pixels carry. Order therefore matters as much as colour, and the 256-entry palette
 * reuses the static colours and the cube instead of listing them again.
 */
#include "gif/fixed_palettes.h"

namespace {

// The 20 static colours of the default system palette, in their stock order.
constexpr RgbColor kStaticColors[20] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

} // namespace

std::vector<RgbColor> Windows20Palette() {
    return std::vector<RgbColor>(std::begin(kStaticColors), std::end(kStaticColors));
}

// The halftone layout: the first ten static colours, the 6 x 6 x 6 cube, twenty grays that
// lie between the cube's grays, the last ten static colours.
std::vector<RgbColor> Windows256Palette() {
    std::vector<RgbColor> palette(kStaticColors, kStaticColors + 10);
    const std::vector<RgbColor> cube = Netscape216Palette();
    // Cube entry n lands at index 10 + n, so pure red is at 190 here and again at 249 among the
    // last static colours.
    palette.insert(palette.end(), cube.begin(), cube.end());
    for (int i = 1; i <= 20; ++i) {
        // Runs from 12 to 242 and misses the cube's grays: 48 and 60 lie either side of 51.
        uint8_t v = static_cast<uint8_t>(i * 255 / 21);
        palette.push_back(RgbColor{v, v, v});
    }
    palette.insert(palette.end(), kStaticColors + 10, kStaticColors + 20);
    return palette;
}

std::vector<RgbColor> WindowsGray4Palette() {
    return {{0, 0, 0}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}};
}

std::vector<RgbColor> MonochromePalette() {
    return {{0, 0, 0}, {255, 255, 255}};
}

std::vector<RgbColor> GrayScale256Palette() {
    std::vector<RgbColor> palette(256);
    for (int i = 0; i < 256; ++i) {
        uint8_t v = static_cast<uint8_t>(i);
        palette[i] = RgbColor{v, v, v};
    }
    return palette;
}

std::vector<RgbColor> Netscape216Palette() {
    std::vector<RgbColor> palette;
    palette.reserve(216);
    // Blue must vary fastest to match TNetscapeColorLookup: (102, 51, 255) is 36 * 2 + 6 + 5 = 83.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(RgbColor{static_cast<uint8_t>(51 * r),
                                           static_cast<uint8_t>(51 * g),
                                           static_cast<uint8_t>(51 * b)});
    return palette;
}
