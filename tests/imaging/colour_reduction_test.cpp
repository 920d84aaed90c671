/*
 * Checks the reduction of pictures to a palette of limited size and to a given bit depth. Results
 * are turned back into RGB and compared with the source: a picture with few colours must survive
 * exactly, one with many must stay within the count and near the original. The optional third
 * argument of ReduceToPalette is a band size in pixels; the picture is gone through twice in such
 * bands, to learn the colours and then to map them, with a progress callback that can stop the
 * work.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/colour_reduction.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

std::set<std::tuple<int, int, int>> Colours(const Bitmap& b) {
    std::set<std::tuple<int, int, int>> s;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            RgbColor c = b.pixel(x, y);
            s.insert({c.r, c.g, c.b});
        }
    return s;
}

Bitmap Stripes(int width, int height) {
    // Stripes three pixels wide that shift by one colour per row. A picture 13 or more wide shows
    // all five colours in every row.
    const RgbColor colours[] = {
        {250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 30}, {0, 0, 0}};
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.setPixel(x, y, colours[(x / 3 + y) % 5]);
    return b;
}

} // namespace

TEST(ReduceToPalette, FewColoursStayExact) {
    for (int maxColors : {16, 256}) {
        Bitmap s = Stripes(23, 17);
        Bitmap r = ReduceToPalette(s, maxColors);
        EXPECT_EQ(r.format(), PixelFormat::Indexed8);
        EXPECT_LE(r.palette().size(), 5u);
        EXPECT_EQ(RgbBytes(r), RgbBytes(s)) << maxColors;
    }
}

TEST(ReduceToPalette, ManyColoursStayWithinTheCount) {
    // x * 4 and y * 4 never wrap, so all 4096 pixels differ in colour.
    Bitmap g(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            g.setPixel(x, y,
                       {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                        static_cast<uint8_t>((x + y) * 2)});
    for (int maxColors : {2, 16, 256}) {
        Bitmap r = ReduceToPalette(g, maxColors);
        EXPECT_LE(r.palette().size(), static_cast<size_t>(maxColors));
        // Counts the colours really used, besides the length of the palette.
        EXPECT_LE(Colours(r).size(), static_cast<size_t>(maxColors));
        double error = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) error += std::abs(r.pixel(x, y).g - g.pixel(x, y).g);
        // Mean error in green. Two colours cannot follow a ramp from 0 to 252, so their limit is
        // wider.
        EXPECT_LT(error / (64 * 64), maxColors == 2 ? 80 : 20) << maxColors;
    }
}

TEST(ReduceToPalette, TallPictureSharesOnePaletteAcrossBands) {
    // Bands of 7 rows: every band sees the same five colours and must map them exactly.
    Bitmap s = Stripes(16, 100);
    Bitmap r = ReduceToPalette(s, 256, 16 * 7);
    EXPECT_EQ(RgbBytes(r), RgbBytes(s));
    Bitmap g(8, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 8; ++x)
            g.setPixel(x, y, {static_cast<uint8_t>(y * 2), static_cast<uint8_t>(x * 30), 128});
    // Nine bands of ten rows whose red differs from band to band: a palette made for each band
    // could exceed 16 colours in total.
    Bitmap rg = ReduceToPalette(g, 16, 8 * 10);
    EXPECT_LE(Colours(rg).size(), 16u);
}

TEST(ConvertToDepth, FourBitsPacksTheSixteenColourPalette) {
    // Nine pixels at two per byte leave the last byte of a row half used.
    Bitmap r = ConvertToDepth(Stripes(9, 4), 4, MonochromeDither::Nearest);
    EXPECT_EQ(r.format(), PixelFormat::Indexed4);
    EXPECT_EQ(RgbBytes(r), RgbBytes(Stripes(9, 4)));
    EXPECT_EQ(ConvertToDepth(LetterF(PixelFormat::Bgra32), 24, MonochromeDither::Nearest),
              LetterF());
}

TEST(ReduceToPalette, ReportsProgressBandByBandAndStopsOnRequest) {
    Bitmap g(64, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 64; ++x)
            g.setPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y), 90});
    std::vector<int> seen;
    const ProgressCallback record = [&](int percent) {
        seen.push_back(percent);
        return true;
    };
    const Bitmap whole = ReduceToPalette(g, 256, 64 * 20, record);
    // 200 rows in bands of 20 rows make ten bands.
    ASSERT_GE(seen.size(), 20u); // ten bands learnt, ten mapped
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(ReduceToPalette(g, 256, 64 * 20), whole) << "progress changes nothing";

    // Stops while learning, at the palette search and while mapping.
    for (int stopAt : {1, 40, 50, 75, 100}) {
        // Returning false asks for the stop. At 100 even the final report is honoured, and the
        // call throws instead of returning the finished picture.
        const ProgressCallback stop = [&](int percent) { return percent < stopAt; };
        EXPECT_THROW(ReduceToPalette(g, 256, 64 * 20, stop), OperationStopped) << stopAt;
    }
}
