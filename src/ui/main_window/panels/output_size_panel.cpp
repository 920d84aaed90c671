/*
 * Builds the controls that choose the output size and the resize filter, and gives typed access to
 * them. The controls themselves hold the state: every getter reads its widget at the time of the
 * call. ShowMode and ShowSize block the widgets' signals while they write, so that code listening
 * for the user's changes does not react to the program's own.
 */
#include "ui/main_window/panels/output_size_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "ui/main_window/main_window_choices.h"
#include "ui/main_window/panels/panel_layout.h"

using namespace panel_layout;

OutputSizePanel::OutputSizePanel(QWidget& window) {
    QWidget* const parent = &window;
    modeList_ = new QComboBox(parent);
    modeList_->addItems({QStringLiteral("Original Size"), QStringLiteral("User-defined")});
    modeList_->setGeometry(kControlLeft, 158, kColumnRight - kControlLeft, 20);
    // captionBefore places the caption while its font is still normal. Bold text is wider, so the
    // label is sized again, then moved to the column's left edge with the row's y kept.
    QLabel* sizeCaption = captionBefore(parent, QStringLiteral("Output Size:"), modeList_);
    QFont bold = sizeCaption->font();
    bold.setBold(true);
    sizeCaption->setFont(bold);
    sizeCaption->adjustSize();
    sizeCaption->move(kColumnLeft, sizeCaption->y());

    width_ = spinEdit(parent, QRect(kControlLeft, 190, 60, 20), 0, 10000, 0);
    QLabel* widthCaption = captionBefore(parent, QStringLiteral("Width:"), width_);
    widthCaption->move(kColumnLeft, widthCaption->y());
    height_ = spinEdit(parent, QRect(kColumnRight - 60, 190, 60, 20), 0, 10000, 0);
    captionBefore(parent, QStringLiteral("Height:"), height_);

    // Wide enough for the caption with its ratio, "  Constrain Proportion  1.78 : 1".
    constrain_ = new QCheckBox(QStringLiteral("Constrain Proportion"), parent);
    constrain_->setChecked(true);
    constrain_->setGeometry(kColumnLeft, 223, kColumnRight - kColumnLeft, 18);

    filterList_ = new QComboBox(parent);
    for (const char* item : kFilterItems) filterList_->addItem(QString::fromLatin1(item));
    filterList_->setCurrentIndex(kDefaultFilterIndex);
    filterList_->setGeometry(kColumnRight - 105, 252, 105, 20);
    QLabel* filterCaption = new QLabel(QStringLiteral("Interpolation Option for resize:"), parent);
    filterCaption->setWordWrap(true);
    // The list starts at 770 - 105 = 665, which leaves 665 - 6 - 514 = 145 pixels; the caption
    // wraps to fit them.
    filterCaption->setGeometry(kColumnLeft, 248, filterList_->x() - kCaptionGap - kColumnLeft, 28);
}

// Index 1 is "User-defined" by the order of addItems in the constructor; any other index, also -1
// for no selection, counts as Original.
SizeMode OutputSizePanel::Mode() const {
    return modeList_->currentIndex() == 1 ? SizeMode::UserDefined : SizeMode::Original;
}

void OutputSizePanel::ShowMode(SizeMode mode) {
    const QSignalBlocker blocker(modeList_);
    modeList_->setCurrentIndex(mode == SizeMode::UserDefined ? 1 : 0);
}

int OutputSizePanel::Width() const {
    return width_->value();
}

int OutputSizePanel::Height() const {
    return height_->value();
}

// Both fields are blocked before either is written, so no listener sees a new width with an old
// height. The spin boxes clamp to their range: 12000 is stored as 10000.
void OutputSizePanel::ShowSize(int width, int height) {
    const QSignalBlocker widthBlocker(width_);
    const QSignalBlocker heightBlocker(height_);
    width_->setValue(width);
    height_->setValue(height);
}

void OutputSizePanel::FocusWidth() {
    width_->setFocus();
}

// Qt does not take ownership of an event filter; the object stays the caller's.
void OutputSizePanel::WatchSizeFields(QObject* filter) {
    for (QSpinBox* field : {width_, height_}) field->installEventFilter(filter);
}

bool OutputSizePanel::Constrained() const {
    return constrain_->isChecked();
}

void OutputSizePanel::SetConstrainCaption(const QString& caption) {
    constrain_->setText(caption);
}

int OutputSizePanel::FilterIndex() const {
    return filterList_->currentIndex();
}
