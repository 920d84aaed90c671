#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

// The splash: fades in, holds, fades out and closes itself; a click shortens it.
class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QTimer fadeTimer; // 30 ms fade step
    QTimer holdTimer; // 2000 ms hold
    int Level = 0;
    bool FadingOut = false;

    // Opacity last given to the window, 0 to 255.
    int opacityByte() const { return opacityByte_; }

    void FormShow();
    void fadeTimerTick();
    void holdTimerTimeout();
    // A press and the release that follows run the same step.
    void pictureMouseDown();
    void pictureMouseUp();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Only the fade ends the splash; a dialog's Escape would cut it short.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clickStep();
    void setOpacityByte(int value);

    QImage picture_;
    int opacityByte_ = 0;
};
