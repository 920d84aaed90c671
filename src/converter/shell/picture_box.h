#pragma once

#include <QImage>
#include <QWidget>

// A picture control: shows its image stretched over its rectangle and reports presses, the
// way the skinned windows' background pictures and the markers need it.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr) : QWidget(parent) {}

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
