/*
 * Checks how true-colour pictures become palette indices, from the smallest step to the largest.
 * Lookups are asked for single colours first, then the ditherers are driven pixel by pixel, then
 * whole pictures go through ReduceColors, and at the end the octree builds palettes of its own.
 * For the ditherers an echoing lookup stands in for a palette: it returns what it is asked, so a
 * difference between the picture's value and the value asked is error carried over from earlier
 * pixels. Random pictures and palettes use fixed seeds, which makes a failure repeatable.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "gif/color_lookup.h"
#include "gif/color_quantizer.h"
#include "gif/ditherers.h"
#include "gif/fixed_palettes.h"
#include "gif/gif_exception.h"
#include "gif/reduce_colors.h"

namespace {

Bitmap Flat(int width, int height, RgbColor c) {
    Bitmap bitmap(width, height, PixelFormat::Bgr24);
    bitmap.fill(c);
    return bitmap;
}

std::string Describe(RgbColor c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// Answers with the colour it is asked for (no error), unless told otherwise for one call.
class EchoLookup final : public TColorLookup {
public:
    EchoLookup() : TColorLookup(256) {}
    uint8_t Lookup(int r, int g, int b, RgbColor& chosen) override {
        // The narrowing to bytes wraps a value outside 0..255, so a ditherer that asked before
        // clamping would show up here as a wrong number.
        asked = RgbColor{uint8_t(r), uint8_t(g), uint8_t(b)};
        // The error is the colour asked less the colour chosen. An echo makes it zero, while an
        // answer of 58 to 100 injects an error of 42.
        chosen = answer ? *answer : asked;
        answer.reset();
        return 0;
    }
    RgbColor asked;
    std::optional<RgbColor> answer;
};

// Walks rows of a flat picture through a ditherer the way ReduceColors does; before each
// pixel, `before(row, column)` may prepare the lookup; returns the red value asked per pixel.
std::vector<std::vector<int>> Walk(TDitherEngine& ditherer, EchoLookup& lookup, int width, int rows,
                                   int value, const std::function<void(int, int)>& before) {
    // No lookup can report -1, so a pixel the walk skips keeps a value that no expectation
    // matches.
    std::vector<std::vector<int>> asked(rows, std::vector<int>(width, -1));
    for (int y = 0; y < rows; ++y) {
        // Dither moves the column itself, so it is read again for each pixel. The row ends at
        // `width` when walking right and at -1 when walking left, hence both bounds.
        for (int x = ditherer.Column(); x >= 0 && x < width; x = ditherer.Column()) {
            before(y, x);
            ditherer.Dither(value, value, value);
            asked[y][x] = lookup.asked.r;
        }
        // Must follow each row: it turns the direction round and puts the column at the end where
        // the next row starts. Without it the column stays outside the row and later rows have no
        // pixels.
        ditherer.NextLine();
    }
    return asked;
}

} // namespace

TEST(ColorLookup, MapsColoursAsDefined) {
    TNetscapeColorLookup netscape;
    TGrayScaleLookup gray;
    TMonochromeLookup mono;
    TFastColorLookup gray4(WindowsGray4Palette());
    struct Case {
        const char* name;
        TColorLookup& lookup;
        RgbColor in;
        int index;
        RgbColor out;
    };
    // A Netscape index is 36 x red level + 6 x green level + blue level. 47 is still level 0, 48
    // already level 1 and 255 level 5, so the first case gives 0 + 6 + 5 = 11; 252 as level 5
    // gives 5 x 36 = 180. For gray4, 100 lies 28 per channel from 128 but 92 from 192.
    const Case cases[] = {
        {"netscape levels 0 1 5", netscape, {47, 48, 255}, 11, {0, 51, 255}},
        {"netscape 252 is level 5", netscape, {252, 0, 0}, 180, {255, 0, 0}},
        {"gray white", gray, {255, 255, 255}, 255, {255, 255, 255}},
        {"gray red", gray, {255, 0, 0}, 76, {76, 76, 76}},
        {"mono 32768 is white", mono, {128, 128, 128}, 1, {255, 255, 255}},
        {"mono 32512 is black", mono, {127, 127, 127}, 0, {0, 0, 0}},
        {"gray4 nearest 128", gray4, {100, 100, 100}, 1, {128, 128, 128}},
        {"gray4 exact", gray4, {192, 192, 192}, 2, {192, 192, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbColor chosen;
        EXPECT_EQ(c.index, c.lookup.Lookup(c.in.r, c.in.g, c.in.b, chosen));
        EXPECT_EQ(Describe(c.out), Describe(chosen));
    }
}

TEST(ColorLookup, SharedFifteenBitKeyKeepsTheFirstAnswer) {
    // (200, 10, 10) is nearest to entry 0, (207, 15, 15) to entry 1; both have the same key.
    const std::vector<RgbColor> palette = {{196, 6, 6}, {210, 18, 18}};
    // 200 and 207 agree in their upper five bits, as do 10 and 15. Distances are sums over the
    // channels: the first colour is 12 from entry 0 and 26 from entry 1, the second 29 and 9.
    ASSERT_EQ(ColorKey15(200, 10, 10), ColorKey15(207, 15, 15));
    RgbColor chosen;
    TFastColorLookup first(palette);
    EXPECT_EQ(0, first.Lookup(200, 10, 10, chosen));
    EXPECT_EQ(0, first.Lookup(207, 15, 15, chosen));
    // A new object starts with nothing remembered. Asking in the other order now gives 1 twice, so
    // an index can depend on which pixel came first.
    TFastColorLookup second(palette);
    EXPECT_EQ(1, second.Lookup(207, 15, 15, chosen));
    EXPECT_EQ(1, second.Lookup(200, 10, 10, chosen));
    // Equal distances: the first entry wins.
    TFastColorLookup tie({{10, 0, 0}, {0, 10, 0}});
    // Both entries are 5 + 5 + 0 = 10 away.
    EXPECT_EQ(0, tie.Lookup(5, 5, 0, chosen));
}

TEST(ColorLookup, SearchFindsTheFirstNearestOfAFullPalette) {
    std::mt19937 rng(3);
    std::vector<RgbColor> palette(256);
    for (auto& c : palette) c = RgbColor{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    for (int i = 0; i < 200; ++i) {
        int r = rng() % 256, g = rng() % 256, b = rng() % 256;
        // The starting distance lies above the largest possible one, 3 x 255 = 765, so entry 0 is
        // always taken first.
        int best = 0, bestDistance = 1 << 30;
        for (int k = 0; k < 256; ++k) {
            int d = std::abs(palette[k].r - r) + std::abs(palette[k].g - g) +
                    std::abs(palette[k].b - b);
            // Strictly less, so that among equally near entries the lowest index stays, as the
            // lookup must choose too.
            if (d < bestDistance) bestDistance = d, best = k;
        }
        TFastColorLookup lookup(palette); // fresh, so no earlier key answers for it
        RgbColor chosen;
        EXPECT_EQ(best, lookup.Lookup(r, g, b, chosen));
    }
}

TEST(ReduceColors, TableHas256EntriesPaletteFirstThenBlack) {
    Bitmap picture = Flat(6, 5, {90, 140, 200});
    struct Case {
        TReductionKind kind;
        std::vector<RgbColor> palette;
    };
    const Case cases[] = {
        {rkWindows20, Windows20Palette()},       {rkWindows256, Windows256Palette()},
        {rkWindowsGray4, WindowsGray4Palette()}, {rkMonochrome, MonochromePalette()},
        {rkGrayScale256, GrayScale256Palette()}, {rkNetscape216, Netscape216Palette()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Bitmap reduced = ReduceColors(picture, c.kind, dkNearest, 8);
        ASSERT_EQ(PixelFormat::Indexed8, reduced.format());
        ASSERT_EQ(6, reduced.width());
        ASSERT_EQ(5, reduced.height());
        ASSERT_EQ(256u, reduced.palette().size());
        // Windows20 fills entries 0..19, for example, and 20..255 must then be black. The full
        // table is there whatever the length of the palette.
        for (size_t i = 0; i < 256; ++i)
            EXPECT_EQ(i < c.palette.size() ? c.palette[i] : RgbColor{}, reduced.palette()[i]);
    }
    // The loop compares with whatever the palette functions return, so it would not notice a wrong
    // length; these two checks do.
    EXPECT_EQ(20u, Windows20Palette().size());
    EXPECT_EQ(256u, Windows256Palette().size());
    // With rkNone the picture comes back equal to the input, not converted to indices.
    Bitmap copy = ReduceColors(picture, rkNone, dkNearest, 8);
    EXPECT_EQ(picture, copy);
}

TEST(ReduceColors, FailuresNameTheirCause) {
    struct Case {
        std::function<void()> run;
        const char* message;
    };
    Bitmap picture = Flat(2, 2, {1, 2, 3});
    // Each case has one bad argument among good ones, so the message can be traced to a single
    // check.
    const Case cases[] = {
        {[&] { ReduceColors(picture, rkCustomPalette, dkNearest, 8); }, "Invalid reduction method"},
        {[&] { ReduceColors(picture, rkNetscape216, dkBurkes, 8); }, "Invalid dither method"},
        {[&] { ReduceColors(Bitmap(), rkNetscape216, dkNearest, 8); }, "Invalid image dimensions"},
        {[] { TDIBWriter(4, 4, PixelFormat::Indexed4, {}); }, "Unsupported PixelFormat"},
        {[] { TDIBWriter(0, 4, PixelFormat::Indexed8, {}); }, "Invalid image dimensions"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const GIFException& e) {
            EXPECT_STREQ(c.message, e.what());
        }
    }
}

TEST(Dithering, FloydSteinbergOnMidGrayMonochrome) {
    const int width = 32, height = 32;
    Bitmap reduced =
        ReduceColors(Flat(width, height, {128, 128, 128}), rkMonochrome, dkFloydSteinberg, 8);
    // White (error -127), then 128 + (7 x -127 + 8) div 16 = 73: black, then 160: white, ...
    EXPECT_EQ(1, reduced.index(0, 0));
    // The division drops the fraction towards zero: -881 div 16 is -55, giving 73. Black at 73
    // carries (511 + 8) div 16 = 32, giving 160; white at 160 has error -95 and carries -41, so
    // column 3 sees 87 and is black again.
    EXPECT_EQ(0, reduced.index(1, 0));
    EXPECT_EQ(1, reduced.index(2, 0));
    EXPECT_EQ(0, reduced.index(3, 0));
    int white = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) white += reduced.index(x, y);
    // 128 is about half of 255, so about 512 of the 1024 pixels should be white; the margin is 51.
    EXPECT_NEAR(width * height / 2, white, width * height / 20);
}

TEST(Dithering, RowsAreWalkedInASerpentine) {
    EchoLookup lookup;
    TFloydSteinbergDitherer ditherer(5, lookup);
    EXPECT_EQ(0, ditherer.Column());
    for (int i = 0; i < 5; ++i) ditherer.Dither(1, 2, 3);
    ditherer.NextLine();
    EXPECT_EQ(-1, ditherer.Direction());
    EXPECT_EQ(4, ditherer.Column());
    TDitherEngine nearest(5, lookup);
    // No pixel of this row was dithered, yet the next one starts at its right end: the start
    // column follows from the direction, not from where the walk stopped.
    nearest.NextLine();
    EXPECT_EQ(4, nearest.Column());
    nearest.NextLine();
    EXPECT_EQ(0, nearest.Column());
}

TEST(Dithering, FloydSteinbergClampsBeforeTheLookupAndDropsTheExcess) {
    EchoLookup lookup;
    TFloydSteinbergDitherer ditherer(3, lookup);
    lookup.answer = RgbColor{0, 0, 0}; // error 200 at column 0
    ditherer.Dither(200, 200, 200);
    ditherer.Dither(255, 255, 255); // 255 + (1400 + 8) div 16 clamps to 255: no error
    // The sum is 255 + 88 = 343, which would wrap to 87 in a byte. The 88 above the limit is lost
    // rather than passed on, as column 2 shows by being asked for exactly 100.
    EXPECT_EQ(255, lookup.asked.r);
    ditherer.Dither(100, 100, 100);
    EXPECT_EQ(100, lookup.asked.r);
    // The row below gets 5/16 and 1/16 of the first error, walking right to left.
    ditherer.NextLine();
    ditherer.Dither(0, 0, 0);
    EXPECT_EQ(0, lookup.asked.r);
    ditherer.Dither(0, 0, 0);
    // 208 div 16 = 13. The pixels of this row are echoed without error, so what arrives comes from
    // the row above alone.
    EXPECT_EQ((200 + 8) / 16, lookup.asked.r); // column 1: 1 x 200
    ditherer.Dither(0, 0, 0);
    EXPECT_EQ((5 * 200 + 8) / 16, lookup.asked.r); // column 0: 5 x 200
}

TEST(Dithering, StuckiSpreadsItsWeightsInBothDirections) {
    // The weights add up to 42, which is also the divisor: a weight of 8 gives 8 x 42 div 42 = 8,
    // with no rounding to allow for. Column 10 of 20 keeps the whole pattern clear of the edges.
    const int width = 20, value = 100, e = 42; // e = 42 makes each share exactly its weight
    struct Case {
        int row; // row of the error; row 0 is walked to the right, row 1 to the left
        std::vector<std::pair<int, std::vector<int>>> expected; // row -> columns 8..12
    };
    // The error goes two pixels ahead and two rows down. Walking left mirrors the shares in the
    // error's own row, 8 then 4 at columns 9 and 8; the rows below are symmetric and look the same
    // either way.
    const Case cases[] = {
        {0, {{0, {0, 0, 0, 8, 4}}, {1, {2, 4, 8, 4, 2}}, {2, {1, 2, 4, 2, 1}}}},
        {1, {{1, {4, 8, 0, 0, 0}}, {2, {2, 4, 8, 4, 2}}, {3, {1, 2, 4, 2, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EchoLookup lookup;
        TStuckiDitherer ditherer(width, lookup);
        // Four rows, because an error in row 1 reaches row 3.
        auto asked = Walk(ditherer, lookup, width, 4, value, [&](int y, int x) {
            if (y == c.row && x == 10) lookup.answer = RgbColor{value - e, value - e, value - e};
        });
        for (const auto& [row, shares] : c.expected)
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(value + shares[k], asked[row][8 + k])
                    << "row " << row << " column " << 8 + k;
        // Three columns from the error, one beyond the reach of the pattern.
        EXPECT_EQ(value, asked[c.row][7]);
    }
}

TEST(Dithering, NoErrorMeansTheSameIndicesAsNearest) {
    std::mt19937 rng(5);
    // Channels are multiples of 51 from 0 to 255, which are exactly the Netscape levels. The
    // lookup returns the colour itself, so the ditherers have no error to spread.
    Bitmap picture(23, 17, PixelFormat::Bgr24);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y,
                {uint8_t(51 * (rng() % 6)), uint8_t(51 * (rng() % 6)), uint8_t(51 * (rng() % 6))});
    EXPECT_EQ(ReduceColors(picture, rkNetscape216, dkNearest, 8),
              ReduceColors(picture, rkNetscape216, dkFloydSteinberg, 8));
    EXPECT_EQ(ReduceColors(picture, rkNetscape216, dkNearest, 8),
              ReduceColors(picture, rkNetscape216, dkStucki, 8));
}

namespace {

// The walk order of the octree: red, green, blue bits interleaved, most significant first.
uint32_t WalkKey(RgbColor c) {
    // Eight rounds of three bits give a 24-bit key, different for each colour. In the lowest round
    // (1, 0, 0) gives 4, (0, 1, 0) gives 2 and (0, 0, 1) gives 1, so sorting by key visits the
    // children of a node in index order.
    uint32_t key = 0;
    for (int bit = 7; bit >= 0; --bit)
        key =
            (key << 3) | (((c.r >> bit) & 1) << 2) | (((c.g >> bit) & 1) << 1) | ((c.b >> bit) & 1);
    return key;
}

Bitmap Strip(const std::vector<RgbColor>& colors) {
    // A single row, so the quantizer meets the colours in the order of the vector. The merging
    // test relies on this, because the newest node depends on arrival order.
    Bitmap bitmap(static_cast<int>(colors.size()), 1, PixelFormat::Bgr24);
    for (size_t i = 0; i < colors.size(); ++i) bitmap.setPixel(static_cast<int>(i), 0, colors[i]);
    return bitmap;
}

} // namespace

TEST(Octree, KeepsUpTo256ColoursExactlyInWalkOrder) {
    std::mt19937 rng(9);
    std::set<uint32_t> seen;
    std::vector<RgbColor> colors;
    while (colors.size() < 256) {
        RgbColor c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        if (seen.insert(WalkKey(c)).second) colors.push_back(c);
    }
    // Repeat some colours: counts must not change the averages of exact leaves.
    std::vector<RgbColor> pixels = colors;
    // 40 colours now occur twice. A leaf divides its sum by its count, so (c + c) div 2 is still
    // c.
    pixels.insert(pixels.end(), colors.begin(), colors.begin() + 40);
    std::vector<RgbColor> palette = QuantizePalette(Strip(pixels), 256, 8);
    std::vector<RgbColor> expected = colors;
    std::sort(expected.begin(), expected.end(),
              [](RgbColor a, RgbColor b) { return WalkKey(a) < WalkKey(b); });
    EXPECT_EQ(expected, palette);

    std::vector<RgbColor> single = QuantizePalette(Flat(3, 3, {9, 99, 199}), 256, 8);
    ASSERT_EQ(256u, single.size());
    EXPECT_EQ((RgbColor{9, 99, 199}), single[0]);
    // The entries after the leaves repeat the first leaf, so the search never prefers them.
    EXPECT_EQ((RgbColor{9, 99, 199}), single[255]);
    EXPECT_EQ(16u, QuantizePalette(Flat(3, 3, {1, 2, 3}), 16, 8).size());
}

TEST(Octree, A257thColourMergesTheMostRecentLevel7NodeFirst) {
    // (i, 0, 0) for i = 0..255: 128 level-7 nodes of two leaves; the one of 254/255 is newest.
    std::vector<RgbColor> base;
    for (int i = 0; i < 256; ++i) base.push_back(RgbColor{uint8_t(i), 0, 0});
    struct Case {
        const char* name;
        RgbColor extra;
    };
    // (0, 1, 0) joins the existing node of (0, 0, 0); (0, 0, 200) makes a new level-7 node of
    // one leaf, whose merge leaves 257 leaves, so the 254/255 node is merged next.
    const Case cases[] = {{"existing node", {0, 1, 0}}, {"new single-leaf node", {0, 0, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RgbColor> pixels = base;
        pixels.push_back(c.extra);
        TColorQuantizer quantizer(256, 8);
        quantizer.ProcessImage(Strip(pixels));
        // One merge of two leaves turns 257 into 256. In the second case the first merge replaces
        // one leaf by one and gains nothing, so another has to follow.
        EXPECT_EQ(256, quantizer.LeafCount());
        std::vector<RgbColor> table = quantizer.GetColorTable();
        auto has = [&](RgbColor x) {
            return std::find(table.begin(), table.end(), x) != table.end();
        };
        // Exact in both cases: even when its node is merged, (0, 0, 200) is averaged with nothing
        // else.
        EXPECT_TRUE(has(c.extra));
        EXPECT_TRUE(has(RgbColor{254, 0, 0})); // (254 + 255) div 2
        // This is the proof of the merge, since 254 would be in the table without one. 253 still
        // being there shows that the pair before it was left alone.
        EXPECT_FALSE(has(RgbColor{255, 0, 0}));
        EXPECT_TRUE(has(RgbColor{253, 0, 0}));
    }
}
