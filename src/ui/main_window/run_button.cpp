#include <QScreen>
#include <algorithm>

#include "controls/picture_box.h"
#include "engine/job/output_settings.h"
#include "engine/job/sampler.h"
#include "engine/job/thumbnail_budget.h"
#include "platform/prompts.h"
#include "platform/window_frame.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_texts.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/output_window/output_window.h"
#include "ui/progress_window/progress_window.h"

// RUN and what the conversion's windows take from the main window.

namespace {

constexpr const char* kNoVideoMessage = "Please input video file.";

// The place moved as little as needed to show the whole window on the screen: a main window
// near the top would put the output window's title bar out of reach.
QPoint OnScreen(const QRect& place, const QScreen* screen) {
    if (!screen) return place.topLeft();
    const QRect area = screen->availableGeometry();
    return {
        std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - place.width())),
        std::clamp(place.y(), area.top(),
                   std::max(area.top(), area.bottom() + 1 - place.height()))};
}

} // namespace

void MainWindow::AttachConversionWindows(OutputWindow& output, ProgressWindow& progress,
                                         MessageDialog& dialog) {
    output_ = &output;
    progress_ = &progress;
    dialog_ = &dialog;
    output.SetFrameList(&FrameList);
    output.VideoSource = [this] { return Preview().Source(); };
    output.ReadJobSettings = [this] { return ReadJobSettings(); };
    output.Dialog = &dialog;
    connect(&output, &OutputWindow::OutputNameBuilt, this, &MainWindow::SetLastOutputPath);
    connect(runButton_, &TZUPButton::OnClick, this, &MainWindow::RunButtonClick);
}

void MainWindow::RunButtonClick() {
    // The play loop must not read on while the range is sampled from under it.
    if (!Preview().StopFlag) PauseButtonClick();
    TVideoSource* const source = Preview().Source();
    if (!source || source->VideoStreamCount() <= 0) {
        showMessageDialog(MessageKind::Notice, QString::fromLatin1(kNoVideoMessage), {});
        return;
    }
    if (fileRow_->PathText().isEmpty() || sampling_->ImagesPerSecond() == 0) return;
    if (!output_ || !progress_) return;

    const JobSettings job = ReadJobSettings();
    if (const ThumbnailRefusal refusal = CheckThumbnails(MakeSamplingPlan(job))) {
        showMessageDialog(MessageKind::Notice, ThumbnailRefusalText(refusal), {});
        return;
    }
    // The display keeps the picture it shows (the range's start may well be black): the source
    // moves for the sampling only, and comes back to that picture afterwards.
    const int64_t shownUs = Preview().CurrentTimeUs();
    TPictureBox& display = *fileRow_->Display();
    const QImage shownPicture = display.picture();
    const Bitmap shownFrame = Preview().Frame() ? *Preview().Frame() : Bitmap();
    {
        TPreview::BusyCursor busy(Preview());
        VideoState& state = Preview().State;
        Preview().SeekToTime(job.StartUs);
        state.CurrentFrameIndex = state.FrameIndexOf(job.StartUs);
        Preview().PaintTimeline();
        Preview().WriteTrio(Marker::Start, job.StartUs);
    }
    if (Preview().Frame()) *Preview().Frame() = shownFrame;
    display.setPicture(shownPicture);

    progress_->VideoSource = Preview().Source();
    progress_->FrameList = &FrameList;
    progress_->Output = output_;
    progress_->Job = job;
    progress_->move(platform::CentredOver(geometry(), progress_->size()));
    if (platform::Prompts().execModal(*progress_) != QDialog::Rejected) {
        output_->move(OnScreen(QRect(QPoint(x() + 160, y() - 50), output_->size()), screen()));
        platform::Prompts().execModal(*output_);
    }
    // Sampling and writing decoded far past the picture on the display: the source goes back
    // to it, so that Capture, Next and Play go on from what the user sees.
    if (!released_ && Preview().Source()) {
        TPreview::BusyCursor busy(Preview());
        Preview().SeekToTime(shownUs >= 0 ? shownUs : job.StartUs);
    }
}
