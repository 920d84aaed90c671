/*
 * Paints an image or a placeholder text over the whole widget and turns mouse buttons into
 * signals; the setters schedule the repaint.
 */
#include "controls/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

void TPictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TPictureBox::setEmptyText(const QString& text) {
    emptyText_ = text;
    update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(rect(), picture_);
    } else if (!emptyText_.isEmpty()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    }
}

void TPictureBox::mousePressEvent(QMouseEvent* event) {
    // QWidget's own handler isn't called, so the press stays accepted and doesn't travel on to the
    // parent.
    emit mouseDown(event->button(), event->position().toPoint());
}

void TPictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button(), event->position().toPoint());
}
