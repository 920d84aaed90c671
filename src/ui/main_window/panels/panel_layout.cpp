/*
 * Small makers that create a control as a child of the given parent, set it up and return it, so
 * the parent owns the result.
 */
#include "ui/main_window/panels/panel_layout.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

namespace panel_layout {

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold) {
    return control_makers::placeLabel(new QLabel(text, parent), QPoint(left, top), bold);
}

QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    return control_makers::placeBefore(label(parent, text, 0, 0), control, kCaptionGap);
}

// The range comes before the value because setValue clamps to the current range: under QSpinBox's
// default maximum of 99, a start value of 200 would become 99.
QSpinBox* spinEdit(QWidget* parent, QRect geometry, int minimum, int maximum, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setGeometry(geometry);
    return spin;
}

QToolButton* flatButton(QWidget* parent, const QString& text, const QString& hint, QRect at) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setGeometry(at);
    return button;
}

} // namespace panel_layout
