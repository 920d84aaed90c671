/*
 * Paints a label's text shortened to fit, and answers tooltip requests with the full value when it
 * was cut.
 */
#include "controls/value_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
const QString kEmpty = QStringLiteral("\u2014");
}

bool TValueLabel::elided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void TValueLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // The alignment flags are joined with the single-line flag, so a line break in the value
    // doesn't start a second row.
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    if (text().isEmpty()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(area, flags, kEmpty);
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

bool TValueLabel::event(QEvent* event) {
    // A tooltip set by the caller takes precedence and goes to QLabel. Otherwise a value that fits
    // hides any tooltip still open.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (elided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
