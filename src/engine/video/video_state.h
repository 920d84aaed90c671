#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/video/video_source.h"

// The main window's video state: what it derives from the source's information when a file
// opens, and the running position it keeps while the video plays. TotalFrames is 0 while no
// video is loaded, and every range and timeline rule does nothing then.
struct VideoState {
    std::string FileName;
    int64_t StartUs = 0;
    int64_t EndUs = 0;
    int64_t VideoDurationUs = 0;
    // The stream's own duration; -1 when the container gives none (Matroska and WebM often).
    int64_t StreamDurationUs = -1;
    int64_t FrameRate = 0;
    int64_t TotalFrames = 0;
    int64_t FrameDurationUs = 0;
    int64_t PositionUs = 0;
    int64_t CurrentFrameIndex = 0;
    // The picture as shown: upright, at its display aspect.
    int32_t SourceWidth = 0;
    int32_t SourceHeight = 0;
    double AspectRatio = 0; // SourceWidth / SourceHeight; 0 without a usable height
    double RangeSeconds = 0;
    int32_t FrameEstimate = 0;
    int64_t OpenBytePosition = -1;

    bool Loaded() const { return TotalFrames > 0; }
    // Time to frame index with the integer frame rate, clamped to 0 .. TotalFrames.
    int64_t FrameIndexOf(int64_t timeUs) const;
    int64_t TimeOfFrameIndex(int64_t index) const;
    // The duration typed times are checked against: the stream's own, or the file's when the
    // stream reports none.
    int64_t TypedTimeLimitUs() const;
};

// The frame rate every frame/time conversion uses: the stream's rate truncated to an integer,
// 1 when it is below 1. A stream's real rate is kept however high (50, 60, 120); 25 stands in
// only for a rate that cannot be real: zero, negative, a zero denominator or above 1000.
int64_t FrameRateFromStream(int32_t numerator, int32_t denominator);

// Width / height, or 0 when either is not positive.
double AspectRatioOf(int32_t width, int32_t height);

// The state of a freshly opened file: range = the whole file, position 0, RangeSeconds set
// (FrameEstimate is left to UpdateEstimate, which needs the images per second). The source
// size is the display size of the information, read with the source set to upright pictures.
// Nothing when the file cannot be shown as a video: no known duration, or a frame count that
// rounds to 0.
std::optional<VideoState> DeriveVideoState(const std::string& fileName, const TFileStreamInfo& file,
                                           const TVideoStreamInfo& video);

// Frame index <-> time with the integer rate, rounded halves to even; not clamped.
int64_t TimeToFrameIndex(int64_t timeUs, int64_t frameRate);
int64_t FrameIndexToTime(int64_t index, int64_t frameRate);

// "Now" for the player's handlers (Prev, Start, End, Next): the picture's own time, or the
// window's running PositionUs when the picture carries time 0 or none at all.
int64_t CurrentTimeUs(int64_t framePtsUs, int64_t positionUs);
// The 200 ms refresh: PositionUs whenever the picture's time is 0 or below (or missing).
int64_t RefreshTimeUs(int64_t framePtsUs, int64_t positionUs);
// The play loop stops once "now" has reached the range end.
bool PlayReachedEnd(int64_t framePtsUs, int64_t positionUs, int64_t endUs);

// A decoded picture's size as it is meant to be seen: the width stretched by the stream's
// pixel shape, the height kept (640 x 360 with 4 : 3 pixels is 853 x 360).
struct PictureSize {
    int Width = 0;
    int Height = 0;
};
PictureSize DisplaySizeOf(TVideoSource& source, int pictureWidth, int pictureHeight);
