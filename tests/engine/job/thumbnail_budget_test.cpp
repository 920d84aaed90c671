#include <gtest/gtest.h>

#include "engine/job/thumbnail_budget.h"

namespace {

SamplingPlan PlanOf(int64_t frameRate, double startSeconds, double endSeconds, double ips) {
    JobSettings job;
    job.FrameRate = frameRate;
    job.StartUs = static_cast<int64_t>(startSeconds * 1e6);
    job.EndUs = static_cast<int64_t>(endSeconds * 1e6);
    job.ImagesPerSecond = ips;
    return MakeSamplingPlan(job);
}

TEST(ThumbnailBudget, LongRangesAtManyImagesPerSecondAreRefusedWithTheLimit) {
    // 10 s at 25 pictures a second, every fifth kept: 5 s lead-in, 10 s, 6 s of tail.
    const SamplingPlan small = PlanOf(25, 10, 20, 5);
    EXPECT_EQ(MostThumbnails(small), (250 + 125 + 150) / 5 + 3);
    EXPECT_FALSE(CheckThumbnails(small));

    // Two hours of 30 pictures a second, every one kept: about 216000 thumbnails.
    const ThumbnailRefusal refusal = CheckThumbnails(PlanOf(30, 0, 7200, 30));
    EXPECT_EQ(refusal.Problem, ThumbnailProblem::TooMany);
    EXPECT_GT(refusal.Thumbnails, 216000);
    EXPECT_EQ(refusal.Limit, 40000);
    EXPECT_EQ(refusal.LimitMiB, 40000 * 300 * 75 / (1024 * 1024));

    // Just inside and just past the limit.
    EXPECT_FALSE(CheckThumbnails(PlanOf(1, 0, double(kThumbnailLimit - 3 - 150), 1)));
    EXPECT_TRUE(CheckThumbnails(PlanOf(1, 0, double(kThumbnailLimit - 2 - 150), 1)));
}

} // namespace
