/*
 * Moves a range marker with the mouse and turns the place where it is let go into a time of the
 * range. A left press on a marker starts the drag, moves shift the marker, and the release hands
 * its place to ReleaseMarker for a verdict. DragX and Dragging carry the gesture from one event to
 * the next.
 */
#include "ui/main_window/marker_drag.h"

#include <QMouseEvent>

#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

TMarkerDrag::TMarkerDrag(TPreview& preview, TRangeControls& range, const TimelinePanel& timeline,
                         const PlayerRowPanel& player)
    : preview_(preview), range_(range), timeline_(timeline), player_(player) {}

bool TMarkerDrag::OnMouse(QObject* receiver, QMouseEvent* event) {
    // Each event passes the window before the widget under the mouse; the widget decides.
    if (!receiver->isWidgetType()) return false;
    Marker which = Marker::Start;
    const bool onMarker = timeline_.IsMarker(receiver, which);
    // Screen coordinates, because the marker itself moves: a position relative to it would shift
    // with each step.
    const int x = static_cast<int>(event->globalPosition().x());
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton &&
        onMarker) {
        DragX = x;
        Dragging = true;
        return false;
    }
    if (!preview_.Loaded() || !Dragging) return false;
    // The player is stopped while its Play button can be pressed; a drag during playback waits.
    const bool stopped = player_.PlayEnabled();
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
        // A left release ends the drag even off the marker or during playback; only the new range
        // time depends on those two.
        Dragging = false;
        if (onMarker && stopped) release(which);
    } else if (event->type() == QEvent::MouseMove && onMarker && stopped) {
        // With DragX at 200 and the mouse at 207, the marker is asked to move by 7 and the next
        // step counts from 207. A skipped move leaves DragX alone, so the next accepted one makes
        // up the distance.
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
    // The marker is placed before the verdict is read, so a refused release also puts it where
    // ReleaseMarker says.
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
