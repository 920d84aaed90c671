/*
 * Checks picture effects, the rule that fits a frame into a rectangle, the bilinear resize, and
 * ShowFrame, which joins the three on a canvas. Effects come in a preview and an output version
 * that differ for some inputs, so cases name the one they use. Expected values are exact, because
 * the tests fix the integer arithmetic, the order in which pixels are rewritten and the random
 * sequence, not just the look. Changing a loop's direction or a rounding step will therefore fail
 * here.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/effects/frame_effects.h"

namespace {

// Chooses between ApplyPreviewEffect and ApplyEffect in the table of cases.
enum class Where { Preview, Output };

Bitmap Uniform(RgbColor c, PixelFormat format = PixelFormat::Bgr24) {
    Bitmap b(5, 4, format);
    b.fill(c);
    return b;
}

// One grey row, so that a neighbour's rewritten value shows in the next pixel.
Bitmap GreyRow(std::initializer_list<int> values) {
    Bitmap b(static_cast<int>(values.size()), 1);
    int x = 0;
    for (int v : values) {
        uint8_t g = static_cast<uint8_t>(v);
        b.setPixel(x++, 0, {g, g, g});
    }
    return b;
}

// Reads the red channel of row 0, which is enough for pictures whose three channels are equal.
std::vector<int> Greys(const Bitmap& b) {
    std::vector<int> out;
    for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, 0).r);
    return out;
}

} // namespace

TEST(FrameEffects, UniformPicturesBecomeTheExpectedColour) {
    struct Case {
        Effect effect;
        Where where;
        RgbColor in, out;
    };
    // The black and white limit lies between 127 and 128. Pure green becomes white although the
    // plain mean of its channels is 85, so the limit is not applied to that mean. The same red
    // turns to grey 84 in the preview and 53 in the output, so the two versions cannot be swapped.
    const Case cases[] = {
        {Effect::None, Where::Output, {12, 34, 56}, {12, 34, 56}},
        {Effect::BlackWhite, Where::Output, {128, 128, 128}, {255, 255, 255}},
        {Effect::BlackWhite, Where::Preview, {127, 127, 127}, {0, 0, 0}},
        {Effect::BlackWhite, Where::Output, {0, 255, 0}, {255, 255, 255}},
        {Effect::GrayScale, Where::Preview, {255, 255, 255}, {255, 255, 255}},
        {Effect::GrayScale, Where::Preview, {128, 128, 128}, {128, 128, 128}},
        {Effect::GrayScale, Where::Preview, {255, 0, 0}, {84, 84, 84}},
        {Effect::GrayScale, Where::Output, {255, 0, 0}, {53, 53, 53}},
        {Effect::GrayScale, Where::Output, {0, 0, 0}, {0, 0, 0}},
        {Effect::Emboss, Where::Output, {200, 10, 90}, {127, 127, 127}},
        {Effect::Invert, Where::Preview, {0, 100, 255}, {255, 155, 0}},
        {Effect::Blur, Where::Output, {200, 10, 90}, {200, 10, 90}},
        {Effect::Sharpen, Where::Preview, {200, 10, 90}, {200, 10, 90}},
        {Effect::Brighten, Where::Output, {0, 0, 0}, {1, 1, 1}},
        {Effect::Brighten, Where::Preview, {255, 255, 255}, {255, 255, 255}},
        {Effect::Brighten, Where::Output, {128, 64, 200}, {192, 113, 244}},
        {Effect::Red, Where::Output, {0, 255, 0}, {0, 0, 0}},
        {Effect::Red, Where::Preview, {200, 100, 50}, {200, 0, 0}},
        {Effect::Green, Where::Output, {200, 100, 50}, {0, 100, 0}},
        {Effect::Blue, Where::Output, {200, 100, 50}, {0, 0, 50}},
    };
    EffectNoise noise(1);
    for (const Case& c : cases) {
        for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
            // Output cases run on 24-bit pictures alone, since the output grey leaves a 32-bit
            // picture unchanged, as the next test shows.
            if (c.where == Where::Output && format == PixelFormat::Bgra32) continue;
            Bitmap b = Uniform(c.in, format);
            if (c.where == Where::Preview)
                ApplyPreviewEffect(b, c.effect, noise);
            else
                ApplyEffect(b, c.effect, noise);
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    ASSERT_EQ(b.pixel(x, y), c.out)
                        << "effect " << static_cast<int>(c.effect) << " "
                        << (c.where == Where::Preview ? "preview " : "output ")
                        << static_cast<int>(format) << " bits at " << x << "," << y;
        }
    }
}

TEST(FrameEffects, LayoutAfterTheEffect) {
    EffectNoise noise(1);
    Bitmap frame = Uniform({1, 2, 3}, PixelFormat::Bgra32);
    // Effects differ in the layout they leave behind: Brighten turns the preview frame into 24
    // bits, while BlackWhite keeps 32. Code that runs after an effect has to read the format
    // again.
    ApplyPreviewEffect(frame, Effect::Brighten, noise);
    EXPECT_EQ(frame.format(), PixelFormat::Bgr24);
    frame = Uniform({1, 2, 3}, PixelFormat::Bgra32);
    ApplyPreviewEffect(frame, Effect::BlackWhite, noise);
    EXPECT_EQ(frame.format(), PixelFormat::Bgra32);
    // The weighted grey touches only 24-bit pictures.
    Bitmap other = Uniform({255, 0, 0}, PixelFormat::Bgra32);
    ApplyEffect(other, Effect::GrayScale, noise);
    EXPECT_EQ(other.pixel(0, 0), (RgbColor{255, 0, 0}));
}

TEST(FrameEffects, NeighbourOperationsInStorageOrder) {
    // Worked by hand; each pass reads the pixels to its left with their new values.
    Bitmap blur = GreyRow({0, 0, 255});
    // The first result is 119 although that pixel and its neighbour are black, so the white pixel
    // two places away already counts.
    Blur(blur);
    EXPECT_EQ(Greys(blur), (std::vector<int>{119, 131, 131}));
    Bitmap sharp = GreyRow({100, 50, 200});
    // The dark pixel between brighter ones is pushed down to 0 and the bright one up to 255, the
    // ends of the range.
    Sharpen(sharp);
    EXPECT_EQ(Greys(sharp), (std::vector<int>{116, 0, 255}));
    Bitmap emboss = GreyRow({10, 50, 30});
    // The results match 127 plus half the step to the right neighbour: 127 + (50 - 10) / 2 = 147
    // and 127 + (30 - 50) / 2 = 117. The last pixel has no right neighbour and stays at 127.
    Emboss(emboss);
    EXPECT_EQ(Greys(emboss), (std::vector<int>{147, 117, 127}));

    // Rows go top-down in storage: a rewritten row above feeds the row below.
    Bitmap column(1, 3);
    column.setPixel(0, 0, {0, 0, 0});
    column.setPixel(0, 1, {0, 0, 0});
    column.setPixel(0, 2, {255, 255, 255});
    // This is the first blur row turned on its side, and it must give the same 119 and 131.
    Blur(column);
    EXPECT_EQ(column.pixel(0, 0).r, 119);
    EXPECT_EQ(column.pixel(0, 2).r, 131);
}

TEST(FrameEffects, RampTables) {
    uint8_t identity[256], zero[256], lifted[256];
    // An amount of 0 changes nothing, -255 sends the whole range to 0, and 100 lifts 0 to 100
    // while the top stays at 255.
    BuildRamp(0, identity);
    BuildRamp(-255, zero);
    BuildRamp(100, lifted);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(identity[i], i);
        ASSERT_EQ(zero[i], 0);
    }
    EXPECT_EQ(lifted[0], 100);
    EXPECT_EQ(lifted[255], 255);
}

TEST(FrameEffects, NoiseIsOneSeededValuePerPixel) {
    Bitmap a = Uniform({128, 128, 128}), b = Uniform({128, 128, 128});
    a.setSize(40, 40);
    // Growing from 5x4 clears the new area, so the colour is filled in again after the resize.
    a.fill({128, 100, 90});
    b = a;
    // Equal seeds must give equal pictures through both versions of the effect, and a different
    // seed a different picture.
    EffectNoise first(7), again(7), other(8);
    ApplyEffect(a, Effect::Noise, first);
    ApplyPreviewEffect(b, Effect::Noise, again);
    EXPECT_EQ(a, b);
    Bitmap c = Uniform({128, 100, 90});
    c.setSize(40, 40);
    c.fill({128, 100, 90});
    ApplyEffect(c, Effect::Noise, other);
    EXPECT_NE(a, c);
    std::set<int> offsets;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            RgbColor p = a.pixel(x, y);
            // The offset found in red must appear in green and blue too, so one random value
            // serves the pixel. With 90 as the lowest channel and 128 as the highest, offsets from
            // -25 to 24 never reach 0 or 255, and clamping cannot hide a difference.
            int k = p.r - 128;
            ASSERT_EQ(p.g - 100, k);
            ASSERT_EQ(p.b - 90, k);
            offsets.insert(k);
        }
    // There are 50 possible offsets and 1600 pixels, and with this fixed seed both extremes occur.
    EXPECT_EQ(*offsets.begin(), -25);
    EXPECT_EQ(*offsets.rbegin(), 24);
    // Values clamp at the ends.
    Bitmap white = Uniform({255, 255, 255});
    ApplyEffect(white, Effect::Noise, first);
    // The lowest possible result is 255 - 25 = 230. A sum that wrapped past 255 would come out
    // near 0.
    for (int x = 0; x < 5; ++x) EXPECT_GE(white.pixel(x, 0).r, 230);
}

TEST(FrameFit, RectangleRule) {
    struct Case {
        int w, h;
        FrameRect clip, fitted;
    };
    // Right and bottom lie just outside the rectangle. For 640x480 in 478x318 the height decides:
    // the width is 318 x 4 / 3 = 424, the margin (478 - 424) / 2 = 27 and the right edge 478 - 27
    // = 451. The margin is rounded once, halves to even, and taken off both sides: 100.5 becomes
    // 100 in a width of 301, which leaves 201 as the right edge.
    const Case cases[] = {
        {640, 480, {0, 0, 478, 318}, {27, 0, 451, 318}},
        {1920, 800, {0, 0, 400, 300}, {0, 67, 400, 233}},
        {640, 480, {10, 20, 330, 260}, {10, 20, 330, 260}},
        {100, 100, {0, 0, 301, 100}, {100, 0, 201, 100}},
        {3, 1, {0, 0, 4, 4}, {0, 1, 4, 3}}, // (4 - 4/3) / 2 = 1.33
        {1, 2, {0, 0, 5, 4}, {2, 0, 3, 4}}, // (5 - 2) / 2 = 1.5 rounds to 2
        {1, 2, {0, 0, 7, 4}, {2, 0, 5, 4}}, // (7 - 2) / 2 = 2.5 rounds to 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrame(c.w, c.h, c.clip), c.fitted) << c.w << "x" << c.h;
}

TEST(BilinearResize, SixteenSixteenArithmetic) {
    // The last target column samples inside the source's last column, so 255 is never reached.
    Bitmap row(2, 1);
    row.setPixel(1, 0, {255, 255, 255});
    Bitmap wide = BilinearResize(row, 4, 1);
    // The step through the source is (2 - 1) / 4 of a pixel, so the values are 0, 63.75, 127.5 and
    // 191.25 with the fractions cut off.
    EXPECT_EQ(Greys(wide), (std::vector<int>{0, 63, 127, 191}));

    Bitmap column(1, 2, PixelFormat::Bgra32);
    column.setPixel(0, 1, {255, 255, 255});
    Bitmap tall = BilinearResize(column, 1, 4);
    EXPECT_EQ(tall.format(), PixelFormat::Bgra32);
    const int expected[] = {0, 63, 127, 191};
    for (int y = 0; y < 4; ++y) EXPECT_EQ(tall.pixel(0, y).g, expected[y]) << y;

    // The same size still shifts by a fraction of a pixel.
    Bitmap same = BilinearResize(GreyRow({0, 100, 200, 255}), 4, 1);
    // Here the step is 3 / 4, not 1: position 0.75 gives 75, 1.5 gives 150, and 2.25 gives 200 +
    // 55 / 4, cut to 213.
    EXPECT_EQ(Greys(same), (std::vector<int>{0, 75, 150, 213}));

    // White stays white although the row weights sum to 65537.
    Bitmap flat = Uniform({255, 255, 255});
    // A weight sum one above 65536 gives 255.004, which is cut to 255. Rounding up instead would
    // wrap a byte to 0.
    Bitmap resized = BilinearResize(flat, 13, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(resized.pixel(x, y), (RgbColor{255, 255, 255}));
}

TEST(ShowFrame, FitsResizesAndDrawsWithBlackBars) {
    Bitmap canvas(478, 318, PixelFormat::Bgra32);
    canvas.fill({9, 9, 9});
    Bitmap frame(640, 480, PixelFormat::Bgra32);
    frame.fill({200, 100, 50});
    EffectNoise noise(3);
    ASSERT_TRUE(ShowFrame(canvas, {0, 0, 478, 318}, frame, Effect::Invert, noise));
    // ShowFrame changes the caller's frame: it comes back resized to 424x318 and with the effect
    // applied.
    EXPECT_EQ(frame.width(), 424);
    EXPECT_EQ(frame.height(), 318);
    EXPECT_EQ(frame.pixel(0, 0), (RgbColor{55, 155, 205}));
    // The picture covers columns 27 to 450, so 26 and 451 are the nearest bar columns. They must
    // turn black although the canvas held another colour before.
    for (int x : {0, 26, 451, 477}) EXPECT_EQ(canvas.pixel(x, 100), (RgbColor{})) << x;
    for (int x : {27, 240, 450}) EXPECT_EQ(canvas.pixel(x, 100), (RgbColor{55, 155, 205})) << x;

    Bitmap empty;
    Bitmap before = canvas;
    // An empty frame is refused before the canvas is touched, so the bars are not drawn either.
    EXPECT_FALSE(ShowFrame(canvas, {0, 0, 478, 318}, empty, Effect::None, noise));
    EXPECT_EQ(canvas, before);
}

// 640 x 360 stored with pixels a third wider than high shows as 853 x 360: full width.
TEST(ShowFrame, FitsTheShownSizeOfNonSquarePixels) {
    Bitmap canvas(478, 318, PixelFormat::Bgr24);
    Bitmap frame(640, 360, PixelFormat::Bgra32);
    frame.fill({10, 200, 30});
    EffectNoise noise(3);
    // The last two arguments replace the frame's own size in the fitting rule, while the stored
    // 640x360 pixels are what gets resized. The height would be 360 x 478 / 853 = 201.74, which
    // makes the margin 58.13, rounded to 58, and leaves 318 - 116 = 202 rows.
    ASSERT_TRUE(ShowFrame(canvas, {0, 0, 478, 318}, frame, Effect::None, noise, 853, 360));
    EXPECT_EQ(frame.width(), 478);
    EXPECT_EQ(frame.height(), 202); // 318 - 2 x Round((318 - 360 / (853 / 478.0)) / 2)
}
