/*
 * Holds the JPEG quality in a slider and mirrors its value in a caption. Whether the user drags or
 * SetQuality is called, a changed value travels through valueChanged to ShowQuality, which
 * rewrites the text. The scale's parts are placed from left to right, each starting from the right
 * edge of the one before, so their creation order matters.
 */
#include "ui/output_window/jpeg_options_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include "ui/output_window/panel_layout.h"

using namespace output_layout;

JpegOptionsPanel::JpegOptionsPanel(QWidget* window) : QObject(window) {
    group_ = group(window, kGroupHeight);
    // The 80 here must match the slider's starting value below: the signal is connected last, so
    // nothing corrects the caption during construction.
    qualityCaption_ = label(group_, QStringLiteral("Quality : 80"), kColumn1, kRow1 + 2);
    // Low 1 [track bar] 100 High
    lowCaption_ = label(group_, QStringLiteral("Low"), kColumn1, 0);
    minCaption_ =
        label(group_, QStringLiteral("1"), lowCaption_->geometry().right() + 1 + kCaptionGap, 0);
    qualitySlider_ = new QSlider(Qt::Horizontal, group_);
    qualitySlider_->setRange(1, 100);
    qualitySlider_->setValue(80);
    qualitySlider_->setPageStep(10);
    const int sliderLeft = minCaption_->geometry().right() + 1 + kCaptionGap;
    qualitySlider_->setGeometry(sliderLeft, kRow2, 200, 18);
    maxCaption_ = label(group_, QStringLiteral("100"),
                        qualitySlider_->geometry().right() + 1 + kCaptionGap, 0);
    highCaption_ =
        label(group_, QStringLiteral("High"), maxCaption_->geometry().right() + 1 + kCaptionGap, 0);
    // Centres each label on the 18-pixel slider: one 14 pixels high is moved to 2 below kRow2.
    for (QLabel* scale : {lowCaption_, minCaption_, maxCaption_, highCaption_})
        scale->move(scale->x(), kRow2 + (18 - scale->height()) / 2);

    connect(qualitySlider_, &QSlider::valueChanged, this, &JpegOptionsPanel::ShowQuality);
}

int JpegOptionsPanel::Quality() const {
    return qualitySlider_->value();
}

// The slider clamps to 1 to 100, so 0 becomes 1. An unchanged value sends no signal.
void JpegOptionsPanel::SetQuality(int quality) {
    qualitySlider_->setValue(quality);
}

void JpegOptionsPanel::ShowQuality() {
    qualityCaption_->setText(QStringLiteral("Quality : ") +
                             QString::number(qualitySlider_->value()));
    // A label does not grow with its text by itself, and "Quality : 100" is wider than the initial
    // text.
    qualityCaption_->adjustSize();
}

QString JpegOptionsPanel::QualityCaption() const {
    return qualityCaption_->text();
}
