#include "ui/main_window/preview.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <random>

#include "controls/picture_box.h"
#include "controls/zup_button.h"
#include "engine/effects/frame_effects.h"
#include "platform/running_loop.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/video_controls.h"

namespace {

constexpr int kWarmUpAttempts = 10;

QImage ToImage(const Bitmap& bitmap) {
    Bitmap bgr = bitmap;
    bgr.setFormat(PixelFormat::Bgr24);
    return QImage(bgr.data(), bgr.width(), bgr.height(), bgr.stride(), QImage::Format_BGR888)
        .copy();
}

} // namespace

TPreview::TPreview(TVideoControls& controls, QWidget& window)
    : c_(controls), window_(window), noise_(std::random_device{}()) {}

Effect TPreview::CurrentEffect() const {
    return EffectOfName(c_.effectNameLabel->text().toStdString());
}

bool TPreview::ShowNextFrame() {
    if (!c_.videoProbe || !c_.FrameBitmap || !c_.videoProbe->ReadNextFrame()) return false;
    State.PositionUs += State.FrameDurationUs;
    c_.videoProbe->SetOutputBits(32);
    c_.videoProbe->CopyPictureTo(*c_.FrameBitmap);
    ShowFrame();
    return true;
}

bool TPreview::SeekToTime(int64_t t) {
    if (!c_.videoProbe) return false;
    platform::RunningLoop running;
    TVideoSource& source = *c_.videoProbe;
    const int openCount = OpenCount;
    source.Seek(t);
    State.PositionUs = t;
    int64_t pts = 0;
    bool decoded = false;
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
    while (decoded && pts < t) {
        State.PositionUs += State.FrameDurationUs;
        if (!source.ReadNextFrame()) break;
        const int64_t previous = pts;
        pts = source.FramePtsUs();
        PumpWait(1);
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

TPreview::BusyCursor::~BusyCursor() {
    window_.unsetCursor();
}

void TPreview::ShowFrame() {
    if (!c_.FrameBitmap || c_.FrameBitmap->empty()) return;
    const int width = c_.display->width(), height = c_.display->height();
    if (canvas_.width() != width || canvas_.height() != height)
        canvas_ = Bitmap(width, height, PixelFormat::Bgr24);
    Bitmap shown = *c_.FrameBitmap;
    ::ShowFrame(canvas_, FrameRect{0, 0, width, height}, shown, CurrentEffect(), noise_,
                State.SourceWidth, State.SourceHeight);
    c_.display->setPicture(ToImage(canvas_));
}

void TPreview::ClearDisplay() {
    canvas_ = Bitmap();
    if (c_.FrameBitmap) *c_.FrameBitmap = Bitmap();
    c_.display->clearPicture();
}

int64_t TPreview::CurrentTimeUs() const {
    const int64_t pts = c_.videoProbe ? c_.videoProbe->FramePtsUs() : kNoTimeUs;
    return ::CurrentTimeUs(pts, State.PositionUs);
}

int64_t TPreview::RefreshTimeUs() const {
    const int64_t pts = c_.videoProbe ? c_.videoProbe->FramePtsUs() : kNoTimeUs;
    return ::RefreshTimeUs(pts, State.PositionUs);
}

namespace {
void writeEdits(TVideoControls& c, Marker trio, const QString (&text)[3]) {
    QLineEdit* const start[3] = {c.SH_EDIT, c.SM_EDIT, c.SS_EDIT};
    QLineEdit* const end[3] = {c.EH_EDIT, c.EM_EDIT, c.ES_EDIT};
    for (int i = 0; i < 3; ++i) (trio == Marker::Start ? start : end)[i]->setText(text[i]);
}
} // namespace

void TPreview::WriteTrio(Marker trio, int64_t timeUs) {
    const TimeTrio time = TrioOfTime(timeUs);
    const QString text[3] = {QString::fromStdString(time[0]), QString::fromStdString(time[1]),
                             QString::fromStdString(time[2])};
    EditGuard = true;
    writeEdits(c_, trio, text);
    EditGuard = false;
}

void TPreview::WriteTrioText(Marker trio, const QString& text) {
    const QString all[3] = {text, text, text};
    EditGuard = true;
    writeEdits(c_, trio, all);
    EditGuard = false;
}

void TPreview::PaintTimeline() {
    if (!c_.TimelineBitmap) return;
    QImage& scratch = *c_.TimelineBitmap;
    scratch = c_.timelineBackground.copy();
    const int columns = TimelineFillColumns(State);
    if (columns > 0) {
        QPainter painter(&scratch);
        for (int i = 0; i < columns; ++i)
            painter.drawImage(kTimelineTrackLeft + i, 0, c_.timelineFill);
    }
    c_.timelineBar->setPicture(scratch);
}

void TPreview::SetPlayerButtons(const PlayerButtons& enabled) {
    c_.PLAY_BUTTON->setEnabled(enabled.Play);
    c_.PAUSE_BUTTON->setEnabled(enabled.Pause);
    c_.STOP_BUTTON->setEnabled(enabled.Stop);
    c_.PREV_BUTTON->setEnabled(enabled.Previous);
    c_.NEXT_BUTTON->setEnabled(enabled.Next);
    c_.CAP_BUTTON->setEnabled(enabled.Capture);
}
