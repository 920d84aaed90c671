/*
 * Swallows tooltip requests while hints are off; other events pass through.
 */
#include "controls/hint_label.h"

#include <QEvent>

bool HintLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !showHint_) {
        event->ignore();
        return true;
    }
    return QLabel::event(event);
}
