/*
 * Puts the output window together from separate panels and passes signals and callbacks between
 * them. The constructor builds the panels, gives the strip an empty frame list, connects the
 * panels and then shows the options of the chosen format. Showing the window reloads the settings
 * and repeats that last step, as does a change of format. The frame list, preview and busy state
 * are reached through the panels, so the public methods here pass their calls on.
 */
#include "ui/output_window/output_window.h"

#include <random>

#include "controls/zup_image.h"
#include "platform/exe_folder.h"
#include "platform/window_frame.h"
#include "skin/skin.h"
#include "ui/output_window/caption_panel.h"
#include "ui/output_window/destination_panel.h"
#include "ui/output_window/format_options_panel.h"
#include "ui/output_window/gif_options_panel.h"
#include "ui/output_window/jpeg_options_panel.h"
#include "ui/output_window/run_control_panel.h"
#include "ui/output_window/speed_order_panel.h"
#include "ui/output_window/strip_panel.h"

namespace {

constexpr int kClientWidth = 457;
constexpr int kClientHeight = 619;

} // namespace

OutputWindow::OutputWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), noise_(std::random_device{}()) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setWindowIcon(QIcon(QPixmap::fromImage(skin::AppIcon(32))));
    setFixedSize(kClientWidth, kClientHeight);
    // The layout's positions were made for a small dialog font.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setStyleSheet(skin::WidgetStyleSheet());

    background_ = new TZUPImage(this);
    background_->setGeometry(0, 0, width(), height());
    background_->setPicture(skin::OutputBackground());
    // Top to bottom, the order Tab follows.
    strip_ = new StripPanel(this);
    speedOrder_ = new SpeedOrderPanel(this);
    // The caption panel takes a reference to the strip's preview, so the strip must exist first;
    // the animation row likewise needs both strip_ and speedOrder_.
    caption_ = new CaptionPanel(this, *strip_->FramePreview());
    strip_->BuildAnimationRow(*speedOrder_);
    destination_ = new DestinationPanel(this);
    format_ = new FormatOptionsPanel(this);
    run_ = new RunControlPanel(this);

    SetFrameList(nullptr);
    connectPanels();
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
    settingsFolder_ = platform::ExecutableFolder();
    formatListChange();
}

OutputWindow::~OutputWindow() = default;

void OutputWindow::SetFrameList(TFrameList* list) {
    // A null list falls back to emptyList_, so the strip has a list to work on before the owner
    // sets one.
    strip_->SetFrameList(list ? list : &emptyList_);
}

TFrameList* OutputWindow::FrameList() const {
    return &strip_->FrameList();
}

void OutputWindow::connectPanels() {
    // A frameless window has no title bar to drag, so a left press on the background moves it.
    connect(background_, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    connect(format_, &FormatOptionsPanel::FormatChanged, this, &OutputWindow::formatListChange);
    // Choosing a GIF quality copies the delay preset into the edit again.
    connect(&format_->Gif(), &GifOptionsPanel::QualityChosen, strip_,
            &StripPanel::ApplyDelayPreset);
    connect(run_, &RunControlPanel::StartPressed, this, &OutputWindow::startButtonClick);
    connect(run_, &RunControlPanel::ClosePressed, this, &OutputWindow::closeButtonClick);
    connect(speedOrder_, &SpeedOrderPanel::Changed, strip_, &StripPanel::RestartPreview);
    strip_->Notify = [this](const QString& message) { showDialog(MessageKind::Notice, message); };
    // Evaluated at each call, so ReadJobSettings may be set after construction. Without a reader
    // the result is 0; with OutputWidth 0 and SourceWidth 640 it is 640.
    caption_->OutputWidth = [this] {
        if (!ReadJobSettings) return 0;
        const JobSettings job = ReadJobSettings();
        return job.OutputWidth > 0 ? job.OutputWidth : job.SourceWidth;
    };
}

void OutputWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Settings come first, so that the quality text and options group refreshed below reflect what
    // was loaded.
    LoadSettingsFile();
    format_->Jpeg().ShowQuality();
    run_->ResetProgress();
    formatListChange();
}

void OutputWindow::formatListChange() {
    format_->ShowChosenGroup();
    // The list index is compared with the enum's number, so the rows must keep the order of
    // OutputFormat.
    run_->ShowAdvice(format_->FormatIndex() == static_cast<int>(OutputFormat::AnimatedGif));
}

void OutputWindow::PrepareForNewJob() {
    caption_->ShowOnPreview(); // the output's size may have changed with the job
    strip_->PrepareForNewJob();
}

void OutputWindow::PausePreview() {
    strip_->PausePreview();
}

bool OutputWindow::Running() const {
    return run_->Busy();
}
