#include "engine/job/thumbnail_budget.h"

#include <algorithm>
#include <cmath>

#include "engine/video/frame_entry.h"

int64_t MostThumbnails(const SamplingPlan& plan) {
    const double pictures = static_cast<double>(std::max<int64_t>(plan.ProgressMaximum, 0));
    // The sampler restarts its step where the range begins, which may keep one extra picture
    // in front of it and one after it.
    return static_cast<int64_t>(std::floor(pictures / std::max(plan.SampleStep, 1.0f))) + 3;
}

ThumbnailRefusal CheckThumbnails(const SamplingPlan& plan) {
    const int64_t most = MostThumbnails(plan);
    if (most <= kThumbnailLimit) return {};
    const int64_t bytesEach = Bitmap::strideFor(kThumbnailWidth, PixelFormat::Bgr24) * kStripHeight;
    const int64_t limitMiB = kThumbnailLimit * bytesEach / (1024 * 1024);
    return {ThumbnailProblem::TooMany, most, kThumbnailLimit, limitMiB};
}
