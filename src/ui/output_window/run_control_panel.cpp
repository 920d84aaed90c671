/*
 * Shows a run's progress and passes on presses of the start and close buttons as signals, leaving
 * their meaning to whoever is connected. Its widgets are made on the window, not on this object,
 * so the window's destruction deletes them. Asking for a stop merely sets a flag: ShowProgress
 * hands it back to the run, so it takes effect at the next progress report.
 */
#include "ui/output_window/run_control_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "controls/zup_button.h"
#include "skin/skin.h"
#include "ui/output_window/output_texts.h"
#include "ui/output_window/panel_layout.h"

using namespace output_layout;

RunControlPanel::RunControlPanel(QWidget* window) : QObject(window) {
    progressCaption_ = label(window, QStringLiteral("Current Progress :"), 14, 518, true);
    progressGauge_ = new QProgressBar(window);
    progressGauge_->setGeometry(14, 538, 321, 15);
    progressGauge_->setRange(0, 100);
    progressGauge_->setValue(0);
    progressGauge_->setTextVisible(false);
    advice_[0] = label(
        window,
        QStringLiteral("Output progress may take up to 100 seconds. If you want to get faster"), 14,
        556);
    advice_[1] = label(window,
                       QStringLiteral("speed and smaller file size, you can select \"Windows 256 "
                                      "Colors\" or "),
                       14, 571);
    advice_[2] = label(window,
                       QStringLiteral("\"Netscape 216 Colors\", but the quality is lower than "
                                      "\"Best Quality\"."),
                       14, 586);
    // The lines start at 14, so a width of 336 ends them at 350, just short of the start button at
    // 354.
    fitToWidth({advice_[0], advice_[1], advice_[2]}, 336);
    startButton_ = imageButton(window, skin::StartButtonStrip(), QPoint(354, 522), true,
                               QStringLiteral("Start"));
    closeButton_ = imageButton(window, skin::CloseButtonStrip(), QPoint(398, 0), true,
                               QStringLiteral("Close"));

    connect(startButton_, &TZUPButton::OnClick, this, &RunControlPanel::StartPressed);
    connect(closeButton_, &TZUPButton::OnClick, this, &RunControlPanel::ClosePressed);
}

QWidget* RunControlPanel::StartButton() const {
    return startButton_;
}

QWidget* RunControlPanel::CloseButton() const {
    return closeButton_;
}

// Changes the button's face and the flag but not the stop request, which has to be cleared
// separately before a run.
void RunControlPanel::SetBusy(bool busy) {
    busy_ = busy;
    startButton_->setPicture(busy ? skin::StopButtonStrip() : skin::StartButtonStrip());
    startButton_->setToolTip(busy ? QStringLiteral("Stop") : QStringLiteral("Start"));
}

void RunControlPanel::ResetProgress() {
    progressGauge_->setRange(0, 100);
    progressGauge_->setValue(0);
    SetProgressCaption(QStringLiteral("Current Progress :"));
}

bool RunControlPanel::ShowProgress(const JobProgress& progress) {
    // The 64-bit counts are brought into the range of int, which is what the gauge takes.
    const int maximum = static_cast<int>(std::clamp<int64_t>(progress.Maximum, 0, INT32_MAX));
    // A range of 0 to 0 would turn a QProgressBar into a moving busy bar. With a maximum of 0 the
    // range becomes 0 to 1 and the value 0, an empty gauge.
    progressGauge_->setRange(0, std::max(maximum, 1));
    // A position past the end is held at the maximum: 120 of 100 shows as 100.
    progressGauge_->setValue(static_cast<int>(std::clamp<int64_t>(progress.Position, 0, maximum)));
    SetProgressCaption(output_texts::ProgressCaption(progress));
    return !stopAsked_;
}

void RunControlPanel::SetProgressCaption(const QString& caption) {
    progressCaption_->setText(caption);
    // No layout resizes the label, so a longer caption would be cut off without this.
    progressCaption_->adjustSize();
}

QString RunControlPanel::ProgressCaption() const {
    return progressCaption_->text();
}

void RunControlPanel::ShowAdvice(bool shown) {
    for (QLabel* line : advice_) line->setVisible(shown);
}
