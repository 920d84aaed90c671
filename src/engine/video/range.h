#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/video/video_state.h"

// The range of a conversion: start and end markers over the timeline, the two typed hh:mm:ss
// trios and the frame estimate. Everything here is arithmetic on VideoState; the window reads
// its controls into it and shows the results.

// The timeline: 219 x 15 pixels, its track 207 pixels long from pixel 6.
inline constexpr int kTimelineTrackLeft = 6;
inline constexpr int kTimelineTrackPixels = 207;
// Marker lefts run from the track's first pixel to its last; a marker is 11 x 18.
inline constexpr int kMarkerMinLeft = 274;
inline constexpr int kMarkerMaxLeft = 481;
inline constexpr int kMarkerWidth = 11;

// s = 207 / TotalFrames (0 while no video is loaded).
double TimelineScale(int64_t totalFrames);
// Round(index x s), and back: Round(x / s) clamped to 0 .. TotalFrames.
int TimelinePixelOfIndex(int64_t index, int64_t totalFrames);
int64_t TimelineIndexOfPixel(int x, int64_t totalFrames);
// Columns the fill picture is stamped on: n + 1 for n = Round(CurrentFrameIndex x s), 0
// while no video is loaded.
int TimelineFillColumns(const VideoState& state);
// A click at mouse x on the timeline: the frame index it picks, or -1 when it lies left of
// the track or no video is loaded.
int64_t TimelineClickIndex(int mouseX, const VideoState& state);

enum class Marker { Start, End };

// A marker's left for a frame index, clamped to the track.
int MarkerLeftOfIndex(int64_t index, int64_t totalFrames);
int64_t MarkerIndexOfLeft(int left, int64_t totalFrames);

struct MarkerPositions {
    int StartLeft = kMarkerMinLeft;
    int EndLeft = kMarkerMaxLeft;
    friend bool operator==(const MarkerPositions&, const MarkerPositions&) = default;
};

// Moves one marker by dx during a drag: the start marker stays on the track and left of the end
// marker, the end marker stays on the track and right of the start marker.
MarkerPositions DragMarker(MarkerPositions markers, Marker which, int dx);

// The range bar between the markers: from the start marker's right edge to the end marker.
struct RangeBar {
    int Left = 0;
    int Width = 0;
};
RangeBar RangeBarOf(const MarkerPositions& markers);

// A marker released at `left`. The time is that of its frame, kept inside the video (at least
// 1 us, below the duration). A start at or after the end (or an end at or before the start) is
// refused: the range keeps its value and the marker goes back to MarkerLeft.
struct MarkerRelease {
    bool Accepted = false;
    int64_t TimeUs = 0;
    int64_t FrameIndex = 0;
    int MarkerLeft = 0; // where the marker belongs afterwards
};
MarkerRelease ReleaseMarker(const VideoState& state, Marker which, int left);
// Applies an accepted release to the state (StartUs or EndUs, CurrentFrameIndex).
void ApplyMarkerRelease(VideoState& state, Marker which, const MarkerRelease& release);

// One trio of time edits: hours, minutes, seconds.
using TimeTrio = std::array<std::string, 3>;

// Characters 1-2, 4-5 and 7-8 of the time formatted "hh:mm:ss".
TimeTrio TrioOfTime(int64_t timeUs);
// A typed field: a non-negative whole number, anything else counts as 0.
int64_t ParseTimeField(const std::string& text);
int64_t TimeOfTrio(const TimeTrio& trio);

// What a change of one typed field does.
struct TypedTime {
    bool Ignored = false;    // no video, or fewer than 2 characters in the changed field
    bool ResetField = false; // the changed field becomes "00": the time reached the duration
    bool Accepted = false;   // the range takes TimeUs
    int64_t TimeUs = 0;
};
// changedField is 0, 1 or 2 (hours, minutes, seconds). A start must stay before the end and
// an end after the start; a time at or beyond the duration resets the changed field.
TypedTime EvaluateTypedTime(const VideoState& state, Marker which, TimeTrio trio, int changedField);
// Applies an accepted typed time: StartUs or EndUs and CurrentFrameIndex.
void ApplyTypedTime(VideoState& state, Marker which, const TypedTime& typed);

// The "Start" and "End" buttons with "now" (CurrentTimeUs): true when the range took it.
bool SetStartToTime(VideoState& state, int64_t timeUs);
bool SetEndToTime(VideoState& state, int64_t timeUs);

// RangeSeconds = EndUs / 10^6 - StartUs / 10^6, FrameEstimate = Round(RangeSeconds x ips).
double RangeSecondsOf(int64_t startUs, int64_t endUs);
int32_t FrameEstimateOf(double rangeSeconds, double imagesPerSecond);
void UpdateEstimate(VideoState& state, double imagesPerSecond);
// "Total about:" + (estimate + 1) + " frames."
std::string EstimateText(int32_t frameEstimate);
// The "Work Area:" value: EndUs - StartUs as "hh:mm:ss:zzz".
std::string WorkAreaText(const VideoState& state);

// The previous-frame button steps back 0.8 s from "now"; -1 when that is before 0.
int64_t PreviousStepTime(int64_t nowUs);
