/*
 * Plays the preview and edits which frames are selected. Each timer tick asks Preview for the next
 * frame and shows its thumbnail, at an interval worked out from the delay text and the speed. The
 * add and remove buttons all go through editSelection, which changes the frame list, tells of a
 * refusal, then refits the strip and rewinds the preview. Wherever the timer is started or stopped
 * for good, the play and stop buttons are switched with it, so that just one of them is enabled.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "controls/zup_button.h"
#include "engine/job/output_settings.h"
#include "platform/prompts.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/output_window.h"

namespace {

QString MessageText(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void OutputWindow::PrepareForNewJob() {
    captionChanged(); // the output's size may have changed with the job
    frameStrip->FitToSelection();
    frameStrip->update();
    Preview.Rewind();
    Preview.Passes = 0;
    // The interval is set before the start, so the first tick already follows the current delay
    // and speed.
    setTimerFromDelay();
    previewTimer.start();
    playPreviewButton->setEnabled(false);
    stopPreviewButton->setEnabled(true);
    CycleTimes->setCurrentIndex(0);
    LoopCount = 0;
    frameCountLabel->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    frameCountLabel->adjustSize();
    stripScroll->horizontalScrollBar()->setValue(0);
}

void OutputWindow::previewTimerTick() {
    // The animation as it will be written: in its order, fewer pictures when the speed needs.
    const int64_t keepEvery =
        PlanSpeed(static_cast<uint16_t>(DelayCentisecondsOf(delayEdit->text().toStdString())),
                  Speed())
            .KeepEvery;
    const int loopCount = LoopCountOfCycleIndex(CycleTimes->currentIndex());
    // Playing forward with every frame kept needs no sequence and walks the list itself. Otherwise
    // the sequence is built anew on each tick, so a changed order or speed counts from the next
    // tick on.
    const auto tick =
        Order() == FrameOrder::Forward && keepEvery == 1
            ? Preview.Advance(*frameList_, loopCount)
            : Preview.AdvanceThrough(PreviewSequence(*frameList_, Order(), keepEvery), loopCount);
    // A negative index means there is nothing to draw on this tick, and the last picture stays.
    if (tick.Draw >= 0) framePreview->ShowThumbnail((*frameList_)[tick.Draw].Thumbnail);
    // Stopping through the button's handler switches the buttons along with the timer.
    if (tick.Stop) stopPreviewButtonClick();
}

void OutputWindow::playPreviewButtonClick() {
    // There is no rewind here, so the preview goes on from where it was stopped.
    previewTimer.start();
    stopPreviewButton->setEnabled(true);
    playPreviewButton->setEnabled(false);
}

void OutputWindow::stopPreviewButtonClick() {
    previewTimer.stop();
    playPreviewButton->setEnabled(true);
    stopPreviewButton->setEnabled(false);
}

void OutputWindow::delayListSelect() {
    const QString preset = delayList->currentText();
    // Takes the part before the first space; without a space indexOf gives -1 and left keeps the
    // whole text. "No Time Delay" gives "No", which does not parse, so "0" is used below.
    const std::string number = preset.left(preset.indexOf(QLatin1Char(' '))).toStdString();
    // "No Time Delay" reads as no number: no delay.
    const bool parses = ReadDelaySeconds(number).value_or(-1) >= 0;
    delayEdit->setText(QString::fromStdString(NormalizedDelayText(parses ? number : "0")));
    delayEdit->setFocus();
    delayEdit->selectAll();
}

void OutputWindow::delayEditChange() {
    // A GIF frame holds at most 65535 hundredths of a second; the edit says so at once.
    constexpr double kLongestGifDelaySeconds = 655.35;
    // Text that cannot be read counts as 0 here and is left alone, so a half-typed number is not
    // replaced.
    if (ReadDelaySeconds(delayEdit->text().toStdString()).value_or(0) > kLongestGifDelaySeconds) {
        // The second pass reads 655.35, which is not above the limit, so it goes on to set the
        // timer and the recursion ends there.
        delayEdit->setText(QStringLiteral("655.35")); // runs this handler again
        return;
    }
    setTimerFromDelay();
}

void OutputWindow::setTimerFromDelay() {
    previewTimer.setInterval(PreviewIntervalMs(delayEdit->text().toStdString(), Speed()));
}

void OutputWindow::CycleTimesSelect() {
    LoopCount = LoopExtensionCount(LoopCountOfCycleIndex(CycleTimes->currentIndex()));
}

void OutputWindow::showEditedSelection(StripEnd end) {
    frameStrip->FitToSelection();
    frameCountLabel->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    frameCountLabel->adjustSize();
    frameStrip->update();
    Preview.Rewind();
    QScrollBar* bar = stripScroll->horizontalScrollBar();
    // Scrolls to the end that was edited. This comes after the refit, as the bar's maximum depends
    // on the strip's width.
    bar->setValue(end == StripEnd::Front ? 0 : bar->maximum());
}

// Applies one of the list's four edits, given as a member pointer, to at most the given number of
// frames.
void OutputWindow::editSelection(TFrameList::Edit (TFrameList::*edit)(int), int most, StripEnd end,
                                 bool pausesTimer) {
    // Edits that may take a while hold the preview; it runs on afterwards only if it ran before.
    const bool wasRunning = previewTimer.isActive();
    if (pausesTimer) previewTimer.stop();
    const TFrameList::Edit result = (frameList_->*edit)(most);
    if (result != TFrameList::Edit::Done) {
        const bool adding = result == TFrameList::Edit::CannotAdd;
        showDialog(MessageKind::Notice,
                   MessageText(adding ? output_texts::kCannotAdd : output_texts::kCannotRemove));
    }
    // A refused add of a single frame skips the refresh, so the preview plays on undisturbed.
    // Every other result, including a refused add of ten or a refused removal, refits the strip
    // and rewinds.
    if (!(result == TFrameList::Edit::CannotAdd && most == 1)) showEditedSelection(end);
    if (pausesTimer && wasRunning) previewTimer.start();
}

void OutputWindow::addStartFrameButtonClick() {
    // Adding a single frame leaves the timer running; the other edits at this end pause it.
    editSelection(&TFrameList::AddFront, 1, StripEnd::Front, false);
}
void OutputWindow::addTenStartFramesButtonClick() {
    editSelection(&TFrameList::AddFront, 10, StripEnd::Front, true);
}
void OutputWindow::removeStartFrameButtonClick() {
    editSelection(&TFrameList::RemoveFront, 1, StripEnd::Front, true);
}
void OutputWindow::removeTenStartFramesButtonClick() {
    editSelection(&TFrameList::RemoveFront, 10, StripEnd::Front, true);
}
void OutputWindow::addEndFrameButtonClick() {
    editSelection(&TFrameList::AddBack, 1, StripEnd::Back, false);
}
void OutputWindow::addTenEndFramesButtonClick() {
    editSelection(&TFrameList::AddBack, 10, StripEnd::Back, true);
}
void OutputWindow::removeEndFrameButtonClick() {
    editSelection(&TFrameList::RemoveBack, 1, StripEnd::Back, true);
}
void OutputWindow::removeTenEndFramesButtonClick() {
    editSelection(&TFrameList::RemoveBack, 10, StripEnd::Back, true);
}
