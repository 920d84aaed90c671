/*
 * Checks the arithmetic between a selection of frames and what is played or cut from them: playing
 * order, the split of a speed into delay and thinning, the preview's sequence and ticks, and the
 * crop conversions. The parts build on each other: a speed first thins the selection, and the
 * order is then laid over the pictures that remain. No video is opened; the expected values are
 * small enough to work out by hand.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/job/frame_order.h"
#include "engine/job/preview_cycle.h"
#include "engine/video/crop.h"
#include "frame_list_of.h"

namespace {

using Order = std::vector<int64_t>;

TEST(FrameOrder, ReverseAndBoomerangWithoutRepeatedTurns) {
    struct Case {
        int64_t count;
        FrameOrder order;
        Order expected;
    };
    // From two pictures up a boomerang has 2n - 2 entries, so 4 give 6: the last is not repeated
    // at the turn, and the first is left to the next loop. The formula would give 0 for a single
    // picture, which still has to be played once.
    const Case cases[] = {
        {4, FrameOrder::Forward, {0, 1, 2, 3}},
        {4, FrameOrder::Reverse, {3, 2, 1, 0}},
        {4, FrameOrder::Boomerang, {0, 1, 2, 3, 2, 1}},
        {3, FrameOrder::Boomerang, {0, 1, 2, 1}},
        {2, FrameOrder::Boomerang, {0, 1}},
        {1, FrameOrder::Boomerang, {0}},
        {1, FrameOrder::Reverse, {0}},
        {0, FrameOrder::Boomerang, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(PlaybackOrder(c.count, c.order), c.expected);
        EXPECT_EQ(PlaybackLength(c.count, c.order), static_cast<int64_t>(c.expected.size()));
    }
}

// Delays in hundredths; a speed that would push one below 2 keeps fewer pictures instead.
TEST(FrameOrder, SpeedChangesDelaysUntilTheyWouldFallBelowTwo) {
    struct Case {
        uint16_t delay;
        double speed;
        SpeedPlan expected;
    };
    // The second number of a plan is the step between kept pictures. 3 at speed 2 gives 1.5, which
    // rounds to 2 and needs no thinning; 5 at 4 gives 1.25, so every second picture is kept and
    // 2.5 rounds to 2. A delay of 1 is not raised to 2: at speed 4 it stays 1 with step 3. A delay
    // of 0 stays as it is, and 20000 / 0.25 = 80000 is held at 65535, the most a 16-bit GIF delay
    // can store.
    const Case cases[] = {
        {10, 1, {10, 1}},
        {10, 2, {5, 1}},
        {10, 0.5, {20, 1}},
        {10, 0.25, {40, 1}},
        {10, 4, {2, 1}},
        {3, 2, {2, 1}},
        {5, 4, {2, 2}},
        {4, 4, {2, 2}},
        {2, 3, {2, 3}},
        {1, 1, {1, 1}},
        {1, 4, {1, 3}},
        {0, 4, {0, 1}},
        {20000, 0.25, {65535, 1}},
        {10, 99, {2, 1}}, // clamped to 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " at " << c.speed);
        EXPECT_EQ(PlanSpeed(c.delay, c.speed), c.expected);
    }
    // The first picture is kept, so the count rounds up: 7 with step 2 keeps 0, 2, 4 and 6.
    EXPECT_EQ(KeptPictures(7, 2), 4);
    EXPECT_EQ(KeptPictures(6, 3), 2);
    EXPECT_EQ(KeptPictures(0, 3), 0);
}

// The preview plays what the animation will: the selection, thinned by the speed, in order.
TEST(FrameOrder, PreviewSequenceFollowsTheAnimation) {
    const TFrameList list = ListOf(8, 2, 6);
    EXPECT_EQ(PreviewSequence(list, FrameOrder::Forward, 1), (Order{2, 3, 4, 5, 6}));
    EXPECT_EQ(PreviewSequence(list, FrameOrder::Reverse, 1), (Order{6, 5, 4, 3, 2}));
    // Thinning comes before the turn: 2 .. 6 with step 2 leaves 2, 4, 6, and the way back adds the
    // 4.
    EXPECT_EQ(PreviewSequence(list, FrameOrder::Boomerang, 2), (Order{2, 4, 6, 4}));

    TPreviewCycle cycle;
    const Order sequence{6, 5};
    std::vector<int64_t> drawn;
    // A play ends with a tick that draws nothing (-1), so two plays of two pictures take 2 x 3 = 6
    // ticks. The bound ends the loop even if Stop is not reported.
    for (int i = 0; i < 6; ++i) {
        const TPreviewCycle::Tick tick = cycle.AdvanceThrough(sequence, 2); // two plays
        drawn.push_back(tick.Draw);
        if (tick.Stop) break;
    }
    EXPECT_EQ(drawn, (Order{6, 5, -1, 6, 5, -1}));
}

TEST(Crop, ReadCheckedAndMappedToTheDisplay) {
    EXPECT_EQ(ParseCrop("32x24+8+4"), (CropRect{8, 4, 32, 24}));
    EXPECT_EQ(ParseCrop("32X24+0+0"), (CropRect{0, 0, 32, 24}));
    // The whole text has to match: a missing offset, a side of 0, a sign or a trailing blank makes
    // it no crop at all.
    for (const char* bad : {"", "32x24", "32x24+1", "0x24+0+0", "32x0+0+0", "-1x24+0+0",
                            "32x24+-1+0", "32x24+0+0 ", "a", "32*24+0+0", "99999999x1+0+0"})
        EXPECT_FALSE(ParseCrop(bad)) << bad;
    EXPECT_EQ(CropText({8, 4, 32, 24}), "32x24+8+4");

    // A refusal converts to true. This crop touches both far edges exactly (32 + 32 = 64, 24 + 24
    // = 48) and is accepted, as is the empty crop; starting at 33 would need 65 columns.
    EXPECT_FALSE(CheckCrop({32, 24, 32, 24}, 64, 48));
    EXPECT_FALSE(CheckCrop({}, 64, 48));
    const CropRefusal outside = CheckCrop({33, 0, 32, 24}, 64, 48);
    EXPECT_EQ(outside.Problem, CropProblem::Outside);
    EXPECT_EQ(outside.Crop, (CropRect{33, 0, 32, 24}));
    EXPECT_EQ(outside.PictureWidth, 64);
    EXPECT_EQ(outside.PictureHeight, 48);
    EXPECT_TRUE(CheckCrop({0, 25, 32, 24}, 64, 48));

    // 640 x 360 shown, stored 480 x 360 (pixels a third wider than high).
    EXPECT_EQ(ScaleCrop({64, 36, 320, 180}, 640, 360, 480, 360), (CropRect{48, 36, 240, 180}));
    // A tenth of the size would put the crop at 63.9 with a side of 0.1. The side stays at 1, and
    // the left edge at 63 keeps it inside the 64 columns.
    EXPECT_EQ(ScaleCrop({639, 0, 1, 1}, 640, 360, 64, 36), (CropRect{63, 0, 1, 1}));

    // A 200 x 100 picture drawn at (10, 20) as 400 x 200: a drag either way gives the same crop.
    const CropRect fit{10, 20, 400, 200};
    // The picture is drawn at twice its size. The corner (50, 40) lies 40 and 20 display pixels
    // inside it, which is (20, 10) in the picture; (250, 140) gives (120, 60), hence 100 x 50.
    EXPECT_EQ(CropFromDisplay(fit, 200, 100, 50, 40, 250, 140), (CropRect{20, 10, 100, 50}));
    EXPECT_EQ(CropFromDisplay(fit, 200, 100, 250, 140, 50, 40), (CropRect{20, 10, 100, 50}));
    // Corners outside the drawn picture are held to its edges.
    EXPECT_EQ(CropFromDisplay(fit, 200, 100, 0, 0, 999, 999), (CropRect{0, 0, 200, 100}));
    EXPECT_EQ(DisplayOfCrop(fit, 200, 100, {20, 10, 100, 50}), (CropRect{50, 40, 200, 100}));
}

} // namespace
