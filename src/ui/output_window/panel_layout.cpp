/*
 * Makes the labels, buttons and group boxes of the panels and places them at fixed positions,
 * without Qt layouts. Each control takes the window's font before it is measured, since a size
 * worked out for another font could cut off its text.
 */
#include "ui/output_window/panel_layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace output_layout {

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold) {
    return control_makers::placeLabel(withWindowFont(new QLabel(text, parent)), QPoint(left, top),
                                      bold);
}

QRadioButton* radio(QWidget* parent, const QString& text, QPoint at, bool checked) {
    auto* button = withWindowFont(new QRadioButton(text, parent));
    button->adjustSize();
    button->move(at);
    button->setChecked(checked);
    return button;
}

QCheckBox* check(QWidget* parent, const QString& text, QPoint at, bool checked) {
    auto* box = withWindowFont(new QCheckBox(text, parent));
    box->adjustSize();
    box->move(at);
    box->setChecked(checked);
    return box;
}

// Gives all the lines one common font, narrowed first and then shrunk until the widest fits. The
// list must not be empty, because its first label supplies the starting font.
void fitToWidth(const std::initializer_list<QLabel*>& lines, int width) {
    QFont font = (*lines.begin())->font();
    font.setStretch(QFont::SemiCondensed);
    // From 11 pixels this tries 11, 10 and 9. If even 9 is too wide, 9 is kept and the lines run
    // over the width.
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (QLabel* line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line->text()));
        if (widest <= width) break;
    }
    for (QLabel* line : lines) {
        line->setFont(font);
        line->adjustSize();
    }
}

QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    // The label starts at 0, 0 just to be measured; placeBefore then moves it to the control.
    return control_makers::placeBefore(label(parent, text, 0, 0), control, kCaptionGap);
}

QGroupBox* group(QWidget* parent, int height) {
    auto* box = new QGroupBox(QStringLiteral("Setup"), parent);
    box->setGeometry(kGroupLeft, kGroupTop, kGroupWidth, height);
    box->hide();
    return box;
}

} // namespace output_layout
