#pragma once

#include "engine/video/range.h"

class QMouseEvent;
class QObject;
class TPreview;
class TRangeControls;
struct TVideoControls;

// Dragging the start and end markers along the timeline. It watches every mouse event of the
// program (the main window's mouse hook) and never swallows one. A marker follows the mouse's
// movement while the button is held; the range takes the marker's frame at the release.
class TMarkerDrag {
public:
    TMarkerDrag(TVideoControls& controls, TPreview& preview, TRangeControls& range);

    int DragX = 0; // screen x of the last mouse position taken
    bool Dragging = false;

    // The hook: always lets the event go on.
    bool OnMouse(QObject* receiver, QMouseEvent* event);

private:
    // Which marker the receiver is part of, if any.
    bool markerOf(QObject* receiver, Marker& which) const;
    void release(Marker which);

    TVideoControls& c_;
    TPreview& preview_;
    TRangeControls& range_;
};
