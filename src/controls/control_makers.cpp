/*
 * Creates picture buttons and positions labels, handing each widget back to the caller.
 */
#include "controls/control_makers.h"

#include <QLabel>

#include "controls/zup_button.h"

namespace control_makers {

TZUPButton* imageButton(QWidget* parent, const QImage& strip, QPoint at, bool ani,
                        const QString& hint) {
    auto* button = new TZUPButton(parent);
    button->setPicture(strip);
    // Must follow setPicture, which turns the fade on for any picture that isn't empty and would
    // undo a false here.
    button->setAni(ani);
    button->move(at);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

QLabel* placeLabel(QLabel* label, QPoint at, bool bold) {
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->adjustSize();
    label->move(at);
    return label;
}

// The caption's width and height are used as they are, so it must have its final size already.
QLabel* placeBefore(QLabel* caption, const QWidget* control, int gap) {
    const QRect at = control->geometry();
    caption->move(at.left() - gap - caption->width(),
                  at.top() + (at.height() - caption->height()) / 2);
    return caption;
}

} // namespace control_makers
