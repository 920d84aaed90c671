#pragma once

#include <QImage>
#include <QWidget>

#include "controls/picture.h"

// A picture shown at the top-left of a rectangle, with a canvas to draw into, that reports
// the mouse entering and leaving it.
class TZUPImage : public QWidget {
    Q_OBJECT

public:
    explicit TZUPImage(QWidget* parent = nullptr);

    const TPicture& Picture() const { return picture_; }
    void setPicture(const TPicture& picture);
    // The picture's bitmap to draw into (call update() afterwards). An empty picture first
    // becomes a bitmap of the control's size; any other graphic throws EInvalidOperation.
    QImage& Canvas();

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
    bool pressedInside_ = false;
};
