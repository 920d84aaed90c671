#include "ui/main_window/panels/panel_layout.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "controls/zup_button.h"

namespace panel_layout {

TZUPButton* imageButton(QWidget* parent, const QImage& strip, int left, int top, bool ani,
                        const QString& hint) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    button->setAni(ani);
    button->move(left, top);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold) {
    auto* result = new QLabel(text, parent);
    if (bold) {
        QFont font = result->font();
        font.setBold(true);
        result->setFont(font);
    }
    result->adjustSize();
    result->move(left, top);
    return result;
}

QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control) {
    QLabel* caption = label(parent, text, 0, 0);
    const QRect at = control->geometry();
    caption->move(at.left() - kCaptionGap - caption->width(),
                  at.top() + (at.height() - caption->height()) / 2);
    return caption;
}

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
