/*
 * Shows the progress of a frame extraction started by its own appearance, and ends as accepted or
 * rejected. A queued FormActivate stops RunForm's timer, runs ExtractFrames to its end on this
 * thread, then has RunForm prepare for a new job. Events are processed from within that call, so
 * the handlers here can run in the middle of it; they test extracting_ and Timer1 to decide
 * between closing at once and only noting the request.
 */
#include "ui/progress_window/wait_form.h"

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
#include "ui/output_window/run_form.h"

TForm_wait::TForm_wait(QWidget* parent)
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
    // The picture covers the whole window, so it has to be the lowest child: widgets created later
    // lie above it.
    auto* background = new TZUPImage(this);
    background->setGeometry(rect());
    background->setPicture(skin::ProgressBackground(width(), height()));
    connect(background, &TZUPImage::OnMouseDown, this, [this] { platform::StartWindowDrag(this); });
    auto* closeBox = new TZUPButton(this);
    closeBox->setPicture(skin::CloseButtonStrip());
    closeBox->move(width() - 57, 1);
    closeBox->setToolTip(QStringLiteral("Close"));
    connect(closeBox, &TZUPButton::OnClick, this, &QWidget::close);

    Label1 = new QLabel(QStringLiteral("Current Progress :"), this);
    Label1->adjustSize();
    Label1->move(8, 10 + kTitle);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(9, 28 + kTitle, 352, 17);
    ProgressBar1->setTextVisible(false);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setGeometry(152, 49 + kTitle, 75, 25);
    // Keeps the Enter key from pressing Cancel.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("OK"), this);
    // Stays hidden for good; Timer1Timer clicks it from code, which leads to accept().
    Button2->hide();

    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    connect(Button1, &QPushButton::clicked, this, &TForm_wait::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(&Timer1, &QTimer::timeout, this, &TForm_wait::Timer1Timer);
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}

// Only a show made by the program starts the work; one reported by the window system, such as a
// restore, does not.
void TForm_wait::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The sampling starts once the window is on the screen, from the modal loop.
    if (!event->spontaneous()) QTimer::singleShot(0, this, &TForm_wait::FormActivate);
}

void TForm_wait::FormActivate() {
    // A window closed before the queued call arrived must not start sampling, and a call during a
    // run must not start a second one.
    if (extracting_ || !isVisible()) return;
    // Loses no request: a cancel before this point has already closed the window, so the check
    // above returned.
    ExtractCancelled = 0;
    if (RunForm) RunForm->Timer2.stop();
    LastResult = ExtractionResult();
    if (VideoSource && FrameList) {
        ExtractionCallbacks callbacks;
        callbacks.Progress = [this](int64_t position, int64_t maximum) {
            // The 64-bit counts are fitted to the bar's int range. A maximum of 0 becomes 1, since
            // Qt shows a 0 to 0 range as a busy indicator.
            ProgressBar1->setMaximum(static_cast<int>(std::clamp<int64_t>(maximum, 1, INT32_MAX)));
            ProgressBar1->setValue(static_cast<int>(std::clamp<int64_t>(position, 0, maximum)));
        };
        callbacks.LetEventsRun = [] { QCoreApplication::processEvents(); };
        callbacks.Cancelled = [this] { return ExtractCancelled != 0; };
        extracting_ = true;
        {
            // The inner block ends the RunningLoop object's life as soon as the extraction
            // returns, before extracting_ is cleared.
            platform::RunningLoop running;
            LastResult = ExtractFrames(*VideoSource, Job, *FrameList, callbacks);
        }
        extracting_ = false;
    }
    if (RunForm) RunForm->PrepareForNewJob();
    Timer1.start();
}

void TForm_wait::Button1Click() {
    // Set in each case, since the run and the later timer tick both look at it; the dialog is
    // closed here only if neither is under way.
    ExtractCancelled = 1;
    // Before the sampling has started there is nothing to wait for.
    if (!extracting_ && !Timer1.isActive()) done(QDialog::Rejected);
}

void TForm_wait::Timer1Timer() {
    Timer1.stop();
    if (ExtractCancelled)
        done(QDialog::Rejected);
    else
        Button2->click();
}

// Sends Escape the same way as the Cancel button, so it cannot close the dialog during a run.
void TForm_wait::reject() {
    Button1Click();
}

void TForm_wait::closeEvent(QCloseEvent* event) {
    // The close box cancels like the Cancel button; the window closes when the sampling has
    // ended.
    if (extracting_ || Timer1.isActive()) {
        ExtractCancelled = 1;
        event->ignore();
        return;
    }
    Timer1.stop();
    // Reached only when idle. Qt's handler then calls reject() on a visible dialog, so the result
    // is Rejected.
    QDialog::closeEvent(event);
}
