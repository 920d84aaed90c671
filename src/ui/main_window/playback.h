#pragma once

#include <cstdint>

class TPreview;
struct TVideoControls;

// The player: Play, Pause, Stop, Previous and Next frame, the display click, the 200 ms refresh
// of the start edits and the timeline while playing, and clicks on the timeline.
class TPlayback {
public:
    TPlayback(TVideoControls& controls, TPreview& preview);

    // Shows pictures as fast as they decode with 30 ms between them, until Pause, Stop, the
    // range end or the end of the file.
    void PLAY_BUTTONClick();
    void PAUSE_BUTTONClick();
    void STOP_BUTTONClick();
    // Back 0.8 s, not one frame.
    void PREV_BUTTONClick();
    void NEXT_BUTTONClick();
    void playbackTimerTick();
    // Play when stopped, else pause: the rule of the Space key.
    void displayClick();
    // A press at x on the timeline seeks to the frame under it.
    void timelineBarMouseDown(int x);

private:
    // The start trio shows "now", the end trio the range end, the timeline its frame.
    void showPosition(int64_t timeUs);

    TVideoControls& c_;
    TPreview& preview_;
};
