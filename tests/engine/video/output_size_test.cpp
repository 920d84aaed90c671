#include <gtest/gtest.h>

#include "engine/video/output_size.h"

TEST(OutputSize, LockedSizeFollowsTheEditedFieldOnce) {
    TOutputSize size;
    EXPECT_EQ(size.OpenVideo(640, 480), "  Constrain Proportion  1.33 : 1");
    EXPECT_TRUE(size.UserChangedWidth(320));
    EXPECT_EQ(size.Height, 240);
    EXPECT_TRUE(size.UserChangedHeight(100));
    EXPECT_EQ(size.Width, 133);

    size.OpenVideo(1280, 720);
    size.UserChangedWidth(321);
    EXPECT_EQ(size.Width, 321); // the edited field keeps what was typed
    EXPECT_EQ(size.Height, 181);
}

TEST(OutputSize, RelockingTakesTheRatioOfTheCurrentFields) {
    TOutputSize size;
    size.OpenVideo(640, 480);
    EXPECT_EQ(size.ConstrainClick(false), "  Constrain Proportion");
    EXPECT_FALSE(size.UserChangedHeight(500));
    EXPECT_EQ(size.ConstrainClick(true), "  Constrain Proportion  1.28 : 1");

    EXPECT_EQ(ConstrainCaption(true, 2.0), "  Constrain Proportion  2 : 1");
    EXPECT_EQ(ConstrainCaption(true, 0.5), "  Constrain Proportion  .5 : 1");

    // Picking the size list again restores the source size and its ratio.
    EXPECT_EQ(size.ChooseSizeMode(640, 480), "  Constrain Proportion  1.33 : 1");
    EXPECT_EQ(size.Width, 640);
    EXPECT_EQ(size.Height, 480);
}

TEST(OutputSize, ZeroHeightAndZeroRatio) {
    TOutputSize size;
    // No video yet: the width does nothing, the height sets the width to 0.
    EXPECT_FALSE(size.UserChangedWidth(300));
    EXPECT_EQ(size.Height, 0);
    size.Height = 50;
    size.UserChangedHeight(60);
    EXPECT_EQ(size.Width, 0);

    size.OpenVideo(640, 480);
    size.Height = 0;
    EXPECT_FALSE(size.ConstrainClick(true).has_value()); // ratio and caption unchanged
    EXPECT_DOUBLE_EQ(size.AspectRatio, 640.0 / 480.0);

    // The other field stays inside its range.
    size.OpenVideo(100, 1000);
    size.UserChangedWidth(5000);
    EXPECT_EQ(size.Height, 10000);
}
