#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif/merge_color_maps.h"
#include "optimizer_test_support.h"

namespace {

const RgbColor kShared{0, 0, 255};
const RgbColor kFarRed{255, 0, 0};
const RgbColor kTransparentEntry{1, 2, 3};

// 300 distinct colours. Rank r (1..299) is used 2 * (310 - r) times; ranks 1..255 are
// (r, r, 0), whose channel sums are all even; rank 256 is (255, 0, 0) and ranks 257..299 are
// (0, j, 1) with j = r - 256. kShared is used 61 times in one frame and 59 in the other, so
// it only makes the cut once its two entries are added up (120).
RgbColor RankColor(int rank) {
    if (rank <= 255) return RgbColor{static_cast<uint8_t>(rank), static_cast<uint8_t>(rank), 0};
    if (rank == 256) return kFarRed;
    return RgbColor{0, static_cast<uint8_t>(rank - 256), 1};
}

// A one-row frame showing each colour of the list as often as asked.
TGIFSubImage& AddStrip(TGIFImage& image, const std::vector<std::pair<RgbColor, int>>& uses) {
    std::vector<RgbColor> palette;
    std::vector<uint8_t> pixels;
    for (const auto& [color, count] : uses) {
        pixels.insert(pixels.end(), count, static_cast<uint8_t>(palette.size()));
        palette.push_back(color);
    }
    return AddIndexedFrame(image, static_cast<int>(pixels.size()), 1, pixels, palette, 10);
}

// What a colour becomes: kept colours stay; the others take the first kept colour (in table
// order, that is by decreasing use) with the nearest channel sum.
RgbColor ExpectedColor(RgbColor color, bool transparency) {
    if (color == kFarRed) return kShared; // same sum 255; no (r, r, 0) has an odd sum
    if (color.b == 1) {
        const int sum = color.g + 1;
        const int k = sum / 2; // an odd sum is 1 from both 2k and 2k + 2: the more used k wins
        return RgbColor{static_cast<uint8_t>(k), static_cast<uint8_t>(k), 0};
    }
    if (transparency && color == RgbColor{255, 255, 0})
        return RgbColor{254, 254, 0}; // rank 255 no longer fits beside the transparent entry
    return color;
}

TEST(MergeColorMaps, KeepsTheMostUsedColoursAndMapsTheRestByChannelSum) {
    for (bool transparency : {false, true}) {
        TGIFImage image;
        std::vector<std::pair<RgbColor, int>> even{{kShared, 61}}, odd{{kShared, 59}};
        for (int rank = 1; rank < 300; ++rank)
            (rank % 2 ? odd : even).push_back({RankColor(rank), 2 * (310 - rank)});
        if (transparency) odd.push_back({kTransparentEntry, 5});
        AddStrip(image, even);
        TGIFSubImage& second = AddStrip(image, odd);
        if (transparency) {
            second.GraphicControl->SetTransparent(true);
            second.GraphicControl->SetTransparentColorIndex(second.ColorMap.Count() - 1);
        }
        std::vector<std::vector<RgbColor>> before;
        for (int f = 0; f < 2; ++f) {
            before.emplace_back();
            const TGIFSubImage& frame = image.Images(f);
            for (uint8_t p : frame.Pixels) before.back().push_back(frame.ColorMap.Colors(p));
        }

        MergeColorMaps(image);

        const TGIFColorMap& global = image.Header.ColorMap;
        ASSERT_EQ(global.Count(), 256) << transparency;
        EXPECT_TRUE(global.Sorted);
        EXPECT_EQ(global.Colors(0), RankColor(1));
        if (transparency) {
            EXPECT_EQ(global.Colors(255), (RgbColor{0, 0, 0}));
            EXPECT_TRUE(second.Transparent);
            EXPECT_EQ(second.GraphicControl->TransparentColorIndex(), 255);
        }
        for (int f = 0; f < 2; ++f) {
            const TGIFSubImage& frame = image.Images(f);
            EXPECT_TRUE(frame.ColorMap.Empty());
            for (size_t i = 0; i < frame.Pixels.size(); ++i) {
                const RgbColor was = before[f][i];
                if (transparency && was == kTransparentEntry) {
                    ASSERT_EQ(frame.Pixels[i], 255);
                    continue;
                }
                const RgbColor now = global.Colors(frame.Pixels[i]);
                ASSERT_EQ(now, ExpectedColor(was, transparency))
                    << "frame " << f << " pixel " << i << " was (" << int(was.r) << ","
                    << int(was.g) << "," << int(was.b) << ")";
            }
        }
    }
}

TEST(MergeColorMaps, RepairsPixelsOutsideTheMapAndUnusedTransparency) {
    TGIFImage image;
    std::vector<std::string> warnings;
    image.OnWarning = [&](const TGIFItem*, TGIFSeverity, const std::string& message) {
        warnings.push_back(message);
    };
    TGIFSubImage& first = AddIndexedFrame(image, 3, 1, {0, 0, 0}, {{10, 0, 0}, {20, 0, 0}}, 10);
    first.Pixels[2] = 5;
    TGIFSubImage& second = AddIndexedFrame(image, 2, 1, {0, 0}, {{0, 0, 30}, {255, 255, 255}}, 10);
    second.GraphicControl->SetTransparent(true);
    second.GraphicControl->SetTransparentColorIndex(1);

    MergeColorMaps(image);

    EXPECT_EQ(warnings, std::vector<std::string>{"Color not in color table"});
    EXPECT_FALSE(second.Transparent);
    EXPECT_EQ(second.GraphicControl->TransparentColorIndex(), 0);
    const TGIFColorMap& global = image.Header.ColorMap;
    ASSERT_EQ(global.Count(), 2) << "unused entries are not carried over";
    for (uint8_t p : first.Pixels) EXPECT_EQ(global.Colors(p), (RgbColor{10, 0, 0}));
    for (uint8_t p : second.Pixels) EXPECT_EQ(global.Colors(p), (RgbColor{0, 0, 30}));
}

} // namespace
