#include "ui/main_window/output_size_controls.h"

#include <QApplication>
#include <QKeyEvent>

#include "ui/main_window/panels/output_size_panel.h"

TOutputSizeControls::TOutputSizeControls(OutputSizePanel& panel) : panel_(panel) {
    panel_.WatchSizeFields(this);
    Size.Width = panel_.Width();
    Size.Height = panel_.Height();
    Size.Checked = panel_.Constrained();
}

void TOutputSizeControls::readFields() {
    Size.Width = panel_.Width();
    Size.Height = panel_.Height();
}

// The program's own writes raise no change: only what the user types moves the other field.
void TOutputSizeControls::writeFields() {
    panel_.ShowSize(Size.Width, Size.Height);
}

void TOutputSizeControls::showCaption(const std::optional<std::string>& caption) {
    if (caption) panel_.SetConstrainCaption(QString::fromStdString(*caption));
}

void TOutputSizeControls::OpenVideo(int sourceWidth, int sourceHeight) {
    panel_.ShowMode(SizeMode::Original);
    Size.Checked = panel_.Constrained();
    const std::optional<std::string> caption = Size.OpenVideo(sourceWidth, sourceHeight);
    writeFields();
    showCaption(caption);
}

void TOutputSizeControls::SizeModeChange(int sourceWidth, int sourceHeight) {
    Size.Checked = panel_.Constrained();
    const std::optional<std::string> caption = Size.ChooseSizeMode(sourceWidth, sourceHeight);
    writeFields();
    if (panel_.Mode() == SizeMode::UserDefined) panel_.FocusWidth();
    showCaption(caption);
}

void TOutputSizeControls::ConstrainClick() {
    readFields();
    showCaption(Size.ConstrainClick(panel_.Constrained()));
}

void TOutputSizeControls::WidthChange() {
    readFields();
    if (Size.UserChangedWidth(panel_.Width())) writeFields();
}

void TOutputSizeControls::HeightChange() {
    readFields();
    if (Size.UserChangedHeight(panel_.Height())) writeFields();
}

bool TOutputSizeControls::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The field takes digits only; anything else typed is refused with a beep.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) QApplication::beep();
        // Showing the item by program raises no change: the fields keep their values.
        panel_.ShowMode(SizeMode::UserDefined);
    }
    return false;
}
