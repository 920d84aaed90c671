/*
 * Drives the preview as a player. Play is a loop that stays in its caller until playback ends;
 * Pause and Stop do not end it directly but raise preview_.StopFlag, which the loop tests on each
 * turn. Meanwhile the refresh timer rewrites the time edits and the timeline through showPosition.
 * Frame steps and timeline clicks seek in the preview first and then bring the display of the
 * position into line.
 */
#include "ui/main_window/playback.h"

#include <cstdint>

#include "controls/zup_button.h"
#include "platform/running_loop.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/preview.h"

TPlayback::TPlayback(TPreview& preview, PlayerRowPanel& player)
    : preview_(preview), player_(player) {
    refresh_.setInterval(200);
    QObject::connect(&refresh_, &QTimer::timeout, [this] { RefreshTick(); });
}

// The frame index is set before PaintTimeline, which computes the fill from State.
void TPlayback::showPosition(int64_t timeUs) {
    VideoState& state = preview_.State;
    preview_.WriteTrio(Marker::Start, timeUs);
    preview_.WriteTrio(Marker::End, state.EndUs);
    state.CurrentFrameIndex = state.FrameIndexOf(timeUs);
    preview_.PaintTimeline();
}

void TPlayback::Play() {
    if (!preview_.Loaded() || !preview_.Source()) return;
    platform::RunningLoop running;
    refresh_.start();
    preview_.StopFlag = false;
    player_.PlayButton()->setEnabled(false);
    player_.PauseButton()->setEnabled(true);
    player_.StopButton()->setEnabled(true);
    while (!preview_.StopFlag) {
        if (PlayReachedEnd(preview_.Source()->FramePtsUs(), preview_.State.PositionUs,
                           preview_.State.EndUs))
            break;
        // A false result means no further picture could be read, which ends playback just as the
        // range end does.
        if (!preview_.ShowNextFrame()) break;
        preview_.PumpWait(30);
    }
    refresh_.stop();
    // The range end and the end of the file leave the flag down. Raising it here makes the next
    // DisplayClick play instead of pause. The Stop button is left alone, so after a pause it can
    // still return to the range start.
    preview_.StopFlag = true;
    player_.PlayButton()->setEnabled(true);
    player_.PauseButton()->setEnabled(false);
}

void TPlayback::Pause() {
    preview_.StopFlag = true;
    refresh_.stop();
}

// The flag and the timer come before the Loaded check, so a running loop is told to end even if
// there is no video to rewind.
void TPlayback::Stop() {
    preview_.StopFlag = true;
    refresh_.stop();
    if (!preview_.Loaded()) return;
    VideoState& state = preview_.State;
    preview_.SeekToTime(state.StartUs);
    state.CurrentFrameIndex = state.FrameIndexOf(state.StartUs);
    preview_.WriteTrio(Marker::Start, state.StartUs);
    preview_.PaintTimeline();
    player_.StopButton()->setEnabled(false);
    player_.PlayButton()->setEnabled(true);
    player_.PauseButton()->setEnabled(false);
}

// A negative step time means there is nowhere to go back to. A seek that was cut short leaves the
// edits and timeline as they were.
void TPlayback::PreviousFrame() {
    if (!preview_.Loaded()) return;
    const int64_t t = PreviousStepTime(preview_.CurrentTimeUs());
    if (t >= 0 && preview_.SeekToTime(t)) showPosition(t);
}

void TPlayback::NextFrame() {
    if (!preview_.Loaded()) return;
    preview_.ShowNextFrame();
    const int64_t t = preview_.CurrentTimeUs();
    if (t > 0) showPosition(t);
}

void TPlayback::RefreshTick() {
    if (!preview_.Loaded()) return;
    const int64_t t = preview_.RefreshTimeUs();
    if (t > 0) showPosition(t);
}

void TPlayback::DisplayClick() {
    if (preview_.StopFlag)
        Play();
    else
        Pause();
}

// The press is turned into a frame index and then into that frame's time, so the seek goes to a
// frame and not to the raw pixel position. A negative index is a press that selects no frame.
void TPlayback::TimelineClick(int x) {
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
