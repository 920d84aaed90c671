/*
 * Builds and runs the frame strip, its edit buttons and the animation preview. Construction comes
 * in two steps: BuildAnimationRow creates the delay, cycle and play controls and stores the
 * playback panel, so it has to run before anything that reads the delay or starts the preview, and
 * SetFrameList before any edit or tick. From then on previewTimer_ calls TickPreview, which takes
 * delay, speed, order and cycle count from the controls each time. Edits pass from Edit to
 * editSelection and, unless a single add was refused, on to showEditedSelection, which also
 * rewinds the preview.
 */
#include "ui/output_window/strip_panel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <utility>

#include "controls/zup_button.h"
#include "core/text_format.h"
#include "engine/job/frame_order.h"
#include "engine/job/output_settings.h"
#include "ui/output_window/delay_presets.h"
#include "ui/output_window/frame_strip.h"
#include "ui/output_window/output_choices.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/panel_layout.h"
#include "ui/output_window/speed_order_panel.h"

using namespace output_layout;

namespace {

QString MessageText(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

StripPanel::StripPanel(QWidget* window) : QObject(window), window_(window) {
    stripScroll_ = new QScrollArea(window);
    stripScroll_->setGeometry(14, 178, 427, 95);
    stripScroll_->setFrameShape(QFrame::NoFrame);
    stripScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stripScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll_->horizontalScrollBar()->setTracking(true);
    // One click on a scroll arrow moves the strip by a quarter of a thumbnail.
    stripScroll_->horizontalScrollBar()->setSingleStep(kThumbnailWidth / 4);
    // The strip keeps the size it gives itself; the scroll area must not stretch it to the view.
    stripScroll_->setWidgetResizable(false);
    stripScroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = stripScroll_->palette();
    black.setColor(QPalette::Window, Qt::black);
    stripScroll_->setPalette(black);
    stripScroll_->setAutoFillBackground(true);
    // The viewport covers the scroll area's inside and paints for itself, so it needs the black
    // palette and the fill too; otherwise the space beside a short strip would not be black.
    stripScroll_->viewport()->setPalette(black);
    stripScroll_->viewport()->setAutoFillBackground(true);
    frameStrip_ = new TFrameStrip;
    // setWidget hands the strip over to the scroll area, which is why it is created without a
    // parent.
    stripScroll_->setWidget(frameStrip_);

    framePreview_ = new TFramePreview(window);
    framePreview_->setGeometry(178, 71, kThumbnailWidth, kStripHeight);
    frameCountLabel_ = label(window, QString::fromStdString(FrameCountText(0)), 190, 52);

    using skin::FrameEdit;
    const struct {
        FrameEdit edit;
        QPoint at;
        const char* hint;
    } edits[] = {
        {FrameEdit::AddOneFront, {40, 78}, "Add 1 frame at the front"},
        {FrameEdit::AddTenFront, {92, 78}, "Add up to 10 frames at the front"},
        {FrameEdit::RemoveOneFront, {40, 111}, "Remove 1 frame at the front"},
        {FrameEdit::RemoveTenFront, {92, 111}, "Remove up to 10 frames at the front"},
        {FrameEdit::AddOneEnd, {324, 78}, "Add 1 frame at the end"},
        {FrameEdit::AddTenEnd, {376, 78}, "Add up to 10 frames at the end"},
        {FrameEdit::RemoveOneEnd, {324, 111}, "Remove 1 frame at the end"},
        {FrameEdit::RemoveTenEnd, {376, 111}, "Remove up to 10 frames at the end"},
    };
    for (const auto& e : edits) {
        TZUPButton* button = imageButton(window, skin::FrameEditButtonStrip(e.edit), e.at, false,
                                         QString::fromLatin1(e.hint));
        // Stored by enum value and not by table position, because EditButton looks it up the same
        // way. The values must therefore stay below the array's size of 8.
        editButtons_[static_cast<size_t>(e.edit)] = button;
        // The value is copied into the lambda, since the local table is gone by the time a click
        // arrives.
        connect(button, &TZUPButton::OnClick, this, [this, edit = e.edit] { Edit(edit); });
    }
}

void StripPanel::BuildAnimationRow(const SpeedOrderPanel& playback) {
    // Only the address is kept, so the playback panel has to live as long as the preview can tick
    // or its interval can be set.
    playback_ = &playback;
    delayCaption_ = label(window_, QStringLiteral("Speed (Sec.):"), 35, 294);
    delayList_ = new QComboBox(window_);
    for (const char* item : kDelayPresetItems) delayList_->addItem(QString::fromLatin1(item));
    delayList_->setCurrentIndex(kDefaultDelayPreset);
    delayList_->setGeometry(104, 291, 81, 21);
    // The edit covers the list's text, so the two read as one editable list.
    delayEdit_ = new QLineEdit(QStringLiteral("0.1"), window_);
    delayEdit_->setFrame(false);
    delayEdit_->setGeometry(106, 293, 59, 17);
    // The edit lies on top of the combo box and has to be above it in the stacking order to be
    // seen and clicked.
    delayEdit_->raise();
    QWidget::setTabOrder(delayEdit_, delayList_); // the edit first, then its presets
    cycleCaption_ = label(window_, QStringLiteral("Cycle:"), 196, 294);
    cycleList_ = new QComboBox(window_);
    for (const char* item : kCycleItems) cycleList_->addItem(QString::fromLatin1(item));
    cycleList_->setGeometry(230, 291, 112, 19); // "Always cycling" whole in this font
    // Each caption ends just before the list it names: "Speed (Sec.):" is wider in this font
    // than the layout's room left of the delay list.
    for (auto [caption, list] :
         {std::pair<QLabel*, QWidget*>{delayCaption_, delayList_}, {cycleCaption_, cycleList_}})
        caption->move(list->x() - kCaptionGap - caption->width(),
                      291 + (21 - caption->height()) / 2);

    playPreviewButton_ = imageButton(window_, skin::PreviewPlayButtonStrip(), QPoint(366, 287),
                                     true, QStringLiteral("Play the preview"));
    stopPreviewButton_ = imageButton(window_, skin::PreviewStopButtonStrip(), QPoint(401, 287),
                                     true, QStringLiteral("Stop the preview"));
    // A starting value only; setTimerFromDelay replaces it as soon as the delay is edited, the
    // preview restarts or a new job is prepared.
    previewTimer_.setInterval(50);

    delayEdit_->installEventFilter(this);
    connect(&previewTimer_, &QTimer::timeout, this, &StripPanel::TickPreview);
    connect(playPreviewButton_, &TZUPButton::OnClick, this, &StripPanel::PlayPreview);
    connect(stopPreviewButton_, &TZUPButton::OnClick, this, &StripPanel::StopPreview);
    connect(delayList_, &QComboBox::activated, this, &StripPanel::ApplyDelayPreset);
    // Connected after the edit got its first text, so building the row does not run delayEdited.
    connect(delayEdit_, &QLineEdit::textChanged, this, &StripPanel::delayEdited);
    connect(cycleList_, &QComboBox::activated, this, &StripPanel::cyclesChosen);
}

void StripPanel::SetFrameList(TFrameList* list) {
    frameList_ = list;
    // The strip must know the list before FitToSelection can size it to the selected frames.
    frameStrip_->SetFrameList(frameList_);
    frameStrip_->FitToSelection();
}

QWidget* StripPanel::EditButton(skin::FrameEdit edit) const {
    return editButtons_[static_cast<size_t>(edit)];
}

QWidget* StripPanel::PlayButton() const {
    return playPreviewButton_;
}

QWidget* StripPanel::StopButton() const {
    return stopPreviewButton_;
}

QString StripPanel::CountCaption() const {
    return frameCountLabel_->text();
}

void StripPanel::PrepareForNewJob() {
    frameStrip_->FitToSelection();
    frameStrip_->update();
    previewCycle_.Rewind();
    previewCycle_.Passes = 0;
    setTimerFromDelay();
    previewTimer_.start();
    playPreviewButton_->setEnabled(false);
    stopPreviewButton_->setEnabled(true);
    // setCurrentIndex does not raise activated, so cyclesChosen does not run and loopCount_ is
    // reset by hand below.
    cycleList_->setCurrentIndex(0);
    loopCount_ = 0;
    frameCountLabel_->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    frameCountLabel_->adjustSize();
    stripScroll_->horizontalScrollBar()->setValue(0);
}

// Runs on each timer timeout. Since nothing is cached between ticks, a changed order or cycle
// count counts from the next tick on.
void StripPanel::TickPreview() {
    // The animation as it will be written: in its order, fewer pictures when the speed needs.
    const double speed = playback_->Speed();
    const FrameOrder order = playback_->Order();
    const int64_t keepEvery =
        PlanSpeed(static_cast<uint16_t>(DelayCentisecondsOf(delayEdit_->text().toStdString())),
                  speed)
            .KeepEvery;
    const int loopCount = LoopCountOfCycleIndex(cycleList_->currentIndex());
    // Plain forward play with no pictures dropped walks the list itself. In the other cases, such
    // as Reverse at normal speed, a sequence is built on each tick and stepped through instead.
    // Either way Draw is an index into the frame list.
    const auto tick = order == FrameOrder::Forward && keepEvery == 1
                          ? previewCycle_.Advance(*frameList_, loopCount)
                          : previewCycle_.AdvanceThrough(
                                PreviewSequence(*frameList_, order, keepEvery), loopCount);
    // The picture is shown before the stop is handled, so a tick carrying both still draws. A
    // negative Draw means there is nothing new to show.
    if (tick.Draw >= 0) framePreview_->ShowThumbnail((*frameList_)[tick.Draw].Thumbnail);
    if (tick.Stop) StopPreview();
}

void StripPanel::PlayPreview() {
    // Does not rewind, so after a stop the preview goes on from the position held in
    // previewCycle_.
    previewTimer_.start();
    stopPreviewButton_->setEnabled(true);
    playPreviewButton_->setEnabled(false);
}

void StripPanel::StopPreview() {
    previewTimer_.stop();
    playPreviewButton_->setEnabled(true);
    stopPreviewButton_->setEnabled(false);
}

void StripPanel::RestartPreview() {
    // Changes the interval but does not start a stopped timer, so a preview the user has stopped
    // stays stopped, and its buttons stay right.
    setTimerFromDelay();
    previewCycle_.Rewind();
}

QString StripPanel::DelayText() const {
    return delayEdit_->text();
}

void StripPanel::SetDelayText(const QString& text) {
    delayEdit_->setText(text);
}

void StripPanel::ChooseDelayPreset(int index) {
    delayList_->setCurrentIndex(index);
    // Called by hand because setCurrentIndex raises no activated signal.
    ApplyDelayPreset();
}

void StripPanel::ApplyDelayPreset() {
    const QString preset = delayList_->currentText();
    // Takes the text before the first space; with no space, left(-1) gives the whole text. For "No
    // Time Delay" that is "No", which yields no number, so the edit is given "0" in its normalized
    // form.
    const std::string number = preset.left(preset.indexOf(QLatin1Char(' '))).toStdString();
    // "No Time Delay" reads as no number: no delay.
    const bool parses = ReadDecimal(number).value_or(-1) >= 0;
    // A changed text raises textChanged, so the timer follows through delayEdited without a call
    // here.
    delayEdit_->setText(QString::fromStdString(NormalizedDelayText(parses ? number : "0")));
    delayEdit_->setFocus();
    delayEdit_->selectAll();
}

void StripPanel::delayEdited() {
    // A GIF frame holds at most 65535 hundredths of a second; the edit says so at once.
    constexpr double kLongestGifDelaySeconds = 655.35;
    // Text that reads as no number counts as 0 here and passes. The limit itself passes too,
    // because the comparison is strict; that ends the nested run after 655.35 is put in, and that
    // run has set the timer before the outer one returns.
    if (ReadDecimal(delayEdit_->text().toStdString()).value_or(0) > kLongestGifDelaySeconds) {
        delayEdit_->setText(QStringLiteral("655.35")); // runs this handler again
        return;
    }
    setTimerFromDelay();
}

void StripPanel::setTimerFromDelay() {
    previewTimer_.setInterval(
        PreviewIntervalMs(delayEdit_->text().toStdString(), playback_->Speed()));
}

void StripPanel::ChooseCycles(int index) {
    cycleList_->setCurrentIndex(index);
    cyclesChosen();
}

int StripPanel::CycleIndex() const {
    return cycleList_->currentIndex();
}

void StripPanel::cyclesChosen() {
    // This is the value handed out by LoopCount. TickPreview does not use it but works out its own
    // count from the list, without LoopExtensionCount.
    loopCount_ = LoopExtensionCount(LoopCountOfCycleIndex(cycleList_->currentIndex()));
}

bool StripPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == delayEdit_ && event->type() == QEvent::KeyPress) {
        // Only digits, "." and backspace type into the delay; keys that type nothing (arrows,
        // Delete, shortcuts) keep their usual work.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
            return false;
        const QChar c = text.at(0);
        // Returning true swallows the key. "5" and "." give false and reach the edit, while "a"
        // gives true and is dropped. Shortcuts such as Ctrl+V carry a control character or no
        // text, so they have already left above.
        return !(text.size() == 1 &&
                 ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')));
    }
    return QObject::eventFilter(watched, event);
}

void StripPanel::showEditedSelection(StripEnd end) {
    // The strip is resized first, because the scroll bar's maximum read at the end depends on its
    // width.
    frameStrip_->FitToSelection();
    frameCountLabel_->setText(QString::fromStdString(FrameCountText(frameList_->SelectedCount)));
    frameCountLabel_->adjustSize();
    frameStrip_->update();
    previewCycle_.Rewind();
    QScrollBar* bar = stripScroll_->horizontalScrollBar();
    bar->setValue(end == StripEnd::Front ? 0 : bar->maximum());
}

void StripPanel::editSelection(TFrameList::Edit (TFrameList::*edit)(int), int most, StripEnd end,
                               bool pausesTimer) {
    // Edits that may take a while hold the preview; it runs on afterwards only if it ran before.
    const bool wasRunning = previewTimer_.isActive();
    if (pausesTimer) previewTimer_.stop();
    // The caller picks one of the four list operations by member pointer; `most` is the upper
    // limit of frames it may add or remove.
    const TFrameList::Edit result = (frameList_->*edit)(most);
    // Calling an empty std::function would throw, so without a Notify handler a refusal goes
    // unreported. While the message is up, the preview stands still only if pausesTimer is set.
    if (result != TFrameList::Edit::Done && Notify) {
        const bool adding = result == TFrameList::Edit::CannotAdd;
        Notify(MessageText(adding ? output_texts::kCannotAddMessage
                                  : output_texts::kCannotRemoveMessage));
    }
    // A refused single add leaves scroll and preview positions alone; a refused add of ten or a
    // refused removal still refreshes the view.
    if (!(result == TFrameList::Edit::CannotAdd && most == 1)) showEditedSelection(end);
    if (pausesTimer && wasRunning) previewTimer_.start();
}

void StripPanel::Edit(skin::FrameEdit edit) {
    using skin::FrameEdit;
    // Adding one frame is quick enough to leave the preview running.
    switch (edit) {
    // The StripEnd passed has to match the list operation, as it decides which end is scrolled
    // into view afterwards.
    case FrameEdit::AddOneFront:
        return editSelection(&TFrameList::AddFront, 1, StripEnd::Front, false);
    case FrameEdit::AddTenFront:
        return editSelection(&TFrameList::AddFront, 10, StripEnd::Front, true);
    case FrameEdit::RemoveOneFront:
        return editSelection(&TFrameList::RemoveFront, 1, StripEnd::Front, true);
    case FrameEdit::RemoveTenFront:
        return editSelection(&TFrameList::RemoveFront, 10, StripEnd::Front, true);
    case FrameEdit::AddOneEnd: return editSelection(&TFrameList::AddBack, 1, StripEnd::Back, false);
    case FrameEdit::AddTenEnd: return editSelection(&TFrameList::AddBack, 10, StripEnd::Back, true);
    case FrameEdit::RemoveOneEnd:
        return editSelection(&TFrameList::RemoveBack, 1, StripEnd::Back, true);
    case FrameEdit::RemoveTenEnd:
        return editSelection(&TFrameList::RemoveBack, 10, StripEnd::Back, true);
    }
}
