/*
 * Reads pictures from the video source, draws them with the chosen effect and puts them on the
 * display. ShowNextFrame is the basic step: read, copy into frame_, draw on canvas_, show.
 * SeekToTime builds on it by reading forward to the target first. State.PositionUs counts on by
 * the nominal frame duration and serves next to the picture's own time when the current time is
 * worked out. Waiting handles events, so other methods may run in the middle of a seek or of
 * playback.
 */
#include "ui/main_window/preview.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <random>
#include <utility>

#include "controls/picture_box.h"
#include "engine/effects/frame_effects.h"
#include "platform/running_loop.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/timeline_panel.h"

namespace {

constexpr int kWarmUpAttempts = 10;

// The QImage constructor only wraps the local bitmap's pixels; copy() gives the result its own
// before the bitmap is destroyed.
QImage ToImage(const Bitmap& bitmap) {
    Bitmap bgr = bitmap;
    bgr.setFormat(PixelFormat::Bgr24);
    return QImage(bgr.data(), bgr.width(), bgr.height(), bgr.stride(), QImage::Format_BGR888)
        .copy();
}

} // namespace

TPreview::TPreview(QWidget& window, FileRowPanel& fileRow, PlayerRowPanel& player,
                   TimelinePanel& timeline, const EffectPanel& effect)
    : window_(window), fileRow_(fileRow), player_(player), timeline_(timeline), effect_(effect),
      source_(std::make_unique<TVideoSource>()), frame_(std::make_unique<Bitmap>()),
      noise_(std::random_device{}()) {}

Effect TPreview::CurrentEffect() const {
    return EffectOfName(effect_.EffectName().toStdString());
}

// Ownership of the former source passes to the caller, who decides when it is destroyed.
std::unique_ptr<TVideoSource> TPreview::ReplaceSource(std::unique_ptr<TVideoSource> source) {
    return std::exchange(source_, std::move(source));
}

// Later calls find the null pointers: ShowNextFrame and SeekToTime return false and ShowFrame does
// nothing.
void TPreview::Release() {
    source_.reset();
    frame_.reset();
}

bool TPreview::ShowNextFrame() {
    if (!source_ || !frame_ || !source_->ReadNextFrame()) return false;
    State.PositionUs += State.FrameDurationUs;
    source_->SetOutputBits(32);
    source_->CopyPictureTo(*frame_);
    ShowFrame();
    return true;
}

// False means there is no source, or that Escape or another open cut the seek short. True does not
// promise an exact hit, since the reading may also end early at the end of the file.
bool TPreview::SeekToTime(int64_t t) {
    if (!source_) return false;
    platform::RunningLoop running;
    TVideoSource& source = *source_;
    // Remembered because the wait below can let another video be opened; `source` must not be used
    // after that.
    const int openCount = OpenCount;
    source.Seek(t);
    State.PositionUs = t;
    int64_t pts = 0;
    bool decoded = false;
    // Allows for reads that fail just after a seek: up to ten tries, ending at the first picture.
    // If none succeeds, the forward loop is skipped.
    for (int attempt = 0; attempt < kWarmUpAttempts && !decoded; ++attempt) {
        if (!source.ReadNextFrame()) continue;
        decoded = true;
        State.PositionUs += State.FrameDurationUs;
        pts = source.FramePtsUs();
        // A picture without a time: nothing to compare, show the next one. A picture at time 0
        // is the start of the video, where seeks into the first key-frame interval land.
        if (pts == kNoTimeUs || pts < 0) {
            ShowNextFrame();
            return true;
        }
    }
    // Reads forward without showing until the picture's time reaches t. With t = 1000000, a
    // landing at 800000 and pictures 40000 apart, five reads bring pts to 1000000; ShowNextFrame
    // then reads once more and displays.
    while (decoded && pts < t) {
        State.PositionUs += State.FrameDurationUs;
        if (!source.ReadNextFrame()) break;
        const int64_t previous = pts;
        pts = source.FramePtsUs();
        PumpWait(1);
        // Tested straight after the wait and before the next read, because the wait is where
        // either can change.
        if (EscapeHeld || OpenCount != openCount) return false;
        // Times that are missing or stand still (every picture at 0) cannot reach the target.
        if (pts == kNoTimeUs || pts <= previous) break;
    }
    ShowNextFrame();
    State.PositionUs += State.FrameDurationUs;
    return true;
}

void TPreview::PumpWait(int ms) {
    platform::RunningLoop running;
    platform::PumpFor(ms);
}

TPreview::BusyCursor::BusyCursor(TPreview& preview) : window_(preview.window_) {
    window_.setCursor(Qt::WaitCursor);
}

// Drops the window's cursor instead of restoring an earlier one, so with nested objects the wait
// cursor ends with the inner one.
TPreview::BusyCursor::~BusyCursor() {
    window_.unsetCursor();
}

void TPreview::ShowFrame() {
    if (!frame_ || frame_->empty()) return;
    const int width = fileRow_.Display()->width(), height = fileRow_.Display()->height();
    // The canvas follows the display's size and is allocated again only when that changes.
    if (canvas_.width() != width || canvas_.height() != height)
        canvas_ = Bitmap(width, height, PixelFormat::Bgr24);
    // Drawing gets a copy, so frame_ keeps the decoded picture. The `::` below is needed to reach
    // the free function, as the plain name would find this method.
    Bitmap shown = *frame_;
    ::ShowFrame(canvas_, FrameRect{0, 0, width, height}, shown, CurrentEffect(), noise_,
                State.SourceWidth, State.SourceHeight);
    fileRow_.Display()->setPicture(ToImage(canvas_));
}

void TPreview::ClearDisplay() {
    canvas_ = Bitmap();
    // Emptied, not released: ShowFrame skips an empty bitmap, while ShowNextFrame still has one to
    // copy into.
    if (frame_) *frame_ = Bitmap();
    fileRow_.Display()->clearPicture();
}

// Without a source the free function gets kNoTimeUs and has only the counted position to go by.
int64_t TPreview::CurrentTimeUs() const {
    const int64_t pts = source_ ? source_->FramePtsUs() : kNoTimeUs;
    return ::CurrentTimeUs(pts, State.PositionUs);
}

int64_t TPreview::RefreshTimeUs() const {
    const int64_t pts = source_ ? source_->FramePtsUs() : kNoTimeUs;
    return ::RefreshTimeUs(pts, State.PositionUs);
}

// Setting the text raises the edits' change signals; the guard is up for just that long, so
// handlers can tell this write from typing.
void TPreview::WriteTrio(Marker trio, int64_t timeUs) {
    EditGuard = true;
    timeline_.SetTrio(trio, TrioOfTime(timeUs));
    EditGuard = false;
}

// Puts the same text in all three fields, so "00" shows 00:00:00.
void TPreview::WriteTrioText(Marker trio, const QString& text) {
    const std::string each = text.toStdString();
    EditGuard = true;
    timeline_.SetTrio(trio, TimeTrio{each, each, each});
    EditGuard = false;
}

// The fill comes from State alone, so callers update CurrentFrameIndex first.
void TPreview::PaintTimeline() {
    timeline_.PaintFill(TimelineFillColumns(State));
}

void TPreview::SetPlayerButtons(const PlayerButtons& enabled) {
    player_.SetEnabled(enabled);
}
