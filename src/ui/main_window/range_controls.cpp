/*
 * Carries the range the user picks into the VideoState held by the preview, and from there back
 * onto the screen. A button click or a typed time changes the state first; the marker, the
 * timeline fill, the work area text and the frame estimate are then renewed. The object keeps only
 * references: marker positions live in the timeline panel, times in the state. ReadJobSettings
 * joins that state with the panels' values when a conversion asks for them.
 */
#include "ui/main_window/range_controls.h"

#include "engine/job/job_request.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/panels/information_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/preview.h"

TRangeControls::TRangeControls(TPreview& preview, TimelinePanel& timeline,
                               InformationPanel& information, SamplingPanel& sampling,
                               const OutputSizePanel& outputSize)
    : preview_(preview), timeline_(timeline), information_(information), sampling_(sampling),
      outputSize_(outputSize) {}

void TRangeControls::startFrameButtonClick() {
    VideoState& state = preview_.State;
    // On false the handler ends here, so marker, texts and fill stay as they were.
    if (!SetStartToTime(state, preview_.CurrentTimeUs())) return;
    // The marker goes by CurrentFrameIndex, which PaintTimeline also fills up to, so both end on
    // the same frame.
    PlaceMarker(Marker::Start, state.CurrentFrameIndex);
    UpdateRangeInfo();
    preview_.PaintTimeline();
}

void TRangeControls::endFrameButtonClick() {
    VideoState& state = preview_.State;
    if (!SetEndToTime(state, preview_.CurrentTimeUs())) return;
    PlaceMarker(Marker::End, state.CurrentFrameIndex);
    UpdateRangeInfo();
    preview_.PaintTimeline();
    // WriteTrio raises EditGuard, so TimeEditChange does not take this text for typing and start a
    // seek.
    preview_.WriteTrio(Marker::End, state.EndUs);
}

void TRangeControls::TimeEditChange(Marker which, TimeField field) {
    if (preview_.EditGuard) return;
    const TypedTime typed =
        EvaluateTypedTime(preview_.State, which, timeline_.Trio(which), static_cast<int>(field));
    if (typed.Ignored) return;
    // The reset comes before the Accepted test, so the field returns to "00" even when the time is
    // then turned down. The guard keeps this write from running the handler again.
    if (typed.ResetField) {
        preview_.EditGuard = true;
        timeline_.SetField(which, field, QStringLiteral("00"));
        preview_.EditGuard = false;
    }
    if (!typed.Accepted) return;
    VideoState& state = preview_.State;
    // The state takes the time before the seek, whose result is not looked at: a seek cut short by
    // Escape still gets its marker and texts below.
    ApplyTypedTime(state, which, typed);
    {
        TPreview::BusyCursor busy(preview_);
        preview_.SeekToTime(typed.TimeUs);
    }
    preview_.PaintTimeline();
    // The index comes from the typed time, not from the picture on display, because SeekToTime
    // shows the picture after the one it sought.
    PlaceMarker(which, state.FrameIndexOf(typed.TimeUs));
    UpdateRangeInfo();
}

void TRangeControls::TVWallSpinChange() {
    sampling_.ChooseTVWall();
}

void TRangeControls::PlaceMarker(Marker marker, int64_t index) {
    // SetMarkers takes both positions at once, so the pair is read, one side replaced and the
    // other handed back unchanged.
    MarkerPositions markers = Markers();
    const int left = MarkerLeftOfIndex(index, preview_.State.TotalFrames);
    (marker == Marker::Start ? markers.StartLeft : markers.EndLeft) = left;
    SetMarkers(markers);
}

void TRangeControls::ResetMarkers() {
    SetMarkers(MarkerPositions{});
}

MarkerPositions TRangeControls::Markers() const {
    return timeline_.Markers();
}

void TRangeControls::SetMarkers(const MarkerPositions& markers) {
    timeline_.SetMarkers(markers);
}

void TRangeControls::UpdateRangeInfo() {
    information_.Show(VideoInfo::WorkArea, QString::fromStdString(WorkAreaText(preview_.State)));
    UpdateEstimate();
}

// The leading :: calls the free function; the member of the same name would otherwise hide it. It
// runs before the text is made because EstimateText reads the state's FrameEstimate.
void TRangeControls::UpdateEstimate() {
    ::UpdateEstimate(preview_.State, sampling_.ImagesPerSecond());
    // Without a video there is nothing to estimate: the label keeps its empty look.
    sampling_.ShowEstimate(preview_.Loaded()
                               ? QString::fromStdString(EstimateText(preview_.State.FrameEstimate))
                               : QString());
}

JobSettings TRangeControls::ReadJobSettings() const {
    JobChoices choices;
    choices.ImagesPerSecond = sampling_.ImagesPerSecond();
    choices.Width = outputSize_.Width();
    choices.Height = outputSize_.Height();
    choices.ResampleFilter = FilterOfListIndex(outputSize_.FilterIndex());
    choices.TVWall = sampling_.TVWall();
    choices.Rows = sampling_.Rows();
    choices.Cols = sampling_.Columns();
    choices.Space = sampling_.Spacing();
    choices.Effect = preview_.CurrentEffect();
    choices.Crop = preview_.Crop;
    // The range and the estimate are the state's, kept current as the user sets them, and the
    // crop is drawn inside the picture: nothing to refuse here.
    JobSettings job;
    BuildJobSettings(preview_.State, choices, job);
    return job;
}
