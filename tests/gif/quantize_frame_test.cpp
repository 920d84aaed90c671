#include <sstream>

#include <gtest/gtest.h>

#include "gif/gif_exception.h"
#include "gif/gif_image.h"
#include "gif/quantize_frame.h"

namespace {

// A 37 x 21 picture with many colours: dithering and every palette have work to do.
Bitmap Colourful() {
    Bitmap b(37, 21, PixelFormat::Bgr24);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixel(x, y, RgbColor{uint8_t(x * 7), uint8_t(y * 12), uint8_t((x * y) % 256)});
    return b;
}

} // namespace

// The step on its own gives what a document's frame holds after building it from the same
// picture with the same settings, for each kind of reduction and for an indexed picture.
TEST(QuantizeFrame, GivesTheIndicesAndPaletteOfADocumentFrame) {
    Bitmap indexed(5, 3, PixelFormat::Indexed8);
    indexed.palette() = {{1, 2, 3}, {40, 50, 60}, {200, 100, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) indexed.row(y)[x] = static_cast<uint8_t>((x + y) % 3);
    Bitmap few(4, 2, PixelFormat::Bgr24);
    few.fill({9, 8, 7});
    few.setPixel(3, 1, {1, 1, 1});
    struct Case {
        const Bitmap* picture;
        TReductionKind reduction;
        TDitherKind dither;
    };
    const Bitmap colourful = Colourful();
    const Case cases[] = {
        {&colourful, rkNetscape216, dkNearest},
        {&colourful, rkNetscape216, dkFloydSteinberg},
        {&colourful, rkWindows20, dkStucki},
        {&colourful, rkGrayScale256, dkNearest},
        {&colourful, rkMonochrome, dkFloydSteinberg},
        {&colourful, rkQuantize, dkFloydSteinberg},
        {&few, rkNone, dkNearest},
        {&indexed, rkNetscape216, dkFloydSteinberg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reduction " << c.reduction << ", dither " << c.dither);
        const TIndexedFrame frame = QuantizeFrame(*c.picture, c.reduction, c.dither, 8);
        TGIFImage image;
        image.ReductionKind = c.reduction;
        image.DitherKind = c.dither;
        image.AddFrame(*c.picture);
        EXPECT_EQ(frame.Width, c.picture->width());
        EXPECT_EQ(frame.Height, c.picture->height());
        EXPECT_EQ(frame.Pixels, image.Images(0).Pixels);
        EXPECT_EQ(frame.Palette, image.Images(0).ColorMap.ExportPalette());

        // And a frame built from the step's result is written as the one built from the picture.
        TGIFImage fromIndices;
        fromIndices.AddFrame(frame);
        std::ostringstream a, b;
        image.SaveToStream(a);
        fromIndices.SaveToStream(b);
        EXPECT_EQ(a.str(), b.str());
    }
    EXPECT_EQ(QuantizeFrame(few, rkNone, dkNearest, 8).Palette,
              (std::vector<RgbColor>{{9, 8, 7}, {1, 1, 1}}));
}

TEST(QuantizeFrame, TrueColourPast256ColoursOverflows) {
    Bitmap many(257, 1, PixelFormat::Bgr24);
    for (int x = 0; x < 257; ++x) many.setPixel(x, 0, {uint8_t(x), uint8_t(x >> 8), 0});
    try {
        QuantizeFrame(many, rkNone, dkNearest, 8);
        FAIL() << "no exception";
    } catch (const GIFException& e) {
        EXPECT_STREQ("Color table overflow", e.what());
    }
}
