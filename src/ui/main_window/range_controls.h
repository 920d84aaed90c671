#pragma once

#include "engine/video/job_settings.h"
#include "engine/video/range.h"

class InformationPanel;
class OutputSizePanel;
class SamplingPanel;
class TPreview;
class TimelinePanel;
enum class TimeField;

// The range of a conversion: the "Start" and "End" buttons, the two trios of typed times, the
// markers over the timeline (their drags are in TMarkerDrag), "Work Area:" and the frame
// estimate, and the TV Wall spin edits.
class TRangeControls {
public:
    TRangeControls(TPreview& preview, TimelinePanel& timeline, InformationPanel& information,
                   SamplingPanel& sampling, const OutputSizePanel& outputSize);

    // Take "now" as the start or the end.
    void startFrameButtonClick();
    void endFrameButtonClick();
    // A change of one of the six time edits.
    void TimeEditChange(Marker trio, TimeField field);
    // Rows, columns or spacing changed: the mode becomes "TV Wall".
    void TVWallSpinChange();

    // Puts a marker over the timeline pixel of a frame and refits the range bar.
    void PlaceMarker(Marker marker, int64_t index);
    // Both markers at the ends of the track, as after an open.
    void ResetMarkers();
    MarkerPositions Markers() const;
    void SetMarkers(const MarkerPositions& markers);

    // "Work Area:" and the estimate.
    void UpdateRangeInfo();
    // RangeSeconds, FrameEstimate and "Total about:N frames." (also the images-per-second
    // change handler).
    void UpdateEstimate();

    // The values a conversion takes from the main window, read now.
    JobSettings ReadJobSettings() const;

private:
    TPreview& preview_;
    TimelinePanel& timeline_;
    InformationPanel& information_;
    SamplingPanel& sampling_;
    const OutputSizePanel& outputSize_;
};
