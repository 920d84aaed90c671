// Optimised animations must look exactly like their input frames to an independent decoder, and
// must last exactly as long.
#include <algorithm>
#include <functional>
#include <numeric>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "optimizer_test_support.h"
#include "support/gif_reader.h"

namespace {

// 13 x 9: odd sizes catch row and column mix-ups in cropping.
constexpr int kWidth = 13;
constexpr int kHeight = 9;

struct Animation {
    std::vector<Bitmap> pictures;
    std::vector<uint16_t> delays;
};

Bitmap Background() {
    Bitmap picture(kWidth, kHeight);
    const RgbColor stripes[] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, x == y ? RgbColor{0, 0, 0} : stripes[(y / 2) % 4]);
    return picture;
}

void FillRect(Bitmap& picture, int left, int top, int width, int height, RgbColor color) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height())
                picture.setPixel(x, y, color);
}

Animation WithDelays(std::vector<Bitmap> pictures) {
    Animation animation{std::move(pictures), {}};
    for (size_t i = 0; i < animation.pictures.size(); ++i)
        animation.delays.push_back(static_cast<uint16_t>(7 + 3 * i));
    return animation;
}

Animation MovingSquare() {
    std::vector<Bitmap> pictures;
    for (int step = 0; step < 6; ++step) {
        Bitmap picture = Background();
        FillRect(picture, step * 2 - 1, step, 3, 3, RgbColor{255, 128, 0});
        pictures.push_back(picture);
    }
    return WithDelays(pictures);
}

// Dims the background to black and back, so whole frames change and black (the colour the
// optimizer gives its transparent entries) appears and disappears.
Animation Fade() {
    std::vector<Bitmap> pictures;
    const Bitmap background = Background();
    for (int level : {4, 3, 1, 0, 0, 2, 4}) {
        Bitmap picture(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const RgbColor c = background.pixel(x, y);
                picture.setPixel(x, y,
                                 RgbColor{static_cast<uint8_t>(c.r * level / 4),
                                          static_cast<uint8_t>(c.g * level / 4),
                                          static_cast<uint8_t>(c.b * level / 4)});
            }
        }
        pictures.push_back(picture);
    }
    return WithDelays(pictures);
}

Animation RepeatedFrames() {
    Bitmap a = Background();
    Bitmap b = a;
    FillRect(b, 4, 2, 5, 4, RgbColor{10, 10, 10});
    Bitmap c = a;
    FillRect(c, 0, 0, kWidth, 1, RgbColor{255, 255, 0});
    return WithDelays({a, b, b, c, c, c, a});
}

// Each frame changes single pixels at the corners, so cropping must keep exactly the edges.
Animation CornerPixels() {
    const Bitmap base = Background();
    const int corners[4][2] = {
        {0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}};
    std::vector<Bitmap> pictures{base};
    for (const auto& corner : corners) {
        Bitmap picture = base;
        picture.setPixel(corner[0], corner[1], RgbColor{255, 0, 255});
        pictures.push_back(picture);
    }
    pictures.push_back(base);
    return WithDelays(pictures);
}

// A smooth ramp of 32 greys under noise that changes every frame, as a video's grain does: half
// the pixels move a level up or down, and those that stay are scattered among them.
Animation Grain(int width, int height) {
    std::mt19937 random(11);
    std::vector<Bitmap> pictures;
    for (int f = 0; f < 12; ++f) {
        Bitmap picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int level = std::clamp<int>((x + y) * 31 / (width + height) +
                                                      (random() % 2 == 0 ? random() % 3 - 1 : 0),
                                                  0, 31);
                const uint8_t grey = static_cast<uint8_t>(level * 8);
                picture.setPixel(x, y, RgbColor{grey, grey, grey});
            }
        pictures.push_back(picture);
    }
    return WithDelays(pictures);
}

enum class Path {
    WithoutMerge,  // the converter's 23-step path
    WithMerge,     // the 31-step path followed by MergeColorMaps
    FromGlobalMap, // as WithMerge, on frames that already share one global map
};

struct Case {
    std::string name;
    std::function<Animation()> animation;
    MapLayout layout;
    Path path;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const TOptimizeSteps kStepsWithoutMerge{osCrop, osMergeUnchanged, osCleanup, osReduceColors};
const TOptimizeSteps kAllSteps{osCrop, osMergeUnchanged, osCleanup, osColorMaps, osReduceColors};

class OptimizerReconstruction : public testing::TestWithParam<Case> {};

// Saves the document and checks with giflib that it shows exactly the input, at the same times.
void ExpectShowsTheInput(TGIFImage& image, const Animation& input) {
    TempGifFile file;
    image.SaveToFile(file.path());
    const DecodedGif decoded = DecodeGifFile(file.path());
    ASSERT_EQ(decoded.error, "");

    ASSERT_EQ(decoded->SWidth, input.pictures[0].width());
    ASSERT_EQ(decoded->SHeight, input.pictures[0].height());
    ASSERT_FALSE(decoded.pictures.empty());
    EXPECT_EQ(decoded.totalDelay(), std::accumulate(input.delays.begin(), input.delays.end(), 0));
    // Input frame k starts at the sum of the delays before it; the decoded frame on screen
    // then is the last one that started no later.
    int inputStart = 0;
    for (size_t k = 0; k < input.pictures.size(); ++k) {
        size_t shown = 0;
        for (int start = 0; shown + 1 < decoded.pictures.size(); ++shown) {
            start += decoded.delays[shown];
            if (start > inputStart) break;
        }
        EXPECT_EQ(PictureDifference(input.pictures[k], decoded.pictures[shown]), "")
            << "input frame " << k << " (decoded frame " << shown << ")";
        inputStart += input.delays[k];
    }
}

void Optimize(TGIFImage& image, Path path) {
    switch (path) {
    case Path::WithoutMerge: OptimizeFrames(image, kStepsWithoutMerge, rkNone, dkNearest, 8); break;
    case Path::FromGlobalMap: MergeColorMaps(image); [[fallthrough]];
    case Path::WithMerge:
        OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);
        MergeColorMaps(image);
        break;
    }
}

TEST_P(OptimizerReconstruction, DecodedFramesComposeToTheInput) {
    const Case& c = GetParam();
    const Animation input = c.animation();
    TGIFImage image;
    for (size_t i = 0; i < input.pictures.size(); ++i)
        AddPicture(image, input.pictures[i], c.layout, input.delays[i]);
    Optimize(image, c.path);
    ExpectShowsTheInput(image, input);
}

std::vector<Case> AllCases() {
    const std::pair<std::string, std::function<Animation()>> animations[] = {
        {"MovingSquare", MovingSquare},
        {"Fade", Fade},
        {"RepeatedFrames", RepeatedFrames},
        {"CornerPixels", CornerPixels},
        {"Grain", [] { return Grain(kWidth, kHeight); }},
    };
    std::vector<Case> cases;
    for (const auto& [name, animation] : animations) {
        for (MapLayout layout : {MapLayout::Trimmed, MapLayout::Full}) {
            const std::string layoutName = layout == MapLayout::Trimmed ? "Trimmed" : "Full";
            cases.push_back(
                {name + layoutName + "WithoutMerge", animation, layout, Path::WithoutMerge});
            cases.push_back({name + layoutName + "WithMerge", animation, layout, Path::WithMerge});
            cases.push_back(
                {name + layoutName + "FromGlobalMap", animation, layout, Path::FromGlobalMap});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Animations, OptimizerReconstruction, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Turning the repeated pixels of grain into transparency makes the file larger than writing the
// frames as they are; the optimizer must never do that.
TEST(OptimizerSize, GrainIsNeverLargerThanTheUnoptimisedFile) {
    const Animation input = Grain(200, 150); // large enough for the pixels to outweigh the maps
    auto build = [&](TGIFImage& image) {
        for (size_t i = 0; i < input.pictures.size(); ++i)
            AddPicture(image, input.pictures[i], MapLayout::Full, input.delays[i]);
    };
    TGIFImage plain, optimized;
    build(plain);
    build(optimized);
    Optimize(optimized, Path::WithMerge);
    std::ostringstream plainBytes, optimizedBytes;
    plain.SaveToStream(plainBytes);
    optimized.SaveToStream(optimizedBytes);
    EXPECT_LE(optimizedBytes.str().size(), plainBytes.str().size());
    ExpectShowsTheInput(optimized, input);
}

// Frames optimised one at a time as they come, their pixels kept aside until the merged table
// is known, give the bytes of the whole-document path: a long animation need not be held.
TEST(OptimizerSize, FrameByFrameGivesTheWholeDocumentsBytes) {
    const std::pair<std::string, std::function<Animation()>> animations[] = {
        {"MovingSquare", MovingSquare},
        {"Fade", Fade},
        {"RepeatedFrames", RepeatedFrames},
        {"CornerPixels", CornerPixels},
        {"Grain", [] { return Grain(kWidth, kHeight); }},
    };
    for (const auto& [name, animation] : animations) {
        for (MapLayout layout : {MapLayout::Trimmed, MapLayout::Full}) {
            SCOPED_TRACE(name + (layout == MapLayout::Full ? " full maps" : " trimmed maps"));
            const Animation input = animation();
            TGIFImage whole;
            for (size_t i = 0; i < input.pictures.size(); ++i)
                AddPicture(whole, input.pictures[i], layout, input.delays[i]);
            Optimize(whole, Path::WithMerge);
            std::ostringstream expected;
            whole.SaveToStream(expected);

            TGIFImage streamed;
            TIncrementalOptimizer optimizer(streamed);
            TColorMapOptimizer colors(streamed);
            std::vector<std::vector<uint8_t>> aside;
            auto putAside = [&] {
                for (int i = static_cast<int>(aside.size()); i < optimizer.Settled(); ++i) {
                    colors.Collect(streamed.Images(i));
                    aside.push_back(std::move(streamed.Images(i).Pixels));
                    streamed.Images(i).Pixels.clear();
                }
            };
            for (size_t i = 0; i < input.pictures.size(); ++i) {
                AddPicture(streamed, input.pictures[i], layout, input.delays[i]);
                optimizer.Add();
                putAside();
            }
            optimizer.Finish();
            putAside();
            colors.Build();
            for (int i = 0; i < streamed.Count(); ++i) {
                streamed.Images(i).Pixels = std::move(aside[static_cast<size_t>(i)]);
                colors.Remap(streamed.Images(i));
            }
            std::ostringstream actual;
            streamed.SaveToStream(actual);
            EXPECT_TRUE(actual.str() == expected.str())
                << actual.str().size() << " bytes against " << expected.str().size();
        }
    }
}

} // namespace
