#include "ui/main_window/range_controls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "controls/picture_box.h"
#include "engine/job/job_request.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/video_controls.h"

TRangeControls::TRangeControls(TVideoControls& controls, TPreview& preview)
    : c_(controls), preview_(preview) {}

void TRangeControls::startFrameButtonClick() {
    VideoState& state = preview_.State;
    if (!SetStartToTime(state, preview_.CurrentTimeUs())) return;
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
    preview_.WriteTrio(Marker::End, state.EndUs);
}

void TRangeControls::TimeEditChange(QLineEdit* edit) {
    if (preview_.EditGuard) return;
    QLineEdit* start[3] = {c_.SH_EDIT, c_.SM_EDIT, c_.SS_EDIT};
    QLineEdit* end[3] = {c_.EH_EDIT, c_.EM_EDIT, c_.ES_EDIT};
    Marker which = Marker::Start;
    QLineEdit** trio = start;
    int field = -1;
    for (int i = 0; i < 3; ++i) {
        if (edit == start[i]) field = i;
        if (edit == end[i]) {
            field = i;
            which = Marker::End;
            trio = end;
        }
    }
    if (field < 0) return;
    TimeTrio text;
    for (int i = 0; i < 3; ++i) text[i] = trio[i]->text().toStdString();
    const TypedTime typed = EvaluateTypedTime(preview_.State, which, text, field);
    if (typed.Ignored) return;
    if (typed.ResetField) {
        preview_.EditGuard = true;
        edit->setText(QStringLiteral("00"));
        preview_.EditGuard = false;
    }
    if (!typed.Accepted) return;
    VideoState& state = preview_.State;
    ApplyTypedTime(state, which, typed);
    {
        TPreview::BusyCursor busy(preview_);
        preview_.SeekToTime(typed.TimeUs);
    }
    preview_.PaintTimeline();
    PlaceMarker(which, state.FrameIndexOf(typed.TimeUs));
    UpdateRangeInfo();
}

void TRangeControls::TVWallSpinChange() {
    c_.tvWallMode->setChecked(true);
}

void TRangeControls::PlaceMarker(Marker marker, int64_t index) {
    MarkerPositions markers = Markers();
    const int left = MarkerLeftOfIndex(index, preview_.State.TotalFrames);
    (marker == Marker::Start ? markers.StartLeft : markers.EndLeft) = left;
    SetMarkers(markers);
}

void TRangeControls::ResetMarkers() {
    SetMarkers(MarkerPositions{});
}

MarkerPositions TRangeControls::Markers() const {
    return MarkerPositions{c_.startMarker->x(), c_.endMarker->x()};
}

void TRangeControls::SetMarkers(const MarkerPositions& markers) {
    c_.startMarker->move(markers.StartLeft, c_.startMarker->y());
    c_.endMarker->move(markers.EndLeft, c_.endMarker->y());
    const RangeBar bar = RangeBarOf(markers);
    c_.work_image->setGeometry(bar.Left, c_.work_image->y(), bar.Width, c_.work_image->height());
}

void TRangeControls::UpdateRangeInfo() {
    c_.work_info->setText(QString::fromStdString(WorkAreaText(preview_.State)));
    UpdateEstimate();
}

void TRangeControls::UpdateEstimate() {
    ::UpdateEstimate(preview_.State, c_.IPS->value());
    // Without a video there is nothing to estimate: the label keeps its empty look.
    c_.total_info->setText(preview_.Loaded()
                               ? QString::fromStdString(EstimateText(preview_.State.FrameEstimate))
                               : QString());
}

JobSettings TRangeControls::ReadJobSettings() const {
    JobChoices choices;
    choices.ImagesPerSecond = c_.IPS->value();
    choices.Width = c_.pic_width->value();
    choices.Height = c_.pic_height->value();
    choices.ResampleFilter = FilterOfListIndex(c_.resampleFilterList->currentIndex());
    choices.TVWall = c_.tvWallMode->isChecked();
    choices.Rows = c_.row_info->value();
    choices.Cols = c_.col_info->value();
    choices.Space = c_.space_info->value();
    choices.Effect = preview_.CurrentEffect();
    choices.Crop = preview_.Crop;
    // The range and the estimate are the state's, kept current as the user sets them, and the
    // crop is drawn inside the picture: nothing to refuse here.
    JobSettings job;
    BuildJobSettings(preview_.State, choices, job);
    return job;
}
