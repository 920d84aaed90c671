/*
 * A button painted from a sheet of four equal frames side by side, which reports a click when the
 * mouse is released.
 */
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

// Until the controls library lands.
class TZUPButton : public QWidget {
    Q_OBJECT
public:
    explicit TZUPButton(QWidget* parent = nullptr) : QWidget(parent) { resize(105, 105); }
    void setPicture(const QImage& picture) {
        // A 420 x 105 sheet makes a 105 x 105 button; a null picture leaves the size alone.
        picture_ = picture;
        if (!picture.isNull()) {
            resize(picture.width() / 4, picture.height());
            ani_ = true;
        }
    }
    void setAni(bool ani) { ani_ = ani; }
    bool ani() const { return ani_; }
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int f = picture_.width() / 4;
        // Frame 0 is drawn when enabled, frame 3 when disabled.
        p.drawImage(0, 0, picture_, isEnabled() ? 0 : 3 * f, 0, f, picture_.height());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Dragging off the button before releasing cancels the click.
        if (rect().contains(e->position().toPoint())) emit clicked();
    }

private:
    QImage picture_;
    bool ani_ = false;
};
