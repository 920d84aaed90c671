/*
 * Runs frame extraction inside a skinned dialog and closes it with the outcome. Showing the window
 * queues FormActivate, which calls ExtractFrames on the window's own thread and stays responsive
 * because a callback processes events. Cancel requests meanwhile only set ExtractCancelled, which
 * ExtractFrames can read through another callback. Once it returns, closeTimer runs, and its tick
 * accepts or rejects the dialog by that flag.
 */
#include "ui/progress_window/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "controls/zup_button.h"
#include "controls/zup_image.h"
#include "platform/running_loop.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/output_window/output_window.h"

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Please waiting..."));
    // Frameless and skinned like the program's other windows: its own title bar, close box and
    // drag by the background.
    constexpr int kTitle = 28; // the title bar and the panel's edge above the content
    setFixedSize(372, 80 + kTitle);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());
    // Made before the other children, so they stack above it and get their own clicks.
    auto* background = new TZUPImage(this);
    background->setGeometry(rect());
    background->setPicture(skin::ProgressBackground(width(), height()));
    connect(background, &TZUPImage::OnMouseDown, this, [this] { platform::StartWindowDrag(this); });
    auto* closeBox = new TZUPButton(this);
    closeBox->setPicture(skin::CloseButtonStrip());
    closeBox->move(width() - 57, 1);
    closeBox->setToolTip(QStringLiteral("Close"));
    connect(closeBox, &TZUPButton::OnClick, this, &QWidget::close);

    progressLabel = new QLabel(QStringLiteral("Current Progress :"), this);
    progressLabel->adjustSize();
    progressLabel->move(8, 10 + kTitle);
    progressBar = new QProgressBar(this);
    progressBar->setGeometry(9, 28 + kTitle, 352, 17);
    progressBar->setTextVisible(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(152, 49 + kTitle, 75, 25);
    // Enter presses an auto-default button in a dialog; switched off, so a stray Enter does not
    // cancel the run.
    cancelButton->setAutoDefault(false);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->hide();

    closeTimer.setInterval(100);
    closeTimer.setSingleShot(true);
    connect(cancelButton, &QPushButton::clicked, this, &ProgressWindow::cancelButtonClick);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&closeTimer, &QTimer::timeout, this, &ProgressWindow::closeTimerTick);
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}

// A spontaneous show event comes from the window system, for example when the window is restored,
// and must not start another run.
void ProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The sampling starts once the window is on the screen, from the modal loop.
    if (!event->spontaneous()) QTimer::singleShot(0, this, &ProgressWindow::FormActivate);
}

void ProgressWindow::FormActivate() {
    // The call was queued, so the window may be gone by now. The flag keeps a second run from
    // nesting in the first, whose callback lets events in.
    if (extracting_ || !isVisible()) return;
    ExtractCancelled = 0;
    if (Output) Output->PausePreview();
    LastResult = ExtractionResult();
    if (VideoSource && FrameList) {
        ExtractionCallbacks callbacks;
        callbacks.Progress = [this](int64_t position, int64_t maximum) {
            // The bar takes int values, and a range of 0 to 0 would turn it into a busy indicator,
            // hence at least 1. With a maximum of 250, position 260 shows as 250.
            progressBar->setMaximum(static_cast<int>(std::clamp<int64_t>(maximum, 1, INT32_MAX)));
            progressBar->setValue(static_cast<int>(std::clamp<int64_t>(position, 0, maximum)));
        };
        callbacks.LetEventsRun = [] { QCoreApplication::processEvents(); };
        callbacks.Cancelled = [this] { return ExtractCancelled != 0; };
        // Set for exactly as long as ExtractFrames is on the stack: cancelButtonClick and
        // closeEvent read it to know that they must not close the window yet.
        extracting_ = true;
        {
            platform::RunningLoop running;
            LastResult = ExtractFrames(*VideoSource, Job, *FrameList, callbacks);
        }
        extracting_ = false;
    }
    if (Output) Output->PrepareForNewJob();
    // Started even when there was no source or frame list, so the window still closes by itself.
    closeTimer.start();
}

void ProgressWindow::cancelButtonClick() {
    ExtractCancelled = 1;
    // Before the sampling has started there is nothing to wait for.
    if (!extracting_ && !closeTimer.isActive()) done(QDialog::Rejected);
}

void ProgressWindow::closeTimerTick() {
    closeTimer.stop();
    // A cancel that arrives during the timer's 100 ms still counts here.
    if (ExtractCancelled)
        done(QDialog::Rejected);
    else
        okButton->click();
}

// Escape arrives here. The base version is not called, as it would close the dialog in the middle
// of a run.
void ProgressWindow::reject() {
    cancelButtonClick();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // The close box cancels like the Cancel button; the window closes when the sampling has
    // ended.
    if (extracting_ || closeTimer.isActive()) {
        ExtractCancelled = 1;
        event->ignore();
        return;
    }
    closeTimer.stop();
    // For a visible dialog the base handler calls reject(), which leads through cancelButtonClick
    // to done().
    QDialog::closeEvent(event);
}
