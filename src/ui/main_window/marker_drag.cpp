#include "ui/main_window/marker_drag.h"

#include <QFrame>
#include <QMouseEvent>

#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"
#include "ui/main_window/video_controls.h"

TMarkerDrag::TMarkerDrag(TVideoControls& controls, TPreview& preview, TRangeControls& range)
    : c_(controls), preview_(preview), range_(range) {}

bool TMarkerDrag::markerOf(QObject* receiver, Marker& which) const {
    if (receiver == c_.startMarker || receiver == c_.startMarkerImage) {
        which = Marker::Start;
        return true;
    }
    if (receiver == c_.endMarker || receiver == c_.endMarkerImage) {
        which = Marker::End;
        return true;
    }
    return false;
}

bool TMarkerDrag::OnMouse(QObject* receiver, QMouseEvent* event) {
    // Each event passes the window before the widget under the mouse; the widget decides.
    if (!receiver->isWidgetType()) return false;
    Marker which = Marker::Start;
    const bool onMarker = markerOf(receiver, which);
    const int x = static_cast<int>(event->globalPosition().x());
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
        onMarker) {
        DragX = x;
        Dragging = true;
        return false;
    }
    if (!preview_.Loaded() || !Dragging) return false;
    // The player is stopped while its Play button can be pressed; a drag during playback waits.
    const bool stopped = c_.PLAY_BUTTON->isEnabled();
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
        Dragging = false;
        if (onMarker && stopped) release(which);
    } else if (event->type() == QEvent::MouseMove && onMarker && stopped) {
        range_.SetMarkers(DragMarker(range_.Markers(), which, x - DragX));
        DragX = x;
    }
    return false;
}

void TMarkerDrag::release(Marker which) {
    VideoState& state = preview_.State;
    const MarkerPositions markers = range_.Markers();
    const int left = which == Marker::Start ? markers.StartLeft : markers.EndLeft;
    const MarkerRelease released = ReleaseMarker(state, which, left);
    MarkerPositions placed = markers;
    (which == Marker::Start ? placed.StartLeft : placed.EndLeft) = released.MarkerLeft;
    range_.SetMarkers(placed);
    if (!released.Accepted) return;
    ApplyMarkerRelease(state, which, released);
    {
        TPreview::BusyCursor busy(preview_);
        preview_.SeekToTime(released.TimeUs);
    }
    preview_.PaintTimeline();
    preview_.WriteTrio(which, released.TimeUs);
    range_.UpdateRangeInfo();
}
