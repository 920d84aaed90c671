/*
 * Checks the playback state derived from what a video source reports: frame rate, frame count,
 * durations, aspect ratio and the conversions between time and frame index. Several tests pass
 * hand-made stream data through a helper to DeriveVideoState, which gives an empty optional when
 * the duration is of no use. The last test opens real clips and feeds their reported data through
 * the same function.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/rounding.h"
#include "engine/video/video_state.h"
#include "fixture_videos.h"

namespace {

VideoState Derived(int64_t durationUs, int num, int den, int width = 640, int height = 480,
                   int64_t streamUs = -1) {
    TFileStreamInfo file;
    file.DurationUs = durationUs;
    TVideoStreamInfo video{width, height, num, den, streamUs};
    std::optional<VideoState> s = DeriveVideoState("clip.mp4", file, video);
    EXPECT_TRUE(s.has_value());
    // An empty result is recorded as a failure above and replaced by a default state, so the
    // caller does not read an empty optional.
    return s.value_or(VideoState{});
}

} // namespace

TEST(VideoState, FrameRateKeepsRealRatesAndReplacesImplausibleOnes) {
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t num, den;
        int64_t rate;
    };
    // Rates lose their fraction: 30000 / 1001 is 29.97 and gives 29. A rate of 1/2 is raised to 1,
    // while zero, negative and above-1000 rates become 25. Min / -1 would be 2147483648, one more
    // than int32_t can hold, and becomes 25 as well.
    const Case cases[] = {
        {25, 1, 25},   {30000, 1001, 29}, {24000, 1001, 23}, {60, 1, 60},   {60000, 1001, 59},
        {120, 1, 120}, {50, 1, 50},       {1000, 1, 1000},   {1, 2, 1},     {0, 1, 25},
        {25, 0, 25},   {0, 0, 25},        {-25, 1, 25},      {1001, 1, 25}, {Min, -1, 25},
        {-30, -1, 30}, {-1, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameRateFromStream(c.num, c.den), c.rate) << c.num << "/" << c.den;
}

TEST(VideoState, OpenDerivesFramesDurationAndAspect) {
    VideoState s = Derived(10000000, 30000, 1001, 640, 480, 10000000);
    EXPECT_EQ(s.FrameRate, 29);
    // 10 s at the whole rate of 29 make 290 frames; the frame duration then comes from that count,
    // not from the rate.
    EXPECT_EQ(s.TotalFrames, 290);
    EXPECT_EQ(s.FrameDurationUs, 10000000 / 290);
    EXPECT_EQ(s.StartUs, 0);
    EXPECT_EQ(s.EndUs, 10000000);
    EXPECT_DOUBLE_EQ(s.AspectRatio, 640.0 / 480.0);
    EXPECT_DOUBLE_EQ(s.RangeSeconds, 10.0);
    EXPECT_TRUE(s.Loaded());

    // 2.5 and 7.5 frames round to even.
    EXPECT_EQ(Derived(250000, 10, 1).TotalFrames, 2);
    EXPECT_EQ(Derived(250000, 10, 1).FrameDurationUs, 125000);
    EXPECT_EQ(Derived(750000, 10, 1).TotalFrames, 8);

    // A 60 fps clip keeps its rate: 10 s are 600 frames, not 250.
    EXPECT_EQ(Derived(10000000, 60, 1).TotalFrames, 600);
}

TEST(VideoState, HeightZeroOrMissingSizeGivesAspectZero) {
    EXPECT_EQ(Derived(1000000, 25, 1, 640, 0).AspectRatio, 0);
    EXPECT_EQ(Derived(1000000, 25, 1, -1, -1).AspectRatio, 0);
    EXPECT_EQ(AspectRatioOf(0, 480), 0);
}

TEST(VideoState, UnknownOrTooShortDurationIsRefused) {
    TVideoStreamInfo video{64, 48, 25, 1, -1};
    // At 25 frames per second 10000 us is 0.25 of a frame, which rounds to no frames at all.
    for (int64_t duration : {int64_t{-1}, int64_t{0}, int64_t{10000}}) {
        TFileStreamInfo file;
        file.DurationUs = duration;
        EXPECT_FALSE(DeriveVideoState("a.mkv", file, video).has_value()) << duration;
    }
}

TEST(VideoState, FrameIndexesAreClampedToTheVideo) {
    VideoState s = Derived(2000000, 25, 1); // 50 frames
    EXPECT_EQ(s.FrameIndexOf(1000000), 25);
    EXPECT_EQ(s.FrameIndexOf(-500000), 0);
    // 9 s would be frame 225; the upper limit is the frame count, 50, not the last frame's index,
    // 49.
    EXPECT_EQ(s.FrameIndexOf(9000000), 50);
    EXPECT_EQ(s.FrameIndexOf(kNoTimeUs), 0);
    EXPECT_EQ(s.TimeOfFrameIndex(25), 1000000);
    EXPECT_EQ(FrameIndexToTime(1, 3), 333333);
    EXPECT_EQ(VideoState{}.FrameIndexOf(1000000), 0);
}

TEST(VideoState, PicturesWithoutTimeUseTheRunningPosition) {
    EXPECT_EQ(CurrentTimeUs(480000, 520000), 480000);
    // A picture time of 0 is treated like a missing one here, and the running position is used.
    EXPECT_EQ(CurrentTimeUs(0, 520000), 520000);
    EXPECT_EQ(CurrentTimeUs(kNoTimeUs, 520000), 520000);
    EXPECT_EQ(RefreshTimeUs(-40000, 520000), 520000);
    EXPECT_TRUE(PlayReachedEnd(kNoTimeUs, 2000000, 2000000));
    EXPECT_FALSE(PlayReachedEnd(kNoTimeUs, 1960000, 2000000));
    // The picture's own time decides when there is one: it has reached the end although the
    // position is 0.
    EXPECT_TRUE(PlayReachedEnd(2000000, 0, 2000000));
}

TEST(VideoState, TypedTimesCompareWithTheFileWhenTheStreamHasNoDuration) {
    EXPECT_EQ(Derived(5000000, 25, 1, 64, 48, 4960000).TypedTimeLimitUs(), 4960000);
    EXPECT_EQ(Derived(5000000, 25, 1, 64, 48, -1).TypedTimeLimitUs(), 5000000);
}

// Opened as the main window opens them: upright, at their display size.
TEST(VideoState, RealClips) {
    struct Case {
        const char* clip;
        int64_t rate;
        int32_t width, height;
        bool streamDuration;
    };
    const Case cases[] = {
        {"rate60.mp4", 60, 64, 48, true},
        {"keyframes_10s.mkv", 25, 64, 48, false},
        {"sar4x3.mp4", 25, 853, 360, true},
        {"sar4x3_rotate90.mp4", 25, 270, 640, true},
        {"portrait_1080x1920.mp4", 30, 1080, 1920, true},
    };
    TVideoSource source;
    ASSERT_TRUE(source.LoadLibraries("")) << source.LastError();
    source.SetUpright(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(source.Open(FixturePath(c.clip))) << source.LastError();
        TFileStreamInfo file;
        TVideoStreamInfo video;
        source.GetFileInfo(file);
        source.GetVideoInfo(video);
        std::optional<VideoState> s = DeriveVideoState(FixturePath(c.clip), file, video);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->FrameRate, c.rate);
        // SourceWidth and SourceHeight take the display size, so sar4x3.mp4 gives 853 although its
        // pictures are 640 wide.
        EXPECT_EQ(s->SourceWidth, c.width);
        EXPECT_EQ(s->SourceHeight, c.height);
        EXPECT_EQ(s->StreamDurationUs > 0, c.streamDuration);
        EXPECT_GT(s->TypedTimeLimitUs(), 0);
        EXPECT_EQ(s->TotalFrames, RoundHalfEven(c.rate * (file.DurationUs / 1e6)));
    }
}
