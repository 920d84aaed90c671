#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/job/extraction.h"
#include "engine/job/sampler.h"
#include "job_fixtures.h"

namespace {

JobSettings Job(int64_t startUs, int64_t endUs, double ips, int64_t rate = 25) {
    JobSettings job;
    job.StartUs = startUs;
    job.EndUs = endUs;
    job.ImagesPerSecond = ips;
    job.FrameRate = rate;
    return job;
}

std::vector<Sample> SampleAll(TVideoSource& source, const JobSettings& job) {
    FrameSampler sampler(source, MakeSamplingPlan(job));
    sampler.Start();
    std::vector<Sample> samples;
    while (std::optional<Sample> s = sampler.Next()) samples.push_back(*s);
    return samples;
}

std::vector<int64_t> TimesMs(const std::vector<Sample>& samples, SamplePhase phase) {
    std::vector<int64_t> ms;
    for (const Sample& s : samples)
        if (s.Phase == phase) ms.push_back((s.TimeUs + 500) / 1000);
    return ms;
}

} // namespace

TEST(SamplingPlan, LeadInSeekAndStep) {
    struct Case {
        int64_t startUs;
        double ips;
        int64_t leadIn, targetUs;
        float step;
    };
    const Case cases[] = {
        {0, 5, 0, 0, 5.0f},          {3400000, 5, 3, 0, 5.0f},
        {5000000, 5, 5, 0, 5.0f},    {12000000, 10, 5, 7000000, 2.5f},
        {1000000, 30, 1, 0, 1.0f}, // more images than pictures: every picture
        {1000000, 0.5, 1, 0, 50.0f},
    };
    for (const Case& c : cases) {
        SamplingPlan p = MakeSamplingPlan(Job(c.startUs, c.startUs + 10000000, c.ips));
        EXPECT_EQ(p.LeadInSeconds, c.leadIn) << c.startUs;
        EXPECT_EQ(p.SeekTargetUs, c.targetUs) << c.startUs;
        EXPECT_EQ(p.SampleStep, c.step) << c.startUs;
        EXPECT_EQ(p.SourceFrames, 250);
        EXPECT_EQ(p.ProgressMaximum, 250 + 25 * c.leadIn + 150);
    }
}

// The range's samples, picture times in milliseconds: the first is the picture at the start,
// whatever the key frames, the last the last at or before the end.
TEST(Sampler, KeepsTheRangesPicturesOnTheStepGrid) {
    struct Case {
        const char* clip;
        int64_t rate;
        double ips;
        int64_t startMs, endMs;
        std::vector<int64_t> times;
    };
    const Case cases[] = {
        {"keyframes_2s.mp4",
         25,
         10,
         0,
         1000,
         {0, 120, 200, 320, 400, 520, 600, 720, 800, 920, 1000}},
        {"keyframes_2s.mp4", 25, 1, 0, 3000, {0, 1000, 2000, 3000}},
        {"keyframes_2s.mp4", 25, 30, 2000, 2200, {2000, 2040, 2080, 2120, 2160, 2200}},
        {"keyframes_2s.mp4", 25, 5, 3200, 4000, {3200, 3400, 3600, 3800, 4000}},
        {"keyframes_2s.mp4", 25, 5, 4200, 5000, {4200, 4400, 4600, 4800}}, // to the clip's end
        {"rate60.mp4", 60, 10, 0, 500, {0, 100, 200, 300, 400, 500}},
        {"rate60.mp4", 60, 30, 200, 300, {200, 233, 267, 300}},
        {"rate60.mp4", 60, 1, 0, 999, {0}},
        {"mpeg2.ts", 25, 5, 1000, 1800, {1000, 1200, 1400, 1600, 1800}},
        // Key frames 10 s apart in every container: the first kept picture is the start's.
        {"keyframes_10s.mp4", 25, 2, 7000, 8000, {7000, 7520, 8000}},
        {"keyframes_10s.mkv", 25, 2, 7000, 8000, {7000, 7520, 8000}},
        {"keyframes_10s.webm", 25, 2, 7000, 8000, {7000, 7520, 8000}},
        {"keyframes_10s.avi", 25, 2, 7000, 8000, {7000, 7520, 8000}},
        {"keyframes_10s.ts", 25, 2, 7000, 8000, {7000, 7520, 8000}},
        {"keyframes_10s.mp4", 25, 1, 11000, 11960, {11000}},
    };
    TVideoSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " from " + std::to_string(c.startMs));
        OpenJobFixture(source, c.clip);
        std::vector<Sample> samples =
            SampleAll(source, Job(c.startMs * 1000, c.endMs * 1000, c.ips, c.rate));
        EXPECT_EQ(TimesMs(samples, SamplePhase::Range), c.times);
        for (int64_t t : TimesMs(samples, SamplePhase::LeadIn)) {
            EXPECT_LT(t, c.startMs);
            EXPECT_GE(t, c.startMs - 5000);
        }
    }
}

TEST(Sampler, LeadInAndTailReserves) {
    TVideoSource source;
    OpenJobFixture(source, "keyframes_10s.mp4");
    std::vector<Sample> samples = SampleAll(source, Job(5200000, 6000000, 5));
    // The lead-in starts 5 s before the start, every fifth picture; the tail runs to the end.
    std::vector<int64_t> lead = TimesMs(samples, SamplePhase::LeadIn);
    ASSERT_EQ(lead.size(), 25u);
    EXPECT_EQ(lead.front(), 200);
    EXPECT_EQ(lead.back(), 5000);
    std::vector<int64_t> tail = TimesMs(samples, SamplePhase::Tail);
    ASSERT_EQ(tail.size(), 29u);
    EXPECT_EQ(tail.front(), 6200);
    EXPECT_EQ(tail.back(), 11800);
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i].Index, int64_t(i));

    // The tail stops 150 pictures past the end.
    samples = SampleAll(source, Job(0, 2000000, 25));
    tail = TimesMs(samples, SamplePhase::Tail);
    ASSERT_EQ(tail.size(), 150u);
    EXPECT_EQ(tail.back(), 8000);
}

TEST(Extraction, TrimsToTheRangeAndKeepsTheReserves) {
    TVideoSource source;
    JobSettings job = OpenJobFixture(source, "keyframes_10s.mp4");
    job.StartUs = 3400000;
    job.EndUs = 5000000;
    job.ImagesPerSecond = 5;
    TFrameList list;
    int64_t lastPosition = 0, maximum = 0;
    ExtractionCallbacks callbacks;
    callbacks.Progress = [&](int64_t position, int64_t max) {
        EXPECT_GT(position, lastPosition);
        lastPosition = position;
        maximum = max;
    };
    ExtractionResult result = ExtractFrames(source, job, list, callbacks);
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.Plan.SourceFrames, 40);
    EXPECT_EQ(maximum, 40 + 25 * 3 + 150);
    EXPECT_EQ(list.FirstSelected, 17); // 0 .. 3.2 s
    EXPECT_EQ(list.LastSelected, 25);  // 3.4 .. 5.0 s
    EXPECT_EQ(list.SelectedCount, 9);
    EXPECT_EQ(list.LastIndex, 55); // 5.2 .. 11.0 s behind: 150 pictures
    // A thumbnail is the picture in a black frame: 1 pixel at the top, left and bottom, 4 right.
    const Bitmap& thumb = list[20].Thumbnail;
    EXPECT_EQ(thumb.width(), 100);
    EXPECT_EQ(thumb.height(), 75);
    EXPECT_EQ(thumb.pixel(0, 30), (RgbColor{0, 0, 0}));
    EXPECT_EQ(thumb.pixel(97, 30), (RgbColor{0, 0, 0}));
    EXPECT_NE(thumb.pixel(40, 30), (RgbColor{0, 0, 0}));
}

TEST(Extraction, CancelAndEmptyRanges) {
    TVideoSource source;
    JobSettings job = OpenJobFixture(source, "keyframes_2s.mp4");
    job.ImagesPerSecond = 5;
    TFrameList list;
    ExtractionCallbacks cancel;
    int rounds = 0;
    cancel.Cancelled = [&] { return ++rounds > 3; };
    EXPECT_TRUE(ExtractFrames(source, job, list, cancel).Cancelled);
    EXPECT_GT(list.Count(), 0);
    EXPECT_LT(list.Count(), 4);

    // No picture lies inside the range: nothing is selected.
    job.StartUs = 2010000;
    job.EndUs = 2030000;
    ExtractFrames(source, job, list);
    EXPECT_GT(list.Count(), 0);
    EXPECT_EQ(list.SelectedCount, 0);

    // A file that ends early: sampling stops there and the range keeps what it found.
    job = OpenJobFixture(source, "truncated.mp4");
    job.EndUs = 2000000;
    ExtractFrames(source, job, list);
    EXPECT_GT(list.SelectedCount, 0);
    EXPECT_EQ(list.LastSelected, list.LastIndex);
}

// A variable-rate clip (60, then 10, then 60 pictures a second) is sampled by time: the n-th
// image is the first picture at or after n / images per second, never bunched where the rate
// is high. A slow stretch shown longer than a sample gives its picture again.
TEST(Sampler, VariableRateIsSampledByTime) {
    struct Case {
        double ips;
        int64_t toleranceMs; // the slowest picture spacing
    };
    for (const Case c : {Case{2, 100}, Case{20, 100}}) {
        SCOPED_TRACE(c.ips);
        TVideoSource source;
        JobSettings job = OpenJobFixture(source, "vfr.mp4");
        job.ImagesPerSecond = c.ips;
        std::vector<int64_t> times = TimesMs(SampleAll(source, job), SamplePhase::Range);
        ASSERT_EQ(times.size(), static_cast<size_t>(10 * c.ips)); // 10 s, the last due at 10 s
        for (size_t n = 0; n < times.size(); ++n) {
            const auto due = static_cast<int64_t>(std::llround(n * 1000 / c.ips));
            EXPECT_GE(times[n], due - 1) << n;
            EXPECT_LT(times[n], due + c.toleranceMs) << n;
        }
    }
}
