/*
 * Places small muted captions with a value label under each straight on the window, then lets
 * callers fill the values by enumerator. The constructor files every label in values_ under its
 * VideoInfo number, and Show, Clear and Value reach the labels only through that array. The window
 * is the labels' Qt parent and deletes them.
 */
#include "ui/main_window/panels/information_panel.h"

#include <QLabel>

#include "controls/value_label.h"
#include "ui/main_window/panels/panel_layout.h"

InformationPanel::InformationPanel(QWidget& window) {
    using panel_layout::kColumnLeft;
    using panel_layout::kColumnRight;
    // Three columns of a caption over its value: two times side by side do not fit beside their
    // captions in the column's width.
    const struct {
        VideoInfo value;
        const char* caption;
        int column, row;
    } infos[] = {
        {VideoInfo::Duration, "Duration:", 0, 0},
        {VideoInfo::TotalFrames, "Total frames:", 1, 0},
        {VideoInfo::FrameRate, "Frame Rate:", 2, 0},
        {VideoInfo::Size, "Size:", 0, 1},
        {VideoInfo::Aspect, "Aspect:", 1, 1},
        {VideoInfo::WorkArea, "Work Area:", 2, 1},
    };
    // Integer division: 256 / 3 gives 85, so the columns start at 514, 599 and 684 and one pixel
    // is left over.
    constexpr int kCellWidth = (kColumnRight - kColumnLeft) / 3;
    for (const auto& info : infos) {
        const int left = kColumnLeft + info.column * kCellWidth;
        const int top = 70 + info.row * 31;
        QLabel* caption = new QLabel(QString::fromLatin1(info.caption), &window);
        caption->setGeometry(left, top, kCellWidth - 4, 13);
        QFont small = caption->font();
        small.setPixelSize(10);
        caption->setFont(small);
        QPalette muted = caption->palette();
        muted.setColor(QPalette::WindowText, QColor(108, 116, 128));
        caption->setPalette(muted);
        // A reference to the slot, so the assignment below fills the array. An enumerator without
        // a table row would leave its pointer unset, and Clear goes through them all.
        QLabel*& value = values_[static_cast<int>(info.value)];
        value = new TValueLabel(&window);
        value->setGeometry(left, top + 13, kCellWidth - 4, 16);
    }
}

void InformationPanel::Show(VideoInfo which, const QString& text) {
    Value(which)->setText(text);
}

void InformationPanel::Clear() {
    for (QLabel* value : values_) value->clear();
}

QLabel* InformationPanel::Value(VideoInfo which) const {
    return values_[static_cast<int>(which)];
}
