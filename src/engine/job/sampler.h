#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"

// Which pictures of the range a job keeps. Extraction and output writing both run this
// sampler from the same seek, so the n-th kept sample of the writer is always the n-th entry
// of the frame list.

struct SamplingPlan {
    int64_t StartUs = 0;
    int64_t EndUs = 0;
    int64_t FrameRate = 1; // F, at least 1
    double RangeSeconds = 0;
    int64_t SourceFrames = 0; // Round(F x RangeSeconds)
    float SampleStep = 1.0f;  // F / images per second, at least 1
    int64_t LeadInSeconds = 0;
    int64_t SeekTargetUs = 0;    // 5 s before the start, or 0
    int64_t ProgressMaximum = 0; // SourceFrames + F x LeadInSeconds + 150
    int64_t FrameDurationUs = 0; // stands in for the time of a picture that has none
    int64_t TailPictures = 150;  // pictures decoded past the end for the tail reserve
};
SamplingPlan MakeSamplingPlan(const JobSettings& job);

// How many samples the range itself should give (about SourceFrames / SampleStep + 1): the
// count a run without a frame list expects.
int64_t ExpectedRangeSamples(const SamplingPlan& plan);

enum class SamplePhase { LeadIn, Range, Tail };

struct Sample {
    int64_t Index = 0; // n-th kept sample, from 0
    int64_t TimeUs = 0;
    SamplePhase Phase = SamplePhase::Range;
};

// Decodes forward from the plan's seek and stops on the kept pictures. Pictures before the
// seek target are dropped by their time; so the first kept picture of the range is the first
// at or after StartUs, and the last one the last at or before EndUs, whatever the key-frame
// spacing. The accumulator starts afresh at the range's first picture. The n-th sample of the
// range is the first picture at or after StartUs + n / images per second: pictures advance
// the count by the frames of the nominal rate they stand for, so a variable-rate stream is
// sampled by time, and a picture shown for longer than one sample is kept again.
class FrameSampler {
public:
    FrameSampler(TVideoSource& source, const SamplingPlan& plan);

    // Seeks to the target; the source lands at or before it.
    void Start();
    // Decodes to the next kept picture, which is then the source's current picture. Nothing
    // at the end of the stream, on a read failure, once the tail reserve is full, or when
    // onPicture (called after every decoded picture with the count so far) returns false.
    std::optional<Sample> Next(const std::function<bool(int64_t decoded)>& onPicture = {});

    int64_t Decoded() const { return decoded_; }
    // The time of the last picture decoded, or kNoTimeUs before the first.
    int64_t LastTimeUs() const { return lastTimeUs_; }
    bool Stopped() const { return stopped_; }

private:
    int64_t Advance(int64_t t);
    bool Due() const;

    TVideoSource& source_;
    SamplingPlan plan_;
    bool rangeStarted_ = false;
    bool stopped_ = false;
    int64_t lastTimeUs_ = kNoTimeUs;
    int64_t previousTimeUs_ = kNoTimeUs; // of the last picture counted, at or after the seek
    double carry_ = 0;                   // fraction of a frame not yet counted
    SamplePhase repeatPhase_ = SamplePhase::LeadIn; // of the current picture
    int64_t decoded_ = 0;
    int64_t kept_ = 0;
    int64_t tail_ = 0;
    float accumulator_ = 0;
    int64_t k_ = 1;
};
