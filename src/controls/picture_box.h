#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A picture control: shows its image stretched over its rectangle and reports presses, the
// way the skinned windows' background pictures and the markers need it. Without a picture it
// shows its empty text, if any, centred.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr) : QWidget(parent) {}

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void clearPicture() { setPicture(QImage()); }

    const QString& emptyText() const { return emptyText_; }
    void setEmptyText(const QString& text);

signals:
    void mouseDown(Qt::MouseButton button, QPoint position);
    void mouseUp(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QString emptyText_;
};
