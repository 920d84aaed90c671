/*
 * Builds the sampling rate box with its estimate line, the two mode buttons and the wall's number
 * fields, then passes values in and out. The widgets hold the values, and their ranges limit what
 * the getters can return. The setters here do not block signals, so a changed value reaches
 * listeners as if the user had entered it.
 */
#include "ui/main_window/panels/sampling_panel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "controls/value_label.h"
#include "ui/main_window/panels/panel_layout.h"

using namespace panel_layout;

SamplingPanel::SamplingPanel(QWidget& window) {
    QWidget* const parent = &window;
    imagesPerSecond_ = new QDoubleSpinBox(parent);
    imagesPerSecond_->setRange(0, 30);
    imagesPerSecond_->setSingleStep(0.5);
    imagesPerSecond_->setDecimals(1);
    imagesPerSecond_->setValue(1);
    imagesPerSecond_->setGeometry(kColumnLeft, 293, 52, 20);
    QLabel* caption = captionBefore(parent, QStringLiteral("Images per sec."), imagesPerSecond_);
    // captionBefore is used for the row's y; the caption then goes to the right of the box.
    // QRect::right() is left + width - 1, hence the + 1: 514 + 52 + 6 = 572.
    caption->move(imagesPerSecond_->geometry().right() + 1 + kCaptionGap, caption->y());
    // Its own row: "Total about:18001 frames." is wider than what is left beside the spin edit.
    estimate_ = new TValueLabel(parent);
    estimate_->setGeometry(kColumnLeft, 319, kColumnRight - kColumnLeft, 16);

    // Radio buttons with the same parent exclude each other by default, so checking one of these
    // two unchecks the other without a button group.
    general_ = new QRadioButton(QStringLiteral("General"), parent);
    general_->setChecked(true);
    general_->adjustSize();
    general_->move(kColumnLeft, 357);
    tvWall_ = new QRadioButton(QStringLiteral("TV Wall"), parent);
    tvWall_->adjustSize();
    tvWall_->move(kColumnLeft, 380);
    // Fields 54 wide start at 598, 657 and 716, which leaves gaps of 5 pixels and ends the last at
    // 770. Rows and columns start from 1, so neither can be zero; spacing may be 0.
    const struct {
        QSpinBox** spin;
        const char* caption;
        int left, minimum, value;
    } walls[] = {{&rows_, "Row:", kControlLeft, 1, 5},
                 {&columns_, "Col:", kControlLeft + 59, 1, 5},
                 {&spacing_, "Space:", kColumnRight - 54, 0, 8}};
    // The spin edits sit close together, so their captions go above them.
    for (const auto& wall : walls) {
        label(parent, QString::fromLatin1(wall.caption), wall.left, 360);
        *wall.spin =
            spinEdit(parent, QRect(wall.left, 377, 54, 20), wall.minimum, 10000, wall.value);
    }
}

double SamplingPanel::ImagesPerSecond() const {
    return imagesPerSecond_->value();
}

// The box clamps to 0-30 and rounds to one decimal, so 45 becomes 30 and ImagesPerSecond may
// return something other than what was passed.
void SamplingPanel::SetImagesPerSecond(double imagesPerSecond) {
    imagesPerSecond_->setValue(imagesPerSecond);
}

void SamplingPanel::ShowEstimate(const QString& text) {
    estimate_->setText(text);
}

bool SamplingPanel::TVWall() const {
    return tvWall_->isChecked();
}

void SamplingPanel::ChooseTVWall() {
    tvWall_->setChecked(true);
}

int SamplingPanel::Rows() const {
    return rows_->value();
}

int SamplingPanel::Columns() const {
    return columns_->value();
}

int SamplingPanel::Spacing() const {
    return spacing_->value();
}
