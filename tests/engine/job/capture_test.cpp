/*
 * Checks saving one picture from an open video: how a typed name and a chosen format settle the
 * file name and format, and what then stands on disk. The fixture loads the libraries and opens a
 * clip for each test, but reads no frame; a test has to call ReadNextFrame before a capture can
 * succeed. Results are judged from the written file, either by ImageMagick's report of format,
 * size and pixels or by comparing its bytes.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/job/capture.h"
#include "fixture_videos.h"
#include "imaging/image_error.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

class CaptureTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
    // source.
    void SetUp() override {
        ASSERT_TRUE(source.LoadLibraries("")) << source.LastError();
        ASSERT_TRUE(source.Open(FixturePath("h264.mp4"))) << source.LastError();
    }
    TVideoSource source;
    EffectNoise noise{7};
    TempDir dir;
};

} // namespace

TEST(CaptureTarget, TheChosenFormatDecidesAndAddsItsExtension) {
    struct Case {
        const char* name;
        ImageFormat chosen;
        const char* file;
        ImageFormat format;
    };
    // An extension that names a known format wins over the chosen one, so "shot.png" stays PNG
    // although TIFF was chosen. Both BMP kinds share ".bmp", and there the choice decides. An
    // unknown ending such as ".v1" counts as part of the name and gets the real extension after
    // it, and a dot in a folder name does not count as an extension.
    const Case cases[] = {
        {"shot", ImageFormat::Tiff, "shot.tif", ImageFormat::Tiff},
        {"shot.TIF", ImageFormat::Tiff, "shot.TIF", ImageFormat::Tiff},
        {"shot.bmp", ImageFormat::Os2Bmp, "shot.bmp", ImageFormat::Os2Bmp},
        {"shot.bmp", ImageFormat::Bmp, "shot.bmp", ImageFormat::Bmp},
        {"shot", ImageFormat::Os2Bmp, "shot.bmp", ImageFormat::Os2Bmp},
        {"shot.png", ImageFormat::Tiff, "shot.png", ImageFormat::Png},
        {"take 2.v1", ImageFormat::Png, "take 2.v1.png", ImageFormat::Png},
        {"dir.d/shot", ImageFormat::Dcx, "dir.d/shot.dcx", ImageFormat::Dcx},
        {"shot.jpeg", ImageFormat::Jpeg, "shot.jpeg", ImageFormat::Jpeg},
    };
    for (const Case& c : cases) {
        CaptureTarget t = ResolveCaptureTarget(c.name, c.chosen);
        EXPECT_EQ(t.FileName, c.file) << c.name;
        EXPECT_EQ(t.Format, c.format) << c.name;
    }
}

TEST_F(CaptureTest, WithoutAPictureNothingIsSaved) {
    Bitmap picture;
    std::string message;
    EXPECT_FALSE(PrepareCapture(source, CaptureRequest{}, noise, picture, message));
    // The error text is read after the call, so it is the one the failed capture left in the
    // source.
    EXPECT_EQ(message, "***ReadFrame failed: " + source.LastError());
}

TEST_F(CaptureTest, SavesTheShownFrameAtTheOutputSizeWithTheEffect) {
    ASSERT_TRUE(source.ReadNextFrame());
    source.SetOutputBits(32); // what the preview leaves behind
    std::string message;
    // Width 0 keeps the picture's own width.
    ASSERT_TRUE(CaptureFrame(source,
                             CaptureRequest{0, 30, ResampleFilter::BSpline, Effect::None, {}},
                             noise, dir.file("first shot"), ImageFormat::Tiff, message));
    // The height is the 30 asked for, and 64 is the clip's own width. The name had no extension,
    // so the chosen format added ".tif".
    EXPECT_EQ(Identify(dir.file("first shot.tif")), "TIFF 64 30 DirectClass sRGB");

    // No frame is read in between: a second capture works from the picture already read, with
    // another size and effect.
    ASSERT_TRUE(CaptureFrame(source,
                             CaptureRequest{32, 24, ResampleFilter::None, Effect::BlackWhite, {}},
                             noise, dir.file("bw.png"), ImageFormat::Tiff, message));
    std::vector<uint8_t> pixels = MagickPixels(dir.file("bw.png"));
    EXPECT_EQ(pixels.size(), 32u * 24 * 3);
    // The set folds equal bytes together, so {0, 255} means that each channel of each pixel is at
    // one of the two ends and that both ends occur.
    std::set<uint8_t> values(pixels.begin(), pixels.end());
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));
}

// A phone clip is captured upright; size 0 is the picture's own, stretched by its pixel shape.
TEST_F(CaptureTest, CapturesUprightAtTheDisplayShape) {
    // Replaces the clip opened by SetUp, so a frame has to be read from the new one.
    ASSERT_TRUE(source.Open(FixturePath("sar4x3_rotate90.mp4"))) << source.LastError();
    ASSERT_TRUE(source.ReadNextFrame());
    std::string message;
    ASSERT_TRUE(CaptureFrame(source, CaptureRequest{}, noise, dir.file("turned"), ImageFormat::Png,
                             message));
    // The quarter turn also turns the pixel shape: the upright width of 360 becomes 360 x 3 / 4 =
    // 270, while the height stays 640.
    EXPECT_EQ(Identify(dir.file("turned.png")), "PNG 270 640 DirectClass sRGB");
}

TEST_F(CaptureTest, AFailedWriteKeepsTheOlderFile) {
    ASSERT_TRUE(source.ReadNextFrame());
    const std::string path = dir.file("keep.jpg");
    std::string message;
    ASSERT_TRUE(CaptureFrame(source, CaptureRequest{}, noise, path, ImageFormat::Jpeg, message));
    // The whole content is kept, so a shortened or partly rewritten file would show as well as a
    // missing one.
    const std::vector<uint8_t> before = ReadFile(path);
    // JPEG holds at most 65500 pixels a side.
    EXPECT_THROW(CaptureFrame(source,
                              CaptureRequest{65501, 1, ResampleFilter::None, Effect::None, {}},
                              noise, path, ImageFormat::Jpeg, message),
                 ImageError);
    EXPECT_EQ(ReadFile(path), before);
}
