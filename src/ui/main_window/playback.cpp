#include "ui/main_window/playback.h"

#include <cstdint>

#include "controls/zup_button.h"
#include "platform/running_loop.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/video_controls.h"

TPlayback::TPlayback(TVideoControls& controls, TPreview& preview)
    : c_(controls), preview_(preview) {}

void TPlayback::showPosition(int64_t timeUs) {
    VideoState& state = preview_.State;
    preview_.WriteTrio(Marker::Start, timeUs);
    preview_.WriteTrio(Marker::End, state.EndUs);
    state.CurrentFrameIndex = state.FrameIndexOf(timeUs);
    preview_.PaintTimeline();
}

void TPlayback::PLAY_BUTTONClick() {
    if (!preview_.Loaded() || !c_.videoProbe) return;
    platform::RunningLoop running;
    c_.playbackTimer.start();
    preview_.StopFlag = false;
    c_.PLAY_BUTTON->setEnabled(false);
    c_.PAUSE_BUTTON->setEnabled(true);
    c_.STOP_BUTTON->setEnabled(true);
    while (!preview_.StopFlag) {
        if (PlayReachedEnd(c_.videoProbe->FramePtsUs(), preview_.State.PositionUs,
                           preview_.State.EndUs))
            break;
        if (!preview_.ShowNextFrame()) break;
        preview_.PumpWait(30);
    }
    c_.playbackTimer.stop();
    preview_.StopFlag = true;
    c_.PLAY_BUTTON->setEnabled(true);
    c_.PAUSE_BUTTON->setEnabled(false);
}

void TPlayback::PAUSE_BUTTONClick() {
    preview_.StopFlag = true;
    c_.playbackTimer.stop();
}

void TPlayback::STOP_BUTTONClick() {
    preview_.StopFlag = true;
    c_.playbackTimer.stop();
    if (!preview_.Loaded()) return;
    VideoState& state = preview_.State;
    preview_.SeekToTime(state.StartUs);
    state.CurrentFrameIndex = state.FrameIndexOf(state.StartUs);
    preview_.WriteTrio(Marker::Start, state.StartUs);
    preview_.PaintTimeline();
    c_.STOP_BUTTON->setEnabled(false);
    c_.PLAY_BUTTON->setEnabled(true);
    c_.PAUSE_BUTTON->setEnabled(false);
}

void TPlayback::PREV_BUTTONClick() {
    if (!preview_.Loaded()) return;
    const int64_t t = PreviousStepTime(preview_.CurrentTimeUs());
    if (t >= 0 && preview_.SeekToTime(t)) showPosition(t);
}

void TPlayback::NEXT_BUTTONClick() {
    if (!preview_.Loaded()) return;
    preview_.ShowNextFrame();
    const int64_t t = preview_.CurrentTimeUs();
    if (t > 0) showPosition(t);
}

void TPlayback::playbackTimerTick() {
    if (!preview_.Loaded()) return;
    const int64_t t = preview_.RefreshTimeUs();
    if (t > 0) showPosition(t);
}

void TPlayback::displayClick() {
    if (preview_.StopFlag)
        PLAY_BUTTONClick();
    else
        PAUSE_BUTTONClick();
}

void TPlayback::timelineBarMouseDown(int x) {
    VideoState& state = preview_.State;
    const int64_t index = TimelineClickIndex(x, state);
    if (index < 0) return;
    state.CurrentFrameIndex = index;
    const int64_t t = state.TimeOfFrameIndex(index);
    if (preview_.SeekToTime(t)) {
        preview_.PaintTimeline();
        preview_.WriteTrio(Marker::Start, t);
    }
}
