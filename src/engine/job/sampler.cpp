#include "engine/job/sampler.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

SamplingPlan MakeSamplingPlan(const JobSettings& job) {
    SamplingPlan p;
    p.StartUs = job.StartUs;
    p.EndUs = job.EndUs;
    p.FrameRate = std::max<int64_t>(job.FrameRate, 1);
    p.RangeSeconds = job.EndUs / 1e6 - job.StartUs / 1e6;
    p.SourceFrames = RoundHalfEven(static_cast<double>(p.FrameRate) * p.RangeSeconds);
    const double ips = job.ImagesPerSecond;
    float step = ips > 0 ? static_cast<float>(p.FrameRate / ips) : 1.0f;
    if (!(step >= 1.0f)) step = 1.0f;
    p.SampleStep = step;
    if (job.StartUs - 5000000 > 0) {
        p.LeadInSeconds = 5;
        p.SeekTargetUs = job.StartUs - 5000000;
    } else {
        p.LeadInSeconds = RoundHalfEven(job.StartUs / 1e6);
        p.SeekTargetUs = 0;
    }
    p.ProgressMaximum = p.SourceFrames + p.FrameRate * p.LeadInSeconds + 150;
    p.FrameDurationUs = 1000000 / p.FrameRate;
    return p;
}

int64_t ExpectedRangeSamples(const SamplingPlan& plan) {
    const int64_t pictures = std::max<int64_t>(plan.SourceFrames, 0) + 1;
    return static_cast<int64_t>(std::floor((pictures - 1) / static_cast<double>(plan.SampleStep))) +
           1;
}

FrameSampler::FrameSampler(TVideoSource& source, const SamplingPlan& plan)
    : source_(source), plan_(plan), accumulator_(plan.SampleStep) {}

void FrameSampler::Start() {
    // The source lands at or before the target; what comes before it is dropped by time.
    source_.Seek(plan_.SeekTargetUs);
}

std::optional<Sample> FrameSampler::Next(const std::function<bool(int64_t)>& onPicture) {
    for (;;) {
        if (stopped_) return std::nullopt;
        if (!source_.ReadNextFrame()) return std::nullopt;
        int64_t t = source_.FramePtsUs();
        if (t == kNoTimeUs)
            t = lastTimeUs_ == kNoTimeUs ? plan_.SeekTargetUs : lastTimeUs_ + plan_.FrameDurationUs;
        lastTimeUs_ = t;
        if (t < plan_.SeekTargetUs) continue;

        ++decoded_;
        if (onPicture && !onPicture(decoded_)) {
            stopped_ = true;
            return std::nullopt;
        }
        const SamplePhase phase = t < plan_.StartUs  ? SamplePhase::LeadIn
                                  : t <= plan_.EndUs ? SamplePhase::Range
                                                     : SamplePhase::Tail;
        if (phase != SamplePhase::LeadIn && !rangeStarted_) {
            rangeStarted_ = true;
            accumulator_ = plan_.SampleStep;
            k_ = 1;
        }
        if (phase == SamplePhase::Tail && ++tail_ > plan_.TailPictures) return std::nullopt;

        // k x step is the exact product of the integer and the single-precision step.
        const bool skip = static_cast<double>(k_) * static_cast<double>(plan_.SampleStep) >
                          static_cast<double>(accumulator_);
        accumulator_ += 1.0f;
        if (skip) continue;
        ++k_;
        return Sample{kept_++, t, phase};
    }
}
