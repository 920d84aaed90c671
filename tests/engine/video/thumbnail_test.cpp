/*
 * Checks how a picture becomes a strip thumbnail: bilinear scaling first, then drawing inside a
 * border, then grabbing from a video source. The scaling and drawing tests build their pictures by
 * hand, so the expected pixels follow from arithmetic, while the grab test decodes a fixture clip
 * and allows for coding loss. Its steps share one source and depend on their order, since each
 * grab starts from where the last one left it.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/video/bilinear_scale.h"
#include "engine/video/thumbnail.h"
#include "fixture_videos.h"

namespace {

const RgbColor kBlack{0, 0, 0};
const RgbColor kRed{255, 0, 0};
const RgbColor kBlue{0, 0, 255};

TEST(BilinearScale, InterpolatesBetweenPixelCentres) {
    Bitmap src(2, 1, PixelFormat::Bgr24);
    src.setPixel(0, 0, {0, 0, 0});
    src.setPixel(1, 0, {255, 100, 20});
    Bitmap dst = ScaleBilinear(src, 4, 1);
    const RgbColor expected[] = {{0, 0, 0}, {64, 25, 5}, {191, 75, 15}, {255, 100, 20}};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.pixel(x, 0), expected[x]) << x;
}

TEST(BilinearScale, KeepsTheDepthAndFlatColours) {
    for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
        Bitmap src(37, 11, format);
        src.fill({10, 200, 30});
        Bitmap dst = ScaleBilinear(src, 95, 73);
        EXPECT_EQ(dst.format(), format);
        for (auto [x, y] : {std::pair{0, 0}, {94, 72}, {50, 40}})
            EXPECT_EQ(dst.pixel(x, y), (RgbColor{10, 200, 30}));
    }
}

// Red over blue, an odd size: whatever its proportions the picture fills 95 x 73 at (1, 1),
// leaving the black border of the strip.
TEST(Thumbnail, DrawFillsTheFrameInsideTheBorder) {
    Bitmap picture(41, 7, PixelFormat::Bgra32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 41; ++x) picture.setPixel(x, y, y < 3 ? kRed : kBlue);
    FrameEntry record;
    DrawThumbnail(record.Thumbnail, picture);

    const Bitmap& t = record.Thumbnail;
    ASSERT_EQ(t.width(), 100);
    ASSERT_EQ(t.height(), 75);
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(t.pixel(x, 0), kBlack) << x;
        EXPECT_EQ(t.pixel(x, 74), kBlack) << x;
    }
    for (int y = 0; y < 75; ++y) {
        EXPECT_EQ(t.pixel(0, y), kBlack) << y;
        for (int x = 96; x < 100; ++x) EXPECT_EQ(t.pixel(x, y), kBlack) << x << "," << y;
    }
    for (int x : {1, 95}) {
        EXPECT_EQ(t.pixel(x, 1), kRed);
        EXPECT_EQ(t.pixel(x, 73), kBlue);
    }
}

TEST(Thumbnail, GrabDecodesTheNextPictureUnlessToldToUseTheCurrent) {
    TVideoSource source;
    ASSERT_TRUE(source.LoadLibraries("")) << source.LastError();
    ASSERT_TRUE(source.Open(FixturePath("quad601.mp4"))) << source.LastError();

    FrameEntry record;
    EXPECT_TRUE(GrabThumbnail(source, record, false));
    EXPECT_EQ(source.OutputBits(), 32);
    EXPECT_NEAR(source.FramePtsUs(), 0, 1);
    // The top-left quadrant of the picture lands in the top-left of the thumbnail.
    RgbColor topLeft = record.Thumbnail.pixel(10, 10);
    EXPECT_NEAR(topLeft.r, 0xC0, 3);
    EXPECT_NEAR(topLeft.g, 0x30, 3);
    EXPECT_NEAR(topLeft.b, 0x20, 3);

    FrameEntry again;
    EXPECT_TRUE(GrabThumbnail(source, again, true));
    // The time is still that of the first picture, so the grab reused it instead of decoding the
    // second.
    EXPECT_NEAR(source.FramePtsUs(), 0, 1);
    EXPECT_EQ(again.Thumbnail, record.Thumbnail);

    while (source.ReadNextFrame()) {
    }
    FrameEntry end;
    // With no picture left the grab fails and the entry keeps the thumbnail a new one has.
    EXPECT_FALSE(GrabThumbnail(source, end, false));
    EXPECT_EQ(end.Thumbnail, FrameEntry{}.Thumbnail);
}

} // namespace
