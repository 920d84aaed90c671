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
    EXPECT_EQ(ThumbnailRefusal(small), "");

    // Two hours of 30 pictures a second, every one kept: about 216000 thumbnails.
    const std::string refusal = ThumbnailRefusal(PlanOf(30, 0, 7200, 30));
    EXPECT_NE(refusal.find("40000"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("fewer images per second"), std::string::npos) << refusal;

    // Just inside and just past the limit.
    EXPECT_EQ(ThumbnailRefusal(PlanOf(1, 0, double(kThumbnailLimit - 3 - 150), 1)), "");
    EXPECT_NE(ThumbnailRefusal(PlanOf(1, 0, double(kThumbnailLimit - 2 - 150), 1)), "");
}

} // namespace
