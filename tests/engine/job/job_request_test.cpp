/*
 * Checks how a user's choices and the state of an opened video become job settings, and how an
 * output folder is made ready. Video() supplies one fixed state; a test changes a few choices,
 * calls BuildJobSettings and looks at the settings or at the error it returns. No video is opened,
 * and just the folder test touches the disk.
 */
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/job/job_request.h"
#include "support/temp_dir.h"

namespace {

// A 10 s video of 640 x 360 whose window range is 1 .. 3 s at an estimate of 7.
VideoState Video() {
    VideoState v;
    v.FileName = "clip.mp4";
    v.VideoDurationUs = 10'000'000;
    v.StartUs = 1'000'000;
    v.EndUs = 3'000'000;
    v.FrameRate = 25;
    v.TotalFrames = 250;
    v.SourceWidth = 640;
    v.SourceHeight = 360;
    v.AspectRatio = 640.0 / 360.0;
    v.RangeSeconds = 2;
    // Does not follow from the 2 s range and the rates used here (2 x 2.5 would be 5), so a test
    // can tell an estimate that was kept from one that was worked out.
    v.FrameEstimate = 7;
    return v;
}

} // namespace

TEST(JobRequest, SizeKeepsTheProportionOnlyFromOneSideAndOnlyWhenAsked) {
    struct Case {
        int width, height;
        bool oneSideKeeps;
        int wantWidth, wantHeight;
    };
    // At 640 x 360 a width of 320 gives 320 x 360 / 640 = 180, and a height of 90 gives 160. Two
    // given sides are taken as they are, even against the proportion, and two zeros stay zeros.
    const Case cases[] = {
        {320, 0, true, 320, 180}, {0, 90, true, 160, 90}, {320, 100, true, 320, 100},
        {0, 0, true, 0, 0},       {1, 0, true, 1, 1},    // never a side of 0 from a rounding
        {320, 0, false, 320, 0},  {0, 90, false, 0, 90}, // the window's fields as they are
    };
    for (const Case& c : cases) {
        JobChoices choices;
        choices.Width = c.width;
        choices.Height = c.height;
        choices.OneSideKeepsProportion = c.oneSideKeeps;
        JobSettings job;
        ASSERT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::None);
        EXPECT_EQ(job.OutputWidth, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(job.OutputHeight, c.wantHeight) << c.width << "x" << c.height;
    }
}

// A crop is checked against the picture as shown, and one side given keeps its proportion.
TEST(JobRequest, CropMustLieInsideAndGivesTheProportion) {
    JobChoices choices;
    choices.OneSideKeepsProportion = true;
    choices.Width = 100;
    choices.Crop = {40, 0, 200, 100};
    JobSettings job;
    ASSERT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::None);
    EXPECT_EQ(job.Crop, choices.Crop);
    // Half of the crop's 100 rows, as the width is half of its 200 columns; the whole picture's
    // proportion would have given 56.
    EXPECT_EQ(job.OutputHeight, 50);
    EXPECT_EQ(job.CroppedWidth(), 200);
    // Each crop reaches one pixel too far: 441 + 200 = 641 of 640 columns, and 261 + 100 = 361 of
    // 360 rows.
    for (CropRect outside : {CropRect{441, 0, 200, 100}, CropRect{0, 261, 200, 100}}) {
        choices.Crop = outside;
        EXPECT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::CropOutside);
    }
}

TEST(JobRequest, RangeIsTheVideoStatesOrTheUsersOwn) {
    JobChoices choices;
    choices.ImagesPerSecond = 2.5;
    choices.Effect = Effect::Emboss;
    JobSettings job;
    ASSERT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::None);
    EXPECT_EQ(job.StartUs, 1'000'000);
    EXPECT_EQ(job.EndUs, 3'000'000);
    EXPECT_EQ(job.FrameEstimate, 7); // as the window keeps it
    EXPECT_EQ(job.Effect, Effect::Emboss);
    EXPECT_EQ(job.FileName, "clip.mp4");

    choices.OwnRange = JobChoices::Range{2.0, 99.0}; // an end past the video is its end
    ASSERT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::None);
    EXPECT_EQ(job.StartUs, 2'000'000);
    EXPECT_EQ(job.EndUs, 3'000'000); // the state's end, which the whole video would be
    EXPECT_DOUBLE_EQ(job.RangeSeconds, 1);
    EXPECT_EQ(job.FrameEstimate, 2); // 1 s x 2.5, half to even

    // A start exactly at the 10 s duration is already too late.
    choices.OwnRange = JobChoices::Range{10.0, std::nullopt};
    EXPECT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::StartAfterVideo);
    // The start left out is the state's 1 s, so an end at 0.5 s lies before it.
    choices.OwnRange = JobChoices::Range{std::nullopt, 0.5};
    EXPECT_EQ(BuildJobSettings(Video(), choices, job), JobChoiceError::EmptyRange);
}

TEST(JobRequest, FolderIsFoundOrItsLastLevelMade) {
    TempDir dir;
    // Starts as true, so the false expected below shows that PrepareFolder sets it even when it
    // creates nothing.
    bool created = true;
    EXPECT_EQ(PrepareFolder(dir.path().string() + "/", created), FolderState::Ready);
    EXPECT_FALSE(created);
    EXPECT_EQ(PrepareFolder(dir.file("new"), created), FolderState::Ready);
    EXPECT_TRUE(created);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("new")));
    std::FILE* file = std::fopen(dir.file("plain").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(PrepareFolder(dir.file("plain"), created), FolderState::NotAFolder);
    // Neither "a" nor "b" exists. Two levels would have to be made, and just the last one may be.
    EXPECT_EQ(PrepareFolder(dir.file("a/b"), created), FolderState::CannotCreate);
    EXPECT_FALSE(created);
}
