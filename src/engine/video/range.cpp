/*
 * Maps between timeline pixels, frame indexes and microseconds, and decides which edits of the
 * range are allowed. Dragging moves only pixel positions; releasing a marker or typing a time is
 * first evaluated against an unchanged state, and the matching Apply function then writes the
 * accepted result. Changing the range does not refresh RangeSeconds or FrameEstimate, so
 * UpdateEstimate has to run afterwards.
 */
#include "engine/video/range.h"

#include <algorithm>
#include <charconv>

#include "core/rounding.h"
#include "core/text_format.h"

double TimelineScale(int64_t totalFrames) {
    return totalFrames > 0 ? kTimelineTrackPixels / static_cast<double>(totalFrames) : 0.0;
}

int TimelinePixelOfIndex(int64_t index, int64_t totalFrames) {
    // With 414 frames the scale is 0.5: index 100 lands on pixel 50, and so does 101, because 50.5
    // rounds to even. A pixel therefore cannot always give back the exact index.
    return static_cast<int>(RoundHalfEven(static_cast<double>(index) * TimelineScale(totalFrames)));
}

int64_t TimelineIndexOfPixel(int x, int64_t totalFrames) {
    // Without frames the scale is 0 and the division below would have no usable result.
    if (totalFrames <= 0) return 0;
    return std::clamp<int64_t>(RoundHalfEven(x / TimelineScale(totalFrames)), 0, totalFrames);
}

int TimelineFillColumns(const VideoState& state) {
    if (!state.Loaded()) return 0;
    const int n = TimelinePixelOfIndex(state.CurrentFrameIndex, state.TotalFrames);
    // The extra column keeps one column filled at index 0.
    return n >= 0 ? n + 1 : 0;
}

int64_t TimelineClickIndex(int mouseX, const VideoState& state) {
    const int x = mouseX - kTimelineTrackLeft;
    if (!state.Loaded() || x < 0) return -1;
    // A click past the track's right end is clamped to TotalFrames, not refused.
    return TimelineIndexOfPixel(x, state.TotalFrames);
}

int MarkerLeftOfIndex(int64_t index, int64_t totalFrames) {
    return std::clamp(TimelinePixelOfIndex(index, totalFrames) + kMarkerMinLeft, kMarkerMinLeft,
                      kMarkerMaxLeft);
}

int64_t MarkerIndexOfLeft(int left, int64_t totalFrames) {
    return TimelineIndexOfPixel(left - kMarkerMinLeft, totalFrames);
}

MarkerPositions DragMarker(MarkerPositions m, Marker which, int dx) {
    if (which == Marker::Start) {
        m.StartLeft = std::max(m.StartLeft + dx, kMarkerMinLeft);
        // Markers stay at least one pixel apart: with the end at 310, a start dragged from 300 by
        // 20 reaches 320 and is set back to 309. This relies on the incoming pair being in order.
        if (m.StartLeft >= m.EndLeft) m.StartLeft = m.EndLeft - 1;
    } else {
        m.EndLeft = std::min(m.EndLeft + dx, kMarkerMaxLeft);
        if (m.StartLeft >= m.EndLeft) m.EndLeft = m.StartLeft + 1;
    }
    return m;
}

RangeBar RangeBarOf(const MarkerPositions& m) {
    return RangeBar{m.StartLeft + kMarkerWidth, m.EndLeft - m.StartLeft};
}

MarkerRelease ReleaseMarker(const VideoState& state, Marker which, int left) {
    MarkerRelease r;
    const int64_t current = which == Marker::Start ? state.StartUs : state.EndUs;
    // The fallback position comes from the bound still in force, so a refused marker snaps back to
    // it.
    r.MarkerLeft = MarkerLeftOfIndex(state.FrameIndexOf(current), state.TotalFrames);
    if (!state.Loaded()) return r;
    r.FrameIndex = MarkerIndexOfLeft(left, state.TotalFrames);
    int64_t t = state.TimeOfFrameIndex(r.FrameIndex);
    if (t >= state.VideoDurationUs) t = state.VideoDurationUs - 1;
    // The lower limit is applied last, so a duration of 1 us yields 1 and not 0.
    if (t <= 0) t = 1;
    r.TimeUs = t;
    r.Accepted = which == Marker::Start ? t < state.EndUs : t > state.StartUs;
    // An accepted marker stays on the pixel where it was dropped instead of jumping to its frame's
    // rounded position.
    if (r.Accepted) r.MarkerLeft = std::clamp(left, kMarkerMinLeft, kMarkerMaxLeft);
    return r;
}

void ApplyMarkerRelease(VideoState& state, Marker which, const MarkerRelease& release) {
    if (!release.Accepted) return;
    (which == Marker::Start ? state.StartUs : state.EndUs) = release.TimeUs;
    state.CurrentFrameIndex = std::clamp<int64_t>(release.FrameIndex, 0, state.TotalFrames);
}

TimeTrio TrioOfTime(int64_t timeUs) {
    const std::string t = FormatTimeHms(timeUs);
    // The offsets skip the colons and rely on two-digit fields: "01:02:03" gives "01", "02" and
    // "03".
    return {t.substr(0, 2), t.substr(3, 2), t.substr(6, 2)};
}

int64_t ParseTimeField(const std::string& text) {
    if (text.empty()) return 0;
    // Signs and spaces are refused here too, since from_chars alone would accept a leading minus.
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    // Larger values would overflow the microsecond arithmetic; no video is that long.
    return value <= 1000000000 ? value : 0;
}

int64_t TimeOfTrio(const TimeTrio& trio) {
    // With each field at most 10^9 the sum stays near 3.66 x 10^18 us, within int64_t.
    return (ParseTimeField(trio[0]) * 3600 + ParseTimeField(trio[1]) * 60 +
            ParseTimeField(trio[2])) *
           1000000;
}

TypedTime EvaluateTypedTime(const VideoState& state, Marker which, TimeTrio trio,
                            int changedField) {
    TypedTime r;
    if (!state.Loaded() || changedField < 0 || changedField > 2 || trio[changedField].size() < 2) {
        r.Ignored = true;
        return r;
    }
    const int64_t limit = state.TypedTimeLimitUs();
    int64_t t = TimeOfTrio(trio);
    // Only the edited field is cleared. With a limit of 90 s, changing the minutes to make
    // 00:02:15 falls back to 00:00:15.
    if (t >= limit) {
        r.ResetField = true;
        trio[changedField] = "00";
        t = TimeOfTrio(trio);
    }
    r.TimeUs = t;
    // Tested again because the other fields may still exceed the limit: if the seconds were edited
    // in that example, 00:02:00 remains and is refused, with ResetField still set.
    const bool inside = t < limit;
    r.Accepted = inside && (which == Marker::Start ? t < state.EndUs : t > state.StartUs);
    return r;
}

void ApplyTypedTime(VideoState& state, Marker which, const TypedTime& typed) {
    if (!typed.Accepted) return;
    (which == Marker::Start ? state.StartUs : state.EndUs) = typed.TimeUs;
    state.CurrentFrameIndex = state.FrameIndexOf(typed.TimeUs);
}

bool SetStartToTime(VideoState& state, int64_t timeUs) {
    // Zero is a valid start, but a time equal to EndUs is refused so that the range never becomes
    // empty.
    if (!state.Loaded() || timeUs == kNoTimeUs || timeUs < 0 || timeUs >= state.EndUs) return false;
    state.StartUs = timeUs;
    state.CurrentFrameIndex = state.FrameIndexOf(timeUs);
    return true;
}

bool SetEndToTime(VideoState& state, int64_t timeUs) {
    if (!state.Loaded() || timeUs <= 0 || timeUs <= state.StartUs) return false;
    state.EndUs = timeUs;
    state.CurrentFrameIndex = state.FrameIndexOf(timeUs);
    return true;
}

double RangeSecondsOf(int64_t startUs, int64_t endUs) {
    return endUs / 1e6 - startUs / 1e6;
}

int32_t FrameEstimateOf(double rangeSeconds, double imagesPerSecond) {
    // A range of 2.5 s at 1 image per second rounds to 2, which EstimateText shows as 3.
    return static_cast<int32_t>(RoundHalfEven(rangeSeconds * imagesPerSecond));
}

void UpdateEstimate(VideoState& state, double imagesPerSecond) {
    state.RangeSeconds = RangeSecondsOf(state.StartUs, state.EndUs);
    state.FrameEstimate = FrameEstimateOf(state.RangeSeconds, imagesPerSecond);
}

std::string EstimateText(int32_t frameEstimate) {
    // Widening before adding 1 keeps the largest int32_t from overflowing.
    return "Total about:" + std::to_string(static_cast<int64_t>(frameEstimate) + 1) + " frames.";
}

std::string WorkAreaText(const VideoState& state) {
    return FormatTimeHmsz(state.EndUs - state.StartUs);
}

int64_t PreviousStepTime(int64_t nowUs) {
    // From 1000000 us this gives 200000; from 500000 it gives -1 rather than stopping at 0.
    const int64_t t = nowUs - 800000;
    return t >= 0 ? t : -1;
}
