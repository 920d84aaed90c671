/*
 * Builds the window's video features from its panels and connects the controls' signals to them.
 * createFeatures has to run before connectVideoHandlers, which dereferences crop_ at once and
 * whose lambdas use the other features as soon as a signal arrives. A click goes from a panel's
 * control through a lambda to one feature. The features meet in preview_, whose State and Crop
 * also decide the size offered for the output. The effect chooser is attached separately, and the
 * window works without one.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "controls/picture_box.h"
#include "ui/main_window/capture_controls.h"
#include "ui/main_window/crop_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/panels/effect_panel.h"
#include "ui/main_window/panels/file_row_panel.h"
#include "ui/main_window/panels/output_size_panel.h"
#include "ui/main_window/panels/player_row_panel.h"
#include "ui/main_window/panels/sampling_panel.h"
#include "ui/main_window/panels/timeline_panel.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

// The wiring between the panels' controls and the window's video features; the features hold
// the behaviour.

void MainWindow::createFeatures() {
    // The features get a callable instead of the window's dialog. It looks at dialog_ at the time
    // of each call, so the dialog may be supplied after the features are built.
    const MessageDialogCall dialog = [this](MessageKind kind, const QString& message,
                                            const QString& fileName) {
        return showMessageDialog(kind, message, fileName);
    };
    // The order follows the references: preview_ comes first because the features taking it need a
    // built object, and open_ comes after playback_, range_ and outputSize_, which it takes as
    // well. Moving one up would dereference an empty pointer.
    preview_ = std::make_unique<TPreview>(*this, *fileRow_, *player_, *timeline_, *effectBox_);
    playback_ = std::make_unique<TPlayback>(*preview_, *player_);
    range_ = std::make_unique<TRangeControls>(*preview_, *timeline_, *information_, *sampling_,
                                              *sizePanel_);
    markerDrag_ = std::make_unique<TMarkerDrag>(*preview_, *range_, *timeline_, *player_);
    outputSize_ = std::make_unique<TOutputSizeControls>(*sizePanel_);
    open_ = std::make_unique<TOpenVideo>(*this, *fileRow_, *information_, *sampling_, *timeline_,
                                         *preview_, *playback_, *range_, *outputSize_, dialog);
    capture_ = std::make_unique<TCaptureControls>(*this, *sizePanel_, *preview_, dialog);
    crop_ = std::make_unique<TCropControls>(*fileRow_->Display(), *preview_);
}

void MainWindow::connectVideoHandlers() {
    connect(fileRow_->OpenButton(), &TZUPButton::OnClick, this,
            [this] { open_->OpenButtonClick(); });

    PlayerRowPanel& player = *player_;
    connect(player.PlayButton(), &TZUPButton::OnClick, this, &MainWindow::PlayButtonClick);
    connect(player.PauseButton(), &TZUPButton::OnClick, this, &MainWindow::PauseButtonClick);
    connect(player.StopButton(), &TZUPButton::OnClick, this, [this] { playback_->Stop(); });
    connect(player.PreviousButton(), &TZUPButton::OnClick, this,
            [this] { playback_->PreviousFrame(); });
    connect(player.NextButton(), &TZUPButton::OnClick, this, [this] { playback_->NextFrame(); });
    // A drag on the display crops; a click without one plays or pauses.
    crop_->OnClick = [this] { playback_->DisplayClick(); };
    // A new crop changes the size the output starts from, so the size fields are filled again at
    // each change.
    crop_->OnChanged = [this] { showCroppedSize(); };
    connect(timeline_->Bar(), &TPictureBox::mouseDown, this,
            [this](Qt::MouseButton button, QPoint at) {
                if (button == Qt::LeftButton) playback_->TimelineClick(at.x());
            });
    connect(player.CaptureButton(), &TZUPButton::OnClick, this,
            [this] { capture_->CaptureButtonClick(); });

    connect(timeline_->FrameButton(Marker::Start), &QToolButton::clicked, this,
            [this] { range_->startFrameButtonClick(); });
    connect(timeline_->FrameButton(Marker::End), &QToolButton::clicked, this,
            [this] { range_->endFrameButtonClick(); });
    // Two markers with three fields each give six connections. The loop variables are captured by
    // value because they are gone by the time a text changes. textChanged also fires when the
    // program sets the text, unless the field's signals are blocked.
    for (Marker trio : {Marker::Start, Marker::End})
        for (TimeField field : {TimeField::Hours, TimeField::Minutes, TimeField::Seconds})
            connect(timeline_->TimeEdit(trio, field), &QLineEdit::textChanged, this,
                    [this, trio, field] { range_->TimeEditChange(trio, field); });
    connect(sampling_->ImagesPerSecondBox(), &QDoubleSpinBox::valueChanged, this,
            [this] { range_->UpdateEstimate(); });
    for (QSpinBox* spin : {sampling_->RowsBox(), sampling_->ColumnsBox(), sampling_->SpacingBox()})
        connect(spin, &QSpinBox::valueChanged, this, [this] { range_->TVWallSpinChange(); });
    // The return value decides whether the event goes on. The lambda holds this window, so it may
    // run only while the window and markerDrag_ exist.
    MouseHook->OnMouse = [this](QObject* receiver, QMouseEvent* event) {
        return markerDrag_->OnMouse(receiver, event);
    };

    // activated comes from a pick by the user, even of the item already shown, and not from a
    // change of index by the program. A crop stands in for the source: with a 1920 x 1080 video
    // and a 640 x 360 crop, 640 and 360 are passed.
    connect(sizePanel_->ModeList(), &QComboBox::activated, this, [this] {
        const CropRect& crop = preview_->Crop;
        const VideoState& s = preview_->State;
        outputSize_->SizeModeChange(crop.Empty() ? s.SourceWidth : crop.Width,
                                    crop.Empty() ? s.SourceHeight : crop.Height);
    });
    // clicked, unlike toggled, stays silent when the program sets the box, so only the user's
    // click gets here.
    connect(sizePanel_->ConstrainBox(), &QCheckBox::clicked, this,
            [this] { outputSize_->ConstrainClick(); });
    connect(sizePanel_->WidthBox(), &QSpinBox::valueChanged, this,
            [this] { outputSize_->WidthChange(); });
    connect(sizePanel_->HeightBox(), &QSpinBox::valueChanged, this,
            [this] { outputSize_->HeightChange(); });

    connect(effectBox_->ChooserButton(), &TZUPButton::OnClick, this,
            &MainWindow::effectChooserButtonClick);
}

JobSettings MainWindow::ReadJobSettings() const {
    return range_->ReadJobSettings();
}

// Treats the crop like a newly opened picture: the size list goes back to the original size and
// the fields take the crop's size, or the source's once the crop is empty.
void MainWindow::showCroppedSize() {
    const CropRect& crop = preview_->Crop;
    const VideoState& s = preview_->State;
    outputSize_->OpenVideo(crop.Empty() ? s.SourceWidth : crop.Width,
                           crop.Empty() ? s.SourceHeight : crop.Height);
}

// With no dialog set, the answer is None at once and nothing waits for the user.
MessageAnswer MainWindow::showMessageDialog(MessageKind kind, const QString& message,
                                            const QString& fileName) {
    if (!dialog_) return MessageAnswer::None;
    return ShowMessageDialog(*dialog_, this, kind, message, fileName);
}

// Call this once for a chooser: a second call would connect the signals again, and each choice
// would then be handled twice.
void MainWindow::AttachEffectChooser(EffectChooser& chooser) {
    chooser_ = &chooser;
    chooser.Host = this;
    connect(&chooser, &EffectChooser::EffectChosen, this, &MainWindow::chooseEffect);
    connect(&chooser, &EffectChooser::RedrawRequested, this, [this] { preview_->ShowFrame(); });
    connect(&chooser, &EffectChooser::Closed, this,
            [this] { effectBox_->ChooserButton()->setEnabled(true); });
}

void MainWindow::effectChooserButtonClick() {
    // This test comes before the button is disabled, because only the chooser's Closed signal
    // enables it again. While the chooser is out, the disabled button keeps a second click from
    // calling SlideOut again.
    if (!chooser_) return;
    effectBox_->ChooserButton()->setEnabled(false);
    chooser_->SlideOut();
}

void MainWindow::chooseEffect(int tag) {
    effectBox_->ShowEffect(tag);
}
