/*
 * Holds an image for stretched painting and turns mouse events into signals; a new image schedules
 * a repaint, and a null one paints nothing.
 */
#include "converter/shell/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

void TPictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}

void TPictureBox::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button());
}

void TPictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button());
}
