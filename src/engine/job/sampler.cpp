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

// How many source frames of the nominal rate the picture at t stands for after the one
// before. A picture within a quarter of the nominal spacing counts as one, so a constant-rate
// stream is sampled by its count whatever rounding its times carry; a variable-rate stretch,
// or a gap left by a picture that did not decode, counts by time, its fractions carried on.
int64_t FrameSampler::Advance(int64_t t) {
    const double nominalUs = 1e6 / static_cast<double>(plan_.FrameRate);
    const double ratio = std::max(0.0, static_cast<double>(t - previousTimeUs_) / nominalUs);
    if (ratio >= 0.75 && ratio <= 1.25) return 1;
    carry_ += ratio;
    const auto whole = static_cast<int64_t>(std::floor(carry_ + 1e-9));
    carry_ -= static_cast<double>(whole);
    return whole;
}

bool FrameSampler::Due() const {
    // k x step is the exact product of the integer and the single-precision step.
    return static_cast<double>(k_) * static_cast<double>(plan_.SampleStep) <=
           static_cast<double>(accumulator_);
}

std::optional<Sample> FrameSampler::Next(const std::function<bool(int64_t)>& onPicture) {
    // Samples due while one picture was shown (a slow stretch, a lost picture) take it again.
    if (repeatPhase_ == SamplePhase::Range && !stopped_ && Due()) {
        ++k_;
        return Sample{kept_++, lastTimeUs_, SamplePhase::Range};
    }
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
            carry_ = 0;
        } else if (previousTimeUs_ != kNoTimeUs) {
            const int64_t advance = Advance(t);
            accumulator_ += advance == 1 ? 1.0f : static_cast<float>(advance);
        }
        previousTimeUs_ = t;
        repeatPhase_ = phase;
        if (phase == SamplePhase::Tail && ++tail_ > plan_.TailPictures) return std::nullopt;

        if (!Due()) continue;
        ++k_;
        return Sample{kept_++, t, phase};
    }
}
