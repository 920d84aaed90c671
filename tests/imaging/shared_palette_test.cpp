#include <random>
#include <set>

#include <gtest/gtest.h>

#include "imaging/shared_palette.h"

namespace {

Bitmap RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y,
                       RgbColor{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                static_cast<uint8_t>(random())});
    return b;
}

// The entry a full search picks: smallest squared distance, lowest index among equals.
int BruteNearest(const std::vector<RgbColor>& colors, RgbColor c) {
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < colors.size(); ++i) {
        const int dr = colors[i].r - c.r, dg = colors[i].g - c.g, db = colors[i].b - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

TEST(SharedPalette, FewColoursAreKeptExactly) {
    Bitmap picture(7, 5);
    const RgbColor colours[3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) picture.setPixel(x, y, colours[(x + y) % 3]);
    SharedPalette palette(256);
    palette.Learn(picture);
    palette.Learn(picture);
    palette.Choose();
    EXPECT_EQ(palette.Colors().size(), 3u);
    for (bool dither : {false, true}) {
        Bitmap mapped = palette.Map(picture, dither);
        ASSERT_EQ(mapped.format(), PixelFormat::Indexed8);
        mapped.setFormat(PixelFormat::Bgr24);
        EXPECT_EQ(mapped, picture) << dither;
    }
}

// Whatever the palette, every colour goes to its exact nearest entry, in both modes.
TEST(SharedPalette, MappingFindsTheExactNearestEntry) {
    for (bool manyFrames : {true, false}) {
        SCOPED_TRACE(manyFrames);
        SharedPalette palette(256, manyFrames);
        palette.Learn(RandomPicture(64, 64, 1));
        // A crowded corner too, where cells hold many candidates.
        Bitmap dark(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                dark.setPixel(x, y,
                              RgbColor{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                       static_cast<uint8_t>(x ^ y)});
        for (int i = 0; i < 20; ++i) palette.Learn(dark);
        palette.Choose();
        ASSERT_EQ(palette.Colors().size(), 256u);

        const Bitmap probe = RandomPicture(97, 61, 2);
        Bitmap mapped = palette.Map(probe, false);
        Bitmap darkMapped = palette.Map(dark, false);
        int wrong = 0;
        for (int y = 0; y < probe.height(); ++y)
            for (int x = 0; x < probe.width(); ++x)
                wrong += mapped.index(x, y) != BruteNearest(palette.Colors(), probe.pixel(x, y));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += darkMapped.index(x, y) != BruteNearest(palette.Colors(), dark.pixel(x, y));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SharedPalette, OwnPaletteOfOnePicture) {
    Bitmap ramp(256, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y,
                          RgbColor{static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                                   static_cast<uint8_t>(y * 30)});
    Bitmap sixteen = ReduceWithOwnPalette(ramp, 16);
    EXPECT_LE(sixteen.palette().size(), 16u);
    std::set<int> used;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 256; ++x) used.insert(sixteen.index(x, y));
    EXPECT_GT(used.size(), 8u);
    // Dithered, a row's mean stays near the undithered ramp's.
    sixteen.setFormat(PixelFormat::Bgr24);
    long difference = 0;
    for (int x = 0; x < 256; ++x) difference += sixteen.pixel(x, 4).r - ramp.pixel(x, 4).r;
    EXPECT_LT(std::abs(difference) / 256.0, 4.0);
}
