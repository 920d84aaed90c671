/*
 * Checks how the frame optimizer changes a GIF document, and the quick sort that decides the order
 * of equal colour counts. The optimizer tests build a small TGIFImage in memory, run
 * OptimizeFrames with a chosen set of steps, and then read the frames, extensions, maps or saved
 * bytes. Some run one step alone to pin its own rule, while others run both full step sets,
 * calling MergeColorMaps after the set that has osColorMaps. References to frames are taken before
 * the call and read after it, so those tests rely on surviving frames staying the same objects.
 */
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gif/gif_image.h"
#include "gif/merge_color_maps.h"
#include "gif/optimize_frames.h"
#include "gif/quick_sort.h"
#include "optimizer_test_support.h"
#include "support/gif_reader.h"

namespace {

// The two sets differ in osColorMaps alone. Tests that loop over both use that member to decide
// whether MergeColorMaps has to follow.
const TOptimizeSteps kStepsWithoutMerge{osCrop, osMergeUnchanged, osCleanup, osReduceColors};
const TOptimizeSteps kAllSteps{osCrop, osMergeUnchanged, osCleanup, osColorMaps, osReduceColors};

const RgbColor kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// The sets are bit masks: 31 - 23 = 8, which is exactly the osColorMaps bit that FromValue(8) is
// checked for.
TEST(OptimizeSteps, ValuesAreTheConvertersStepSets) {
    EXPECT_EQ(kStepsWithoutMerge.Value(), 23);
    EXPECT_EQ(kAllSteps.Value(), 31);
    EXPECT_TRUE(TOptimizeSteps::FromValue(8).Contains(osColorMaps));
    EXPECT_FALSE(TOptimizeSteps::FromValue(8).Contains(osCrop));
}

// The tag holds the input position, so items with equal keys can still be told apart after
// sorting.
struct Tagged {
    int key;
    int tag;
};

// The partition scheme decides where equal keys end up, and so which colour gets which index.
TEST(QuickSort, EqualKeysEndUpInTheSchemesOrder) {
    // With keys {5, 0, 0, 0} the 5 stays in front and the three zeros come out reversed, as
    // positions 3, 2, 1. A stable sort would give 1, 2, 3 and fail here. In {1, 2, 0, 3} no key
    // repeats, so that case checks the plain order only.
    struct Case {
        std::vector<int> keys;
        std::vector<int> tags; // expected order of the input positions, decreasing keys
    };
    const Case cases[] = {
        {{4, 4}, {1, 0}},
        {{5, 0, 0, 0}, {0, 3, 2, 1}},
        {{1, 2, 0, 3}, {3, 1, 0, 2}},
        {{7}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<Tagged> items;
        for (size_t i = 0; i < c.keys.size(); ++i)
            items.push_back({c.keys[i], static_cast<int>(i)});
        // The comparison is "greater", so larger keys come first. It ignores the tag, which leaves
        // the order of equal keys to the sort itself.
        QuickSort(std::span(items), [](const Tagged& a, const Tagged& b) { return a.key > b.key; });
        std::vector<int> tags;
        for (const Tagged& t : items) tags.push_back(t.tag);
        EXPECT_EQ(tags, c.tags) << "keys of size " << c.keys.size();
    }
}

// Keys are taken modulo 8, so sizes 17 and 256 must contain duplicates. The fixed seed makes a
// failure repeatable, and std::sort supplies the expected order, as equal ints cannot be told
// apart.
TEST(QuickSort, SortsRandomKeys) {
    std::mt19937 random(7);
    for (int size : {2, 3, 17, 256}) {
        std::vector<int> keys(size);
        for (int& k : keys) k = static_cast<int>(random() % 8);
        std::vector<int> expected = keys;
        std::sort(expected.begin(), expected.end());
        QuickSort(std::span(keys), [](int a, int b) { return a < b; });
        EXPECT_EQ(keys, expected) << size;
    }
}

// Writes the document to memory. The first six bytes of the result are the GIF signature, which
// shows the version that the writer chose.
std::string Saved(TGIFImage& image) {
    std::ostringstream out;
    image.SaveToStream(out);
    return out.str();
}

// On both of the converter's paths: the sorted local map that would need 89a is merged away.
TEST(OptimizeFrames, SingleFrameLosesLoopAndDelayAndIsWrittenAs87a) {
    for (TOptimizeSteps steps : {kStepsWithoutMerge, kAllSteps}) {
        TGIFImage image;
        AddIndexedFrame(image, 2, 2, {0, 1, 1, 0}, {kRed, kGreen}, 10);
        // Checked before optimizing, so that the GIF87a found below is known to come from the
        // optimizer and not from the input.
        ASSERT_EQ(Saved(image).substr(0, 6), "GIF89a");
        OptimizeFrames(image, steps, rkNone, dkNearest, 8);
        if (steps.Contains(osColorMaps)) MergeColorMaps(image);
        ASSERT_EQ(image.Count(), 1);
        EXPECT_TRUE(image.Images(0).Extensions.Empty());
        EXPECT_EQ(image.Images(0).GraphicControl, nullptr);
        EXPECT_EQ(Saved(image).substr(0, 6), "GIF87a") << int(steps.Value());
    }
}

// The three-colour map leaves indices free for a transparent entry, unlike the full map in the
// next test, and the repeated frame disappears altogether.
TEST(OptimizeFrames, SecondOfTwoIdenticalFramesIsDeleted) {
    TGIFImage image;
    AddIndexedFrame(image, 3, 2, {0, 1, 2, 2, 1, 0}, {kRed, kGreen, kBlue}, 10);
    AddIndexedFrame(image, 3, 2, {0, 1, 2, 2, 1, 0}, {kRed, kGreen, kBlue}, 20);
    OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);
    EXPECT_EQ(image.Count(), 1);
}

// All 256 byte indices are taken, so no index is left for a transparent entry, even though entries
// 2 to 255 are unused. The second frame therefore stays opaque, uncropped and undeleted although
// it repeats the first. The step set without osColorMaps matters, because that step can drop
// unused entries.
TEST(OptimizeFrames, FrameWithFull256EntryMapIsLeftAsItIs) {
    std::vector<RgbColor> full(256, RgbColor{0, 0, 0});
    full[0] = kRed;
    full[1] = kGreen;
    const std::vector<uint8_t> pixels = {0, 1, 1, 0, 0, 0};
    TGIFImage image;
    AddIndexedFrame(image, 3, 2, pixels, full, 10);
    TGIFSubImage& second = AddIndexedFrame(image, 3, 2, pixels, full, 10);
    OptimizeFrames(image, kStepsWithoutMerge, rkNone, dkNearest, 8);
    ASSERT_EQ(image.Count(), 2);
    EXPECT_FALSE(second.Transparent);
    EXPECT_EQ(second.ColorMap.Count(), 256);
    EXPECT_EQ(second.Width(), 3);
    EXPECT_EQ(second.Height(), 2);
    EXPECT_EQ(second.Pixels, pixels);
}

// Only the overlap is compared, position by position on the screen. The frame shows one changed
// pixel and two columns beyond the reference, so it keeps its full size; its unchanged noise
// codes much shorter as transparent runs.
TEST(OptimizeFrames, MergeComparesOffsetFramesWhereTheyOverlap) {
    // Seven colours use indices 0 to 6, so the first free index, 7, is the one expected to become
    // transparent.
    const std::vector<RgbColor> colors = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0},
                                          {50, 0, 0}, {60, 0, 0}, {70, 0, 0}};
    std::mt19937 random(5);
    std::vector<uint8_t> reference(24 * 16), pixels;
    for (uint8_t& p : reference) p = random() % 7;
    // x and y are screen positions here, as the frame will sit at 4,3. Columns 24 and 25 and row
    // 16 lie outside the 24 x 16 reference and get fresh noise, while the other pixels copy the
    // reference.
    for (int y = 3; y < 17; ++y)
        for (int x = 4; x < 26; ++x)
            pixels.push_back(x < 24 && y < 16 ? reference[y * 24 + x] : random() % 7);
    // Adding 1 modulo 7 always gives a different colour that is still within the palette. This is
    // the changed pixel, at screen position 4,3.
    pixels[0] = (pixels[0] + 1) % 7;
    TGIFImage image;
    AddIndexedFrame(image, 24, 16, reference, colors, 10);
    TGIFSubImage& frame = AddIndexedFrame(image, 22, 14, pixels, colors, 10);
    frame.SetBounds(4, 3, 22, 14);
    // Cropping is left out, so the frame's size and its pixel positions stay comparable with the
    // input.
    OptimizeFrames(image, {osMergeUnchanged}, rkNone, dkNearest, 8);

    ASSERT_TRUE(frame.Transparent);
    ASSERT_EQ(frame.GraphicControl->TransparentColorIndex(), 7);
    EXPECT_EQ(frame.ColorMap.Colors(7), (RgbColor{0, 0, 0}));
    EXPECT_EQ(frame.Left(), 4);
    EXPECT_EQ(frame.Width(), 22);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 22; ++x) {
            // Local x 0 to 19 and y 0 to 12 overlap the reference. That is 260 pixels, of which
            // 259 turn transparent because 0,0 was changed; the other 49 of the 308 keep their own
            // index.
            const bool overlap = x + 4 < 24 && y + 3 < 16 && !(x == 0 && y == 0);
            ASSERT_EQ(frame.Pixel(x, y), overlap ? 7 : pixels[y * 22 + x]) << x << "," << y;
        }
}

// Unchanged pixels scattered over a flat frame would break its runs; opaque, it codes to almost
// nothing, so it keeps its own pixels and only loses the rows and columns that did not change.
TEST(OptimizeFrames, AFrameKeepsItsOwnPixelsWhenTheyCodeShorter) {
    std::mt19937 random(3);
    std::vector<uint8_t> noise(40 * 30), flat(40 * 30, 0);
    for (uint8_t& p : noise) p = random() % 2;
    // Gives the crop step a row that is certainly unchanged: the frame then starts at row 1 and is
    // 29 rows high instead of 30.
    for (int x = 0; x < 40; ++x) noise[x] = 0; // the top row stays black in both
    TGIFImage image;
    AddIndexedFrame(image, 40, 30, noise, {kRed, kGreen}, 10);
    TGIFSubImage& frame = AddIndexedFrame(image, 40, 30, flat, {kRed, kGreen}, 10);
    OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);

    ASSERT_EQ(image.Count(), 2);
    EXPECT_FALSE(frame.Transparent);
    EXPECT_EQ(frame.Top(), 1);
    EXPECT_EQ(frame.Height(), 29);
    // The colour maps step may renumber the one colour, and the width depends on how the noise
    // falls at the sides. Both are therefore read from the frame, and the check is only that all
    // pixels are equal.
    EXPECT_EQ(frame.Pixels, std::vector<uint8_t>(frame.Width() * 29, frame.Pixels[0]));
}

// A run of frames equal to frame 0 is folded into frame 0, which must keep their time.
TEST(OptimizeFrames, FramesFoldedIntoFrameZeroKeepTheirDuration) {
    // Five equal frames of delay 10 add up to 50. The sixth differs in its first pixel, so it
    // stays a frame of its own with delay 10. The delays are read back from the saved file, so the
    // check covers what a decoder sees.
    for (TOptimizeSteps steps : {kStepsWithoutMerge, kAllSteps}) {
        TGIFImage image;
        for (int i = 0; i < 5; ++i) AddIndexedFrame(image, 2, 2, {0, 1, 1, 0}, {kRed, kGreen}, 10);
        AddIndexedFrame(image, 2, 2, {1, 1, 1, 0}, {kRed, kGreen}, 10);
        OptimizeFrames(image, steps, rkNone, dkNearest, 8);
        if (steps.Contains(osColorMaps)) MergeColorMaps(image);
        TempGifFile file;
        image.SaveToFile(file.path());
        const DecodedGif decoded = DecodeGifFile(file.path());
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.delays, (std::vector<int>{50, 10})) << int(steps.Value());
    }
}

// 65000 + 1000 is 66000, more than a 16-bit delay can hold. The sum has to stop at 65535; wrapping
// around would leave 464. The blue frame keeps the document at two frames, since a single frame
// would lose its graphic control.
TEST(OptimizeFrames, DelaySumStopsAtTheLargestDelay) {
    TGIFImage image;
    AddIndexedFrame(image, 1, 1, {0}, {kRed}, 65000);
    AddIndexedFrame(image, 1, 1, {0}, {kRed}, 1000);
    AddIndexedFrame(image, 1, 1, {0}, {kBlue}, 10);
    OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);
    ASSERT_EQ(image.Count(), 2);
    EXPECT_EQ(image.Images(0).GraphicControl->Delay(), 65535);
}

// With two frames the control stays if it has a delay or waits for user input, and goes if it has
// neither. With one frame a delay alone does not keep it, because no frame follows.
TEST(OptimizeFrames, CleanupRemovesGraphicControlOnlyWhenItHasNoEffect) {
    struct Case {
        int frames;
        uint16_t delay;
        bool userInput;
        bool kept;
    };
    const Case cases[] = {
        {2, 0, false, false},
        {2, 5, false, true},
        {2, 0, true, true},
        {1, 5, false, false},
    };
    for (const Case& c : cases) {
        TGIFImage image;
        for (int i = 0; i < c.frames; ++i) {
            TGIFSubImage& frame =
                AddIndexedFrame(image, 1, 1, {static_cast<uint8_t>(i)}, {kRed, kBlue}, c.delay);
            frame.GraphicControl->SetUserInput(c.userInput);
        }
        OptimizeFrames(image, {osCleanup}, rkNone, dkNearest, 8);
        ASSERT_EQ(image.Count(), c.frames);
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(image.Images(i).GraphicControl != nullptr, c.kept)
                << c.frames << " frames, delay " << c.delay << ", frame " << i;
    }
}

// Four frames go in and three come out: the empty frame without extensions is removed, while the
// empty one with a delay stays because it adds time. Frame 0 keeps its loop and its control but
// loses the comment, and frame 1 keeps only its control.
TEST(OptimizeFrames, CleanupDropsForeignExtensionsAndLaterLoopsAndBareEmptyFrames) {
    TGIFImage image;
    TGIFSubImage& first = AddIndexedFrame(image, 1, 1, {0}, {kRed}, 10);
    first.Extensions.Add(std::make_unique<TGIFCommentExtension>(&first));
    TGIFSubImage& second = AddIndexedFrame(image, 1, 1, {0}, {kBlue}, 10);
    second.Extensions.Add(std::make_unique<TGIFAppExtNSLoop>(&second));
    second.Extensions.Add(std::make_unique<TGIFTextExtension>(&second));
    second.Extensions.Add(std::make_unique<TGIFUnknownAppExtension>(&second));
    image.AddFrame(Bitmap()); // empty, no extensions
    TGIFSubImage& pause = image.Images(image.AddFrame(Bitmap()));
    auto control = std::make_unique<TGIFGraphicControlExtension>(&pause);
    control->SetDelay(30);
    pause.Extensions.Add(std::move(control));

    OptimizeFrames(image, {osCleanup}, rkNone, dkNearest, 8);
    ASSERT_EQ(image.Count(), 3);
    ASSERT_EQ(first.Extensions.Count(), 2);
    EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(first.Extensions[0]), nullptr);
    EXPECT_EQ(first.Extensions[1], first.GraphicControl);
    ASSERT_EQ(second.Extensions.Count(), 1);
    EXPECT_EQ(second.Extensions[0], second.GraphicControl);
    EXPECT_EQ(image.Images(2).GraphicControl->Delay(), 30);
}

// Disposals 2 and 3 never come from the converter; the rule is kept for documents that have them.
TEST(OptimizeFrames, CleanupDropsRestoreDisposalWhenTheNextFrameLiesWithin) {
    // The first frame covers columns 0 to 9. A 4-wide next frame at left 2 ends at column 5 and
    // lies within it, so disposal 2 is dropped to 0. At left 8 it reaches column 11, so the
    // disposal must stay.
    struct Case {
        int nextLeft;
        int expectedDisposal;
    };
    for (const Case& c : {Case{2, 0}, Case{8, 2}}) {
        TGIFImage image;
        TGIFSubImage& first =
            AddIndexedFrame(image, 10, 10, std::vector<uint8_t>(100, 0), {kRed}, 10);
        first.GraphicControl->SetDisposal(2);
        TGIFSubImage& next = AddIndexedFrame(image, 4, 4, std::vector<uint8_t>(16, 0), {kBlue}, 10);
        // The indices are put back after SetBounds, so the frame holds the same 16 pixels whatever
        // the change of bounds does to them.
        const std::vector<uint8_t> pixels = next.Pixels;
        next.SetBounds(c.nextLeft, 2, 4, 4);
        next.Pixels = pixels;
        OptimizeFrames(image, {osCleanup}, rkNone, dkNearest, 8);
        EXPECT_EQ(first.GraphicControl->Disposal(), c.expectedDisposal) << c.nextLeft;
    }
}

// Index 3 is used three times, index 1 twice, index 0 once and index 2 never, so the new map is d,
// b, a. Pixels are renumbered 3 to 0, 1 to 1 and 0 to 2. The transparent index has to follow its
// colour from 3 to 0, or another colour would turn transparent.
TEST(OptimizeFrames, ColorMapsStepSortsByUseAndDropsUnusedEntries) {
    TGIFImage image;
    const RgbColor a{1, 1, 1}, b{2, 2, 2}, c{3, 3, 3}, d{4, 4, 4};
    TGIFSubImage& frame = AddIndexedFrame(image, 3, 2, {1, 3, 3, 1, 3, 0}, {a, b, c, d}, 10);
    frame.GraphicControl->SetTransparent(true);
    frame.GraphicControl->SetTransparentColorIndex(3);
    OptimizeFrames(image, {osColorMaps}, rkNone, dkNearest, 8);
    EXPECT_EQ(frame.ColorMap.ExportPalette(), (std::vector<RgbColor>{d, b, a}));
    EXPECT_TRUE(frame.ColorMap.Sorted);
    EXPECT_EQ(frame.Pixels, (std::vector<uint8_t>{1, 0, 0, 1, 0, 2}));
    EXPECT_EQ(frame.GraphicControl->TransparentColorIndex(), 0);
}

// The use counts 3, 2, 1, 0, 0 already decrease, so nothing is reordered. Unused entries are then
// kept as well, and the map is only marked as sorted.
TEST(OptimizeFrames, ColorMapsStepKeepsUnusedEntriesOfAnAlreadySortedMap) {
    TGIFImage image;
    const std::vector<RgbColor> palette = {kRed, kGreen, kBlue, kWhite, {9, 9, 9}};
    TGIFSubImage& frame = AddIndexedFrame(image, 3, 2, {0, 0, 1, 0, 1, 2}, palette, 10);
    OptimizeFrames(image, {osColorMaps}, rkNone, dkNearest, 8);
    EXPECT_EQ(frame.ColorMap.ExportPalette(), palette);
    EXPECT_TRUE(frame.ColorMap.Sorted);
    EXPECT_EQ(frame.Pixels, (std::vector<uint8_t>{0, 0, 1, 0, 1, 2}));
}

// The exception needs all three conditions: osReduceColors present, rkCustomPalette chosen and
// osCleanup absent. The last three cases each alter one of them and must succeed.
TEST(OptimizeFrames, CustomPaletteReductionWithoutCleanupFailsAfterTheOtherSteps) {
    struct Case {
        TOptimizeSteps steps;
        TReductionKind reduction;
        bool fails;
    };
    const Case cases[] = {
        {{osColorMaps, osReduceColors}, rkCustomPalette, true},
        {{osColorMaps, osReduceColors, osCleanup}, rkCustomPalette, false},
        {{osColorMaps, osReduceColors}, rkNone, false},
        {{osColorMaps}, rkCustomPalette, false},
    };
    for (const Case& c : cases) {
        TGIFImage image;
        TGIFSubImage& frame = AddIndexedFrame(image, 2, 1, {1, 1}, {kRed, kGreen}, 10);
        std::vector<std::pair<TProgressStage, int>> progress;
        image.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string&) {
            progress.emplace_back(stage, percent);
            return true;
        };
        bool failed = false;
        try {
            OptimizeFrames(image, c.steps, c.reduction, dkNearest, 8);
        } catch (const GIFException& e) {
            failed = true;
            EXPECT_STREQ(e.what(), "Invalid reduction method");
        }
        EXPECT_EQ(failed, c.fails) << int(c.steps.Value());
        // Both pixels use index 1, so the colour maps step drops the unused red. Finding one entry
        // in the failing case shows that the work done before the exception remains in the
        // document.
        EXPECT_EQ(frame.ColorMap.Count(), 1) << "the colour maps step ran first";
        ASSERT_FALSE(progress.empty());
        // The ending stage is reported on failure too, with 0 percent instead of 100, so a
        // listener can always close its display.
        EXPECT_EQ(progress.back(), std::make_pair(psEnding, c.fails ? 0 : 100));
    }
}

TEST(OptimizeFrames, ReportsProgressFromStartToEnd) {
    TGIFImage image;
    // The third pixel alternates between index 0 and 1, so neighbouring frames differ.
    for (int i = 0; i < 4; ++i)
        AddIndexedFrame(image, 2, 2, {0, 1, static_cast<uint8_t>(i % 2), 0}, {kRed, kGreen}, 10);
    std::vector<std::pair<TProgressStage, int>> progress;
    image.OnProgress = [&](TProgressStage stage, int percent, bool, const std::string& message) {
        EXPECT_EQ(message, "Optimizing...");
        progress.emplace_back(stage, percent);
        return true;
    };
    OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(progress.back(), std::make_pair(psEnding, 100));
    // Looks only at the reports between the first and the last. The size check above guarantees at
    // least one of them, and percentages may repeat but not fall.
    for (size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, psRunning);
        EXPECT_GE(progress[i].second, progress[i - 1].second);
        EXPECT_LE(progress[i].second, 100);
    }
}

TEST(OptimizeFrames, EmptyDocumentIsLeftAloneWithoutProgress) {
    TGIFImage image;
    bool reported = false;
    image.OnProgress = [&](TProgressStage, int, bool, const std::string&) {
        // The assignment records the call and also yields the true that the handler returns.
        return reported = true;
    };
    OptimizeFrames(image, kAllSteps, rkNone, dkNearest, 8);
    EXPECT_FALSE(reported);
}

} // namespace
