#include "ui/main_window/output_size_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ui/main_window/video_controls.h"

TOutputSizeControls::TOutputSizeControls(TVideoControls& controls) : c_(controls) {
    for (QSpinBox* field : {c_.pic_width, c_.pic_height}) field->installEventFilter(this);
    Size.Width = c_.pic_width->value();
    Size.Height = c_.pic_height->value();
    Size.Checked = c_.constrainProportions->isChecked();
}

void TOutputSizeControls::readFields() {
    Size.Width = c_.pic_width->value();
    Size.Height = c_.pic_height->value();
}

// The program's own writes raise no change: only what the user types moves the other field.
void TOutputSizeControls::writeFields() {
    const QSignalBlocker width(c_.pic_width);
    const QSignalBlocker height(c_.pic_height);
    c_.pic_width->setValue(Size.Width);
    c_.pic_height->setValue(Size.Height);
}

void TOutputSizeControls::showCaption(const std::optional<std::string>& caption) {
    if (caption) c_.constrainProportions->setText(QString::fromStdString(*caption));
}

void TOutputSizeControls::OpenVideo(int sourceWidth, int sourceHeight) {
    c_.sizeModeList->setCurrentIndex(0);
    Size.Checked = c_.constrainProportions->isChecked();
    const std::optional<std::string> caption = Size.OpenVideo(sourceWidth, sourceHeight);
    writeFields();
    showCaption(caption);
}

void TOutputSizeControls::sizeModeListChange(int sourceWidth, int sourceHeight) {
    Size.Checked = c_.constrainProportions->isChecked();
    const std::optional<std::string> caption = Size.ChooseSizeMode(sourceWidth, sourceHeight);
    writeFields();
    if (c_.sizeModeList->currentIndex() == 1) c_.pic_width->setFocus();
    showCaption(caption);
}

void TOutputSizeControls::constrainProportionsClick() {
    readFields();
    showCaption(Size.ConstrainClick(c_.constrainProportions->isChecked()));
}

void TOutputSizeControls::pic_widthChange() {
    readFields();
    if (Size.UserChangedWidth(c_.pic_width->value())) writeFields();
}

void TOutputSizeControls::pic_heightChange() {
    readFields();
    if (Size.UserChangedHeight(c_.pic_height->value())) writeFields();
}

bool TOutputSizeControls::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The field takes digits only; anything else typed is refused with a beep.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) QApplication::beep();
        // Showing the item by program raises no change: the fields keep their values.
        const QSignalBlocker blocker(c_.sizeModeList);
        c_.sizeModeList->setCurrentIndex(1);
    }
    return false;
}
