#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "controls/picture_box.h"
#include "engine/effects/frame_effects.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/crop_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

// The wiring between the window's controls and its video features; the features hold the
// behaviour.

void MainWindow::createFeatures() {
    const MessageDialogCall dialog = [this](MessageKind kind, const QString& message,
                                            const QString& fileName) {
        return showMessageDialog(kind, message, fileName);
    };
    preview_ = std::make_unique<TPreview>(*this, *this);
    playback_ = std::make_unique<TPlayback>(*this, *preview_);
    range_ = std::make_unique<TRangeControls>(*this, *preview_);
    markerDrag_ = std::make_unique<TMarkerDrag>(*this, *preview_, *range_);
    outputSize_ = std::make_unique<TOutputSizeControls>(*this);
    open_ = std::make_unique<TOpenVideo>(*this, *this, *preview_, *range_, *outputSize_, dialog);
    capture_ = std::make_unique<TCaptureControls>(*this, *this, *preview_, dialog);
    crop_ = std::make_unique<TCropControls>(*this, *preview_);
}

void MainWindow::connectVideoHandlers() {
    connect(OPEN_BUTTON, &TZUPButton::OnClick, this, [this] { open_->OPEN_BUTTONClick(); });

    connect(PLAY_BUTTON, &TZUPButton::OnClick, this, &MainWindow::PLAY_BUTTONClick);
    connect(PAUSE_BUTTON, &TZUPButton::OnClick, this, &MainWindow::PAUSE_BUTTONClick);
    connect(STOP_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->STOP_BUTTONClick(); });
    connect(PREV_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->PREV_BUTTONClick(); });
    connect(NEXT_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->NEXT_BUTTONClick(); });
    connect(&playbackTimer, &QTimer::timeout, this, [this] { playback_->playbackTimerTick(); });
    // A drag on the display crops; a click without one plays or pauses.
    crop_->OnClick = [this] { playback_->displayClick(); };
    crop_->OnChanged = [this] { showCroppedSize(); };
    connect(timelineBar, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button, QPoint at) {
        if (button == Qt::LeftButton) playback_->timelineBarMouseDown(at.x());
    });
    connect(CAP_BUTTON, &TZUPButton::OnClick, this, [this] { capture_->CAP_BUTTONClick(); });

    connect(startFrameButton, &QToolButton::clicked, this,
            [this] { range_->startFrameButtonClick(); });
    connect(endFrameButton, &QToolButton::clicked, this, [this] { range_->endFrameButtonClick(); });
    for (QLineEdit* edit : {SH_EDIT, SM_EDIT, SS_EDIT, EH_EDIT, EM_EDIT, ES_EDIT})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { range_->TimeEditChange(edit); });
    connect(IPS, &QDoubleSpinBox::valueChanged, this, [this] { range_->UpdateEstimate(); });
    for (QSpinBox* spin : {row_info, col_info, space_info})
        connect(spin, &QSpinBox::valueChanged, this, [this] { range_->TVWallSpinChange(); });
    MouseHook->OnMouse = [this](QObject* receiver, QMouseEvent* event) {
        return markerDrag_->OnMouse(receiver, event);
    };

    connect(sizeModeList, &QComboBox::activated, this, [this] {
        const CropRect& crop = preview_->Crop;
        const VideoState& s = preview_->State;
        outputSize_->sizeModeListChange(crop.Empty() ? s.SourceWidth : crop.Width,
                                        crop.Empty() ? s.SourceHeight : crop.Height);
    });
    connect(constrainProportions, &QCheckBox::clicked, this,
            [this] { outputSize_->constrainProportionsClick(); });
    connect(pic_width, &QSpinBox::valueChanged, this, [this] { outputSize_->pic_widthChange(); });
    connect(pic_height, &QSpinBox::valueChanged, this, [this] { outputSize_->pic_heightChange(); });

    connect(effectChooserButton, &TZUPButton::OnClick, this, &MainWindow::effectChooserButtonClick);
}

JobSettings MainWindow::ReadJobSettings() const {
    return range_->ReadJobSettings();
}

void MainWindow::showCroppedSize() {
    const CropRect& crop = preview_->Crop;
    const VideoState& s = preview_->State;
    outputSize_->OpenVideo(crop.Empty() ? s.SourceWidth : crop.Width,
                           crop.Empty() ? s.SourceHeight : crop.Height);
}

MessageAnswer MainWindow::showMessageDialog(MessageKind kind, const QString& message,
                                            const QString& fileName) {
    if (!dialog_) return MessageAnswer::None;
    return ShowMessageDialog(*dialog_, this, kind, message, fileName);
}

void MainWindow::AttachEffectChooser(EffectChooser& chooser) {
    chooser_ = &chooser;
    chooser.Host = this;
    connect(&chooser, &EffectChooser::EffectChosen, this, &MainWindow::chooseEffect);
    connect(&chooser, &EffectChooser::RedrawRequested, this, [this] { preview_->ShowFrame(); });
    connect(&chooser, &EffectChooser::Closed, this,
            [this] { effectChooserButton->setEnabled(true); });
}

void MainWindow::effectChooserButtonClick() {
    if (!chooser_) return;
    effectChooserButton->setEnabled(false);
    chooser_->SlideOut();
}

void MainWindow::chooseEffect(int tag) {
    const std::optional<Effect> effect = EffectOfTag(tag);
    if (!effect || tag >= static_cast<int>(effectThumbnails.size())) return;
    effectNameLabel->setText(QString::fromLatin1(EffectName(*effect)));
    effects_Image->setPicture(effectThumbnails[tag]);
}
