#pragma once

#include <QTimer>
#include <cstdint>

class PlayerRowPanel;
class TPreview;

// The player: Play, Pause, Stop, Previous and Next frame, the display click, the 200 ms refresh
// of the start edits and the timeline while playing, and clicks on the timeline.
class TPlayback {
public:
    TPlayback(TPreview& preview, PlayerRowPanel& player);

    // Shows pictures as fast as they decode with 30 ms between them, until Pause, Stop, the
    // range end or the end of the file.
    void Play();
    void Pause();
    void Stop();
    // Back 0.8 s, not one frame.
    void PreviousFrame();
    void NextFrame();
    void RefreshTick();
    // Play when stopped, else pause: the rule of the Space key.
    void DisplayClick();
    // A press at x on the timeline seeks to the frame under it.
    void TimelineClick(int x);

    // Runs while playing.
    QTimer& RefreshTimer() { return refresh_; }

private:
    // The start trio shows "now", the end trio the range end, the timeline its frame.
    void showPosition(int64_t timeUs);

    TPreview& preview_;
    PlayerRowPanel& player_;
    QTimer refresh_;
};
