// The optimizer's tolerance: pixels that changed by no more than it repeat what the screen shows,
// the error never adds up from frame to frame, and the saved file shows each frame within it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif/lossy_frames.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "optimizer_test_support.h"
#include "support/gif_reader.h"

namespace {

std::vector<RgbColor> ColoursOf(const TGIFSubImage& frame) {
    std::vector<RgbColor> colours;
    for (uint8_t p : frame.Pixels) colours.push_back(frame.ActiveColorMap().Colors(p));
    return colours;
}

uint8_t Grey(int value) {
    return static_cast<uint8_t>(value);
}
RgbColor G(int value) {
    return {Grey(value), Grey(value), Grey(value)};
}

struct Case {
    const char* name;
    int tolerance;
    bool shareOneMap;
    // Three frames of four grey pixels (one block), and the greys the frames show afterwards.
    std::vector<std::vector<int>> frames;
    std::vector<std::vector<int>> shown;
};

// Tolerance 4: a block repeats the screen when its mean is within 2 and no pixel is off by
// more than 8.
TEST(KeepWithinTolerance, RepeatsTheScreenOnlyWithinTheTolerance) {
    const std::vector<int> flat = {100, 100, 100, 100};
    const Case cases[] = {
        {"off",
         0,
         false,
         {flat, {103, 97, 101, 99}, {106, 106, 106, 106}},
         {flat, {103, 97, 101, 99}, {106, 106, 106, 106}}},
        {"grain",
         4,
         false,
         {flat, {103, 97, 101, 99}, {106, 106, 106, 106}},
         {flat, flat, {106, 106, 106, 106}}},
        {"grain, one map",
         4,
         true,
         {flat, {103, 97, 101, 99}, {106, 106, 106, 106}},
         {flat, flat, {106, 106, 106, 106}}},
        {"pixels at the limit", 4, false, {flat, {96, 104, 97, 108}, flat}, {flat, flat, flat}},
        {"a pixel past it",
         4,
         false,
         {flat, {96, 104, 95, 109}, flat},
         {flat, {96, 104, 95, 109}, flat}},
        // 104 is within 2 of the frame before (102), not of the screen (100): it is drawn.
        {"no drift",
         4,
         false,
         {flat, {102, 102, 102, 102}, {104, 104, 104, 104}},
         {flat, flat, {104, 104, 104, 104}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage image;
        for (const auto& greys : c.frames) {
            std::vector<RgbColor> palette;
            std::vector<uint8_t> indices;
            for (int g : greys) {
                auto at = std::find(palette.begin(), palette.end(), G(g));
                if (at == palette.end()) at = palette.insert(palette.end(), G(g));
                indices.push_back(static_cast<uint8_t>(at - palette.begin()));
            }
            // The frame's map holds every colour the animation shows, as one palette for all
            // frames would.
            for (const auto& other : c.frames)
                for (int g : other)
                    if (std::find(palette.begin(), palette.end(), G(g)) == palette.end())
                        palette.push_back(G(g));
            AddIndexedFrame(image, 4, 1, indices, palette, 10);
        }
        if (c.shareOneMap) MergeColorMaps(image);
        KeepWithinTolerance(image, c.tolerance);
        for (size_t f = 0; f < c.shown.size(); ++f) {
            std::vector<RgbColor> expected;
            for (int g : c.shown[f]) expected.push_back(G(g));
            EXPECT_EQ(ColoursOf(image.Images(static_cast<int>(f))), expected) << "frame " << f;
        }
    }
}

TEST(KeepWithinTolerance, LeavesABlockWhoseScreenColoursTheMapLacks) {
    TGIFImage image;
    AddIndexedFrame(image, 2, 1, {0, 1}, {G(100), G(90)}, 10);
    AddIndexedFrame(image, 2, 1, {0, 1}, {G(102), G(90)}, 10);
    KeepWithinTolerance(image, 8);
    EXPECT_EQ(ColoursOf(image.Images(1)), (std::vector<RgbColor>{G(102), G(90)}));
}

// Grain over a ramp, as a video's noise: the file gets smaller, and giflib shows every frame
// within twice the tolerance of its input on each channel.
TEST(KeepWithinTolerance, SavedFramesStayWithinItAndTheFileShrinks) {
    const int width = 40, height = 24;
    std::mt19937 random(5);
    std::vector<Bitmap> pictures;
    for (int f = 0; f < 8; ++f) {
        Bitmap picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, G(std::clamp<int>(x * 4 + int(random() % 11) - 5, 0, 255)));
        // Something moves too, so that no frame is left with nothing to draw.
        for (int y = 8; y < 16; ++y)
            for (int x = 4 * f; x < 4 * f + 8; ++x) picture.setPixel(x, y, G(250));
        pictures.push_back(picture);
    }
    size_t exactSize = 0;
    for (int tolerance : {0, 6}) {
        SCOPED_TRACE(tolerance);
        TGIFImage image;
        for (const Bitmap& picture : pictures) AddPicture(image, picture, MapLayout::Full, 10);
        MergeColorMaps(image); // one map for all, as "Best Quality" has
        KeepWithinTolerance(image, tolerance);
        OptimizeFrames(image, {osCrop, osMergeUnchanged, osCleanup, osReduceColors}, rkNone,
                       dkNearest, 8);
        TempGifFile file;
        image.SaveToFile(file.path());
        const DecodedGif decoded = DecodeGifFile(file.path());
        ASSERT_EQ(decoded.error, "");
        ASSERT_EQ(decoded.pictures.size(), pictures.size());
        int worst = 0;
        for (size_t f = 0; f < pictures.size(); ++f)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    worst = std::max(worst, std::abs(decoded.pictures[f].pixel(x, y).r -
                                                     pictures[f].pixel(x, y).r));
        EXPECT_LE(worst, 2 * tolerance);
        FILE* in = std::fopen(file.path().c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        const size_t size = static_cast<size_t>(std::ftell(in));
        std::fclose(in);
        if (tolerance == 0)
            exactSize = size;
        else
            EXPECT_LT(size, exactSize * 3 / 4);
    }
}

} // namespace

// Frames that are optimised as they come, each with its own map of one fixed palette (as the
// streaming qualities make them): the screen is followed frame by frame, and giflib shows the
// very pictures the whole-document pass makes.
TEST(ToleranceScreen, FrameByFrameShowsWhatTheWholeDocumentPassShows) {
    const int width = 40, height = 24, tolerance = 6;
    std::vector<RgbColor> greys;
    for (int g = 0; g < 256; g += 4) greys.push_back(G(g));
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 8; ++f) {
        std::vector<uint8_t> indices(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool moving = y >= 8 && y < 16 && x >= 4 * f && x < 4 * f + 8;
                const int g =
                    moving ? 250 : std::clamp<int>(x * 4 + int(random() % 11) - 5, 0, 255);
                indices[size_t(y) * width + x] = uint8_t(g / 4);
            }
        frames.push_back(indices);
    }
    auto save = [&](bool streamed, int tol) {
        TGIFImage image;
        auto optimizer = std::make_unique<TIncrementalOptimizer>(image);
        TToleranceScreen screen(tol);
        for (const auto& indices : frames) {
            TGIFSubImage& frame = AddIndexedFrame(image, width, height, indices, greys, 10);
            if (!streamed) continue;
            screen.Keep(frame);
            optimizer->Add();
        }
        if (streamed) {
            optimizer->Finish();
        } else {
            MergeColorMaps(image);
            KeepWithinTolerance(image, tol);
            OptimizeFrames(image, {osCrop, osMergeUnchanged, osCleanup, osReduceColors}, rkNone,
                           dkNearest, 8);
        }
        TempGifFile file;
        image.SaveToFile(file.path());
        DecodedGif decoded = DecodeGifFile(file.path());
        FILE* in = std::fopen(file.path().c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        const size_t size = static_cast<size_t>(std::ftell(in));
        std::fclose(in);
        return std::make_pair(std::move(decoded), size);
    };
    const auto [exact, exactSize] = save(true, 0);
    const auto [whole, wholeSize] = save(false, tolerance);
    const auto [streamed, streamedSize] = save(true, tolerance);
    ASSERT_EQ(streamed.error, "");
    ASSERT_EQ(streamed.pictures.size(), frames.size());
    ASSERT_EQ(whole.pictures.size(), frames.size());
    int worst = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(PictureDifference(whole.pictures[f], streamed.pictures[f]), "") << "frame " << f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                worst = std::max(worst, std::abs(streamed.pictures[f].pixel(x, y).r -
                                                 exact.pictures[f].pixel(x, y).r));
    }
    EXPECT_LE(worst, 2 * tolerance);
    EXPECT_LT(streamedSize, exactSize * 3 / 4);
}

// A frame the screen cannot follow (here a smaller one) ends the tolerance: later frames stay as
// they are.
TEST(ToleranceScreen, StopsAtAFrameOfAnotherKind) {
    TGIFImage image;
    TToleranceScreen screen(8);
    const std::vector<RgbColor> map = {G(100), G(102)};
    screen.Keep(AddIndexedFrame(image, 2, 1, {0, 0}, map, 10));
    TGIFSubImage& near = AddIndexedFrame(image, 2, 1, {1, 1}, map, 10);
    screen.Keep(near);
    EXPECT_EQ(ColoursOf(near), (std::vector<RgbColor>{G(100), G(100)}));
    screen.Keep(AddIndexedFrame(image, 1, 1, {1}, map, 10));
    TGIFSubImage& after = AddIndexedFrame(image, 2, 1, {1, 1}, map, 10);
    screen.Keep(after);
    EXPECT_EQ(ColoursOf(after), (std::vector<RgbColor>{G(102), G(102)}));
}

// Repeating the screen helps only when an entry is left for transparency: a frame of a full
// 256-colour map that would then use every entry keeps its own pixels, one of 255 does not.
TEST(ToleranceScreen, LeavesAFrameThatWouldUseEveryEntry) {
    for (int entries : {256, 255}) {
        SCOPED_TRACE(entries);
        std::vector<RgbColor> map;
        for (int g = 0; g < entries; ++g) map.push_back(G(g));
        std::vector<uint8_t> shown(256), near(256);
        for (int p = 0; p < 256; ++p) {
            shown[p] = uint8_t(p % entries);
            near[p] = uint8_t((p % entries) ^ 1) < entries ? uint8_t((p % entries) ^ 1) : shown[p];
        }
        TGIFImage image;
        TToleranceScreen screen(4);
        screen.Keep(AddIndexedFrame(image, 16, 16, shown, map, 10));
        TGIFSubImage& frame = AddIndexedFrame(image, 16, 16, near, map, 10);
        screen.Keep(frame);
        EXPECT_EQ(frame.Pixels, entries == 256 ? near : shown);
    }
}
