/*
 * Checks palettes built from pictures: Learn takes in colours, Choose settles the entries, and Map
 * turns a picture into indices into them. The tests keep that order, with KeepNear, where it is
 * used, between Choose and Map. A plain full search is the reference for the nearest entry. Test
 * pictures come from fixed seeds or formulas, so a failure repeats.
 */
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "imaging/shared_palette.h"

namespace {

Bitmap RandomPicture(int width, int height, unsigned seed) {
    // The same seed gives the same picture on each run. Braces evaluate left to right, so the
    // draws go to red, green and blue in that order.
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
    // The largest possible distance is 3 * 255 * 255 = 195075, far below 1 << 30, so the first
    // entry is always accepted as a start. An empty list would give 0.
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
    // Learning the same picture twice must not add entries: the palette still has three.
    palette.Learn(picture);
    palette.Choose();
    EXPECT_EQ(palette.Colors().size(), 3u);
    for (bool dither : {false, true}) {
        Bitmap mapped = palette.Map(picture, dither);
        ASSERT_EQ(mapped.format(), PixelFormat::Indexed8);
        // Back to colours before comparing, since the order of the palette entries is not fixed by
        // this test.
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
        // 20 * 1024 dark pixels outweigh the 4096 random ones, which draws entries into the corner
        // where all channels are below 32.
        for (int i = 0; i < 20; ++i) palette.Learn(dark);
        palette.Choose();
        ASSERT_EQ(palette.Colors().size(), 256u);

        // Another seed than the learned picture's, so the probe asks for colours the palette was
        // not built from.
        const Bitmap probe = RandomPicture(97, 61, 2);
        Bitmap mapped = palette.Map(probe, false);
        Bitmap darkMapped = palette.Map(dark, false);
        int wrong = 0;
        // Indices are compared, not colours, so a tie must also go to the lowest index. Counting
        // gives one failure instead of thousands.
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
    // The limit of 16 alone would also be met by a picture collapsed to one entry.
    EXPECT_GT(used.size(), 8u);
    // Dithered, a row's mean stays near the undithered ramp's.
    sixteen.setFormat(PixelFormat::Bgr24);
    // Signed differences let errors above and below cancel, as dithering intends; the sum over 256
    // pixels must stay under 1024.
    long difference = 0;
    for (int x = 0; x < 256; ++x) difference += sixteen.pixel(x, 4).r - ramp.pixel(x, 4).r;
    EXPECT_LT(std::abs(difference) / 256.0, 4.0);
}

namespace {

// Entries near an earlier palette's take its colours, the closest pair first and each earlier
// colour once; entries farther than the distance on any channel keep their own.
TEST(SharedPalette, KeepNearTakesTheEarlierColoursThatFit) {
    const RgbColor own[4] = {{10, 10, 10}, {11, 11, 11}, {100, 100, 100}, {200, 0, 0}};
    Bitmap picture(4, 1);
    for (int x = 0; x < 4; ++x) picture.setPixel(x, 0, own[x]);
    for (bool manyFrames : {false, true}) {
        SharedPalette palette(255, manyFrames);
        palette.Learn(picture);
        palette.Choose();
        // In squared distance (10, 10, 10) is 5 from (12, 9, 10) and (11, 11, 11) is 6, so the
        // first takes it and the second is left with (13, 13, 13). (100, 107, 100) is 7 away on
        // green, over the limit of 6.
        palette.KeepNear({{12, 9, 10}, {13, 13, 13}, {100, 107, 100}, {0, 0, 0}}, 6);
        const std::vector<RgbColor> expected = {
            {12, 9, 10}, {13, 13, 13}, {100, 100, 100}, {200, 0, 0}};
        // Sets, because the order of the entries is not part of the promise.
        std::set<std::vector<uint8_t>> got, want;
        for (const RgbColor& c : palette.Colors()) got.insert({c.r, c.g, c.b});
        for (const RgbColor& c : expected) want.insert({c.r, c.g, c.b});
        EXPECT_EQ(got, want) << manyFrames;
        // Mapping then goes to the nearest of the colours kept: (11, 11, 11) to (12, 9, 10).
        const RgbColor shown[4] = {{12, 9, 10}, {12, 9, 10}, {100, 100, 100}, {200, 0, 0}};
        Bitmap mapped = palette.Map(picture, false);
        mapped.setFormat(PixelFormat::Bgr24);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(mapped.pixel(x, 0), shown[x]) << x;
    }
}

} // namespace
