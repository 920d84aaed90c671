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
#include "ui/main_window/forms.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/marker_drag.h"
#include "ui/main_window/mouse_hook.h"
#include "ui/main_window/open_video.h"
#include "ui/main_window/output_size_controls.h"
#include "ui/main_window/playback.h"
#include "ui/main_window/preview.h"
#include "ui/main_window/range_controls.h"

// The wiring between the window's controls and its video features; the features hold the
// behaviour.

void TForm1::createFeatures() {
    const MessageDialogCall dialog = [this](int mode, const QString& message,
                                            const QString& fileName) {
        showMessageDialog(mode, message, fileName);
    };
    preview_ = std::make_unique<TPreview>(*this, *this);
    playback_ = std::make_unique<TPlayback>(*this, *preview_);
    range_ = std::make_unique<TRangeControls>(*this, *preview_);
    markerDrag_ = std::make_unique<TMarkerDrag>(*this, *preview_, *range_);
    outputSize_ = std::make_unique<TOutputSizeControls>(*this);
    open_ = std::make_unique<TOpenVideo>(*this, *this, *preview_, *range_, *outputSize_, dialog);
    capture_ = std::make_unique<TCaptureControls>(*this, *this, *preview_, dialog);
}

void TForm1::connectVideoHandlers() {
    connect(OPEN_BUTTON, &TZUPButton::OnClick, this, [this] { open_->OPEN_BUTTONClick(); });

    connect(PLAY_BUTTON, &TZUPButton::OnClick, this, &TForm1::PLAY_BUTTONClick);
    connect(PAUSE_BUTTON, &TZUPButton::OnClick, this, &TForm1::PAUSE_BUTTONClick);
    connect(STOP_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->STOP_BUTTONClick(); });
    connect(PREV_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->PREV_BUTTONClick(); });
    connect(NEXT_BUTTON, &TZUPButton::OnClick, this, [this] { playback_->NEXT_BUTTONClick(); });
    connect(&Timer1, &QTimer::timeout, this, [this] { playback_->Timer1Timer(); });
    connect(display, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton) playback_->displayClick();
    });
    connect(PaintBox1, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button, QPoint at) {
        if (button == Qt::LeftButton) playback_->PaintBox1MouseDown(at.x());
    });
    connect(CAP_BUTTON, &TZUPButton::OnClick, this, [this] { capture_->CAP_BUTTONClick(); });

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { range_->SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { range_->SpeedButton2Click(); });
    for (QLineEdit* edit : {SH_EDIT, SM_EDIT, SS_EDIT, EH_EDIT, EM_EDIT, ES_EDIT})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { range_->TimeEditChange(edit); });
    connect(IPS, &QDoubleSpinBox::valueChanged, this, [this] { range_->UpdateEstimate(); });
    for (QSpinBox* spin : {row_info, col_info, space_info})
        connect(spin, &QSpinBox::valueChanged, this, [this] { range_->TVWallSpinChange(); });
    MouseHook->OnMouse = [this](QObject* receiver, QMouseEvent* event) {
        return markerDrag_->OnMouse(receiver, event);
    };

    connect(ComboBox2, &QComboBox::activated, this, [this] {
        outputSize_->ComboBox2Change(preview_->State.SourceWidth, preview_->State.SourceHeight);
    });
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { outputSize_->CheckBox5Click(); });
    connect(pic_width, &QSpinBox::valueChanged, this, [this] { outputSize_->pic_widthChange(); });
    connect(pic_height, &QSpinBox::valueChanged, this, [this] { outputSize_->pic_heightChange(); });

    connect(ZUPButton1, &TZUPButton::OnClick, this, &TForm1::ZUPButton1Click);
}

JobSettings TForm1::ReadJobSettings() const {
    return range_->ReadJobSettings();
}

void TForm1::showMessageDialog(int mode, const QString& message, const QString& fileName) {
    if (sure_Form) ShowSureForm(*sure_Form, this, mode, message, fileName);
}

void TForm1::AttachEffectChooser(TForm3& chooser) {
    chooser_ = &chooser;
    chooser.MainWindow = this;
    connect(&chooser, &TForm3::EffectChosen, this, &TForm1::chooseEffect);
    connect(&chooser, &TForm3::RedrawRequested, this, [this] { preview_->ShowFrame(); });
    connect(&chooser, &TForm3::Closed, this, [this] { ZUPButton1->setEnabled(true); });
}

void TForm1::ZUPButton1Click() {
    if (!chooser_) return;
    ZUPButton1->setEnabled(false);
    chooser_->SlideOut();
}

void TForm1::chooseEffect(int tag) {
    if (tag < 0 || tag >= static_cast<int>(ImageList1.size())) return;
    Label11->setText(QString::fromLatin1(EffectNames[tag]));
    effects_Image->setPicture(ImageList1[tag]);
}
