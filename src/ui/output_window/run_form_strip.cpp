/*
 * Keeps the frame strip, the preview and the delay row of TRUN_FORM in step with the selection in
 * frameList_. The eight edit buttons all go through editSelection, which changes the selection and
 * then lets showEditedSelection refresh the strip, count label, preview and scroll bar. Timer2
 * drives the preview through Timer2Timer, at an interval worked out from the text in ani_delay;
 * the preset list only fills in that text. frameList_ has to be set before the edit, tick and
 * new-job handlers run, since they dereference it unchecked.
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
#include "ui/output_window/run_form.h"

namespace {

// Replaces each '\r' with one '\n', so a "\r\n" pair would come out as two line breaks.
QString MessageText(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void TRUN_FORM::PrepareForNewJob() {
    PaintBox2->FitToSelection();
    PaintBox2->update();
    Preview.Rewind();
    Preview.Passes = 0;
    // Set before the start, so the first tick already waits for the delay now in the edit.
    setTimerFromDelay();
    Timer2.start();
    ZUPButton7->setEnabled(false);
    ZUPButton8->setEnabled(true);
    CycleTimes->setCurrentIndex(0);
    LoopCount = 0;
    Label17->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    Label17->adjustSize();
    ScrollBox1->horizontalScrollBar()->setValue(0);
}

void TRUN_FORM::Timer2Timer() {
    const auto tick = Preview.Advance(*frameList_, CycleTimes->currentIndex());
    // Drawing comes before stopping, so a tick that asks for both still shows its frame. A
    // negative Draw leaves the picture as it is.
    if (tick.Draw >= 0) PaintBox3->ShowThumbnail((*frameList_)[tick.Draw].Thumbnail);
    if (tick.Stop) ZUPButton8Click();
}

void TRUN_FORM::ZUPButton7Click() {
    Timer2.start();
    ZUPButton8->setEnabled(true);
    ZUPButton7->setEnabled(false);
}

void TRUN_FORM::ZUPButton8Click() {
    Timer2.stop();
    ZUPButton7->setEnabled(true);
    ZUPButton8->setEnabled(false);
}

void TRUN_FORM::ani_delay1Select() {
    const QString preset = ani_delay1->currentText();
    // The number is the text before the first space. Without a space indexOf gives -1, and
    // left(-1) returns the whole text.
    const std::string number = preset.left(preset.indexOf(QLatin1Char(' '))).toStdString();
    // "No Time Delay" reads as no number: no delay.
    const bool parses = ParseDelaySeconds(number, -1) >= 0;
    ani_delay->setText(QString::fromStdString(NormalizedDelayText(parses ? number : "0")));
    ani_delay->setFocus();
    ani_delay->selectAll();
}

void TRUN_FORM::ani_delayChange() {
    // A GIF frame holds at most 65535 hundredths of a second; the edit says so at once.
    constexpr double kLongestGifDelaySeconds = 655.35;
    // The comparison is strict: the nested run sees exactly 655.35, falls through and sets the
    // timer, so the outer run can return at once.
    if (ParseDelaySeconds(ani_delay->text().toStdString(), 0) > kLongestGifDelaySeconds) {
        ani_delay->setText(QStringLiteral("655.35")); // runs this handler again
        return;
    }
    setTimerFromDelay();
}

void TRUN_FORM::setTimerFromDelay() {
    // On a running QTimer this restarts the wait with the new interval; a stopped one stays
    // stopped.
    Timer2.setInterval(PreviewIntervalMs(ani_delay->text().toStdString()));
}

void TRUN_FORM::CycleTimesSelect() {
    LoopCount = LoopCountOf(CycleTimes->currentIndex());
}

void TRUN_FORM::showEditedSelection(StripEnd end) {
    PaintBox2->FitToSelection();
    Label17->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    Label17->adjustSize();
    PaintBox2->update();
    Preview.Rewind();
    QScrollBar* bar = ScrollBox1->horizontalScrollBar();
    // Read after FitToSelection, because the scroll range depends on the strip's width.
    bar->setValue(end == StripEnd::Front ? 0 : bar->maximum());
}

void TRUN_FORM::editSelection(TFrameList::Edit (TFrameList::*edit)(int), int most, StripEnd end,
                              bool pausesTimer) {
    // Edits that may take a while hold the preview; it runs on afterwards only if it ran before.
    const bool wasRunning = Timer2.isActive();
    if (pausesTimer) Timer2.stop();
    const TFrameList::Edit result = (frameList_->*edit)(most);
    if (result != TFrameList::Edit::Done) {
        const bool adding = result == TFrameList::Edit::CannotAdd;
        showDialog(1, MessageText(adding ? kCannotAddMessage : kCannotRemoveMessage));
    }
    // A refused add of one frame keeps the scroll and preview positions. Every other outcome
    // refreshes, including a refused add of ten and a refused removal.
    if (!(result == TFrameList::Edit::CannotAdd && most == 1)) showEditedSelection(end);
    if (pausesTimer && wasRunning) Timer2.start();
}

void TRUN_FORM::ZUPButton3Click() {
    editSelection(&TFrameList::AddFront, 1, StripEnd::Front, false);
}
void TRUN_FORM::ZUPButton9Click() {
    editSelection(&TFrameList::AddFront, 10, StripEnd::Front, true);
}
void TRUN_FORM::ZUPButton4Click() {
    editSelection(&TFrameList::RemoveFront, 1, StripEnd::Front, true);
}
void TRUN_FORM::ZUPButton10Click() {
    editSelection(&TFrameList::RemoveFront, 10, StripEnd::Front, true);
}
void TRUN_FORM::ZUPButton5Click() {
    editSelection(&TFrameList::AddBack, 1, StripEnd::Back, false);
}
void TRUN_FORM::ZUPButton11Click() {
    editSelection(&TFrameList::AddBack, 10, StripEnd::Back, true);
}
void TRUN_FORM::ZUPButton6Click() {
    editSelection(&TFrameList::RemoveBack, 1, StripEnd::Back, true);
}
void TRUN_FORM::ZUPButton12Click() {
    editSelection(&TFrameList::RemoveBack, 10, StripEnd::Back, true);
}
