#pragma once

#include "engine/video/range.h"

class PlayerRowPanel;
class QMouseEvent;
class QObject;
class TPreview;
class TRangeControls;
class TimelinePanel;

// Dragging the start and end markers along the timeline. It watches every mouse event of the
// program (the main window's mouse hook) and never swallows one. A marker follows the mouse's
// movement while the button is held; the range takes the marker's frame at the release.
class TMarkerDrag {
public:
    TMarkerDrag(TPreview& preview, TRangeControls& range, const TimelinePanel& timeline,
                const PlayerRowPanel& player);

    int DragX = 0; // screen x of the last mouse position taken
    bool Dragging = false;

    // The hook: always lets the event go on.
    bool OnMouse(QObject* receiver, QMouseEvent* event);

private:
    void release(Marker which);

    TPreview& preview_;
    TRangeControls& range_;
    const TimelinePanel& timeline_;
    const PlayerRowPanel& player_;
};
