/*
 * Turns what a source reports about a file into one VideoState, and converts between times and
 * frame indices at a constant integer frame rate. DeriveVideoState needs its order: the frame
 * count comes from duration and rate, and the frame duration from that count. The state's own
 * conversions go through the free functions and give 0 while no frames are counted. The player's
 * helpers keep nothing themselves; they choose between the picture's time and the running position
 * passed in.
 */
#include "engine/video/video_state.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

int64_t VideoState::FrameIndexOf(int64_t timeUs) const {
    if (!Loaded()) return 0;
    // The upper bound is the count itself, one past the last frame: 10 s at rate 25 gives 250 of
    // 250.
    return std::clamp<int64_t>(TimeToFrameIndex(timeUs, FrameRate), 0, TotalFrames);
}

int64_t VideoState::TimeOfFrameIndex(int64_t index) const {
    if (!Loaded()) return 0;
    return FrameIndexToTime(index, FrameRate);
}

int64_t VideoState::TypedTimeLimitUs() const {
    return StreamDurationUs > 0 ? StreamDurationUs : VideoDurationUs;
}

int64_t FrameRateFromStream(int32_t numerator, int32_t denominator) {
    constexpr int64_t Fallback = 25;
    if (denominator == 0) return Fallback;
    // Checked in floating point first, so that INT32_MIN / -1 is never divided.
    const double rate = static_cast<double>(numerator) / denominator;
    if (!std::isfinite(rate) || rate <= 0 || rate > 1000) return Fallback;
    const int64_t whole = numerator / denominator;
    // 24000 / 1001 becomes 23; 1 / 2 truncates to 0 and is raised to 1, so a loaded state never
    // has rate 0.
    return whole == 0 ? 1 : whole;
}

double AspectRatioOf(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<double>(width) / height;
}

std::optional<VideoState> DeriveVideoState(const std::string& fileName, const TFileStreamInfo& file,
                                           const TVideoStreamInfo& video) {
    VideoState s;
    s.FileName = fileName;
    s.StartUs = 0;
    s.EndUs = file.DurationUs;
    s.VideoDurationUs = file.DurationUs;
    s.StreamDurationUs = video.StreamDurationUs;
    // Shown as it is meant to be seen: upright (the source's SetUpright) and stretched by the
    // pixel shape.
    s.SourceWidth = video.DisplayWidth > 0 ? video.DisplayWidth : video.Width;
    s.SourceHeight = video.DisplayHeight > 0 ? video.DisplayHeight : video.Height;
    s.AspectRatio = AspectRatioOf(s.SourceWidth, s.SourceHeight);
    s.FrameRate = FrameRateFromStream(video.FrameRateNum, video.FrameRateDen);
    if (s.VideoDurationUs <= 0) return std::nullopt;
    s.TotalFrames = RoundHalfEven(static_cast<double>(s.FrameRate) * (s.VideoDurationUs / 1e6));
    if (s.TotalFrames <= 0) return std::nullopt;
    // Truncated: 10.01 s at rate 29 gives 290 frames of 34517 us, together 70 us short of the
    // duration.
    s.FrameDurationUs = s.VideoDurationUs / s.TotalFrames;
    s.PositionUs = 0;
    s.CurrentFrameIndex = 0;
    s.RangeSeconds = s.EndUs / 1e6 - s.StartUs / 1e6;
    return s;
}

int64_t TimeToFrameIndex(int64_t timeUs, int64_t frameRate) {
    return RoundHalfEven(timeUs / 1e6 * static_cast<double>(frameRate));
}

int64_t FrameIndexToTime(int64_t index, int64_t frameRate) {
    if (frameRate <= 0) return 0;
    return RoundHalfEven(static_cast<double>(index) / static_cast<double>(frameRate) * 1e6);
}

int64_t CurrentTimeUs(int64_t framePtsUs, int64_t positionUs) {
    return (framePtsUs == 0 || framePtsUs == kNoTimeUs) ? positionUs : framePtsUs;
}

int64_t RefreshTimeUs(int64_t framePtsUs, int64_t positionUs) {
    // Unlike CurrentTimeUs, this also replaces negative times: for -40000 with position 0 it gives
    // 0, where the other keeps -40000.
    return framePtsUs <= 0 ? positionUs : framePtsUs;
}

bool PlayReachedEnd(int64_t framePtsUs, int64_t positionUs, int64_t endUs) {
    return CurrentTimeUs(framePtsUs, positionUs) >= endUs;
}

PictureSize DisplaySizeOf(TVideoSource& source, int pictureWidth, int pictureHeight) {
    TVideoStreamInfo info;
    source.GetVideoInfo(info);
    PictureSize size{pictureWidth, pictureHeight};
    // The shape follows the source's upright setting, so the size passed in must have the same
    // orientation. Without a video stream both terms are -1 and the width stays as given.
    if (info.SampleAspectNum > 0 && info.SampleAspectDen > 0 &&
        info.SampleAspectNum != info.SampleAspectDen)
        size.Width = static_cast<int>(
            std::max<int64_t>(1, RoundHalfEven(static_cast<double>(pictureWidth) *
                                               info.SampleAspectNum / info.SampleAspectDen)));
    return size;
}
