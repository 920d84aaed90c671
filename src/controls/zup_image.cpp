/*
 * Paints a picture unscaled from the widget's top-left corner and turns Qt's mouse events into
 * signals. Press and release share one flag, so a click counts only if the left button went down
 * and came up on the widget.
 */
#include "controls/zup_image.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

TZUPImage::TZUPImage(QWidget* parent) : QWidget(parent) {}

void TZUPImage::setPicture(const TPicture& picture) {
    picture_ = picture;
    update();
}

QImage& TZUPImage::Canvas() {
    return picture_.bitmapCanvas(size());
}

void TZUPImage::paintEvent(QPaintEvent*) {
    const QImage image = picture_.toImage();
    if (!image.isNull()) QPainter(this).drawImage(0, 0, image);
}

void TZUPImage::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit OnMouseEnter();
}

void TZUPImage::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit OnMouseLeave();
}

void TZUPImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedInside_ = true;
    const QPoint pos = event->position().toPoint();
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TZUPImage::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Qt keeps sending events to the widget that took the press, so a release can arrive from
    // outside it; the rectangle test rejects that as a click.
    const bool click = event->button() == Qt::LeftButton && pressedInside_ && rect().contains(pos);
    if (event->button() == Qt::LeftButton) pressedInside_ = false;
    // A slot on OnClick may delete this widget, so the guard is tested before the second signal.
    QPointer<TZUPImage> alive(this);
    if (click) emit OnClick();
    if (alive) emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}
