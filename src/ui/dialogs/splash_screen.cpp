/*
 * Drives the splash window as a small state machine: Level, FadingOut and whichever timer is
 * running say where it stands. showEvent resets that state, the timer handlers pass control to
 * each other, and clickStep makes the same changes ahead of time.
 */
#include "ui/dialogs/splash_screen.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/window_frame.h"
#include "skin/skin.h"

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(skin::Splash()) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setFixedSize(picture_.size());
    // The window is fully transparent before its first show, so it does not flash up ahead of the
    // fade.
    setOpacityByte(0);
    fadeTimer.setInterval(30);
    holdTimer.setInterval(2000);
    connect(&fadeTimer, &QTimer::timeout, this, &SplashScreen::fadeTimerTick);
    connect(&holdTimer, &QTimer::timeout, this, &SplashScreen::holdTimerTimeout);
}

void SplashScreen::FormShow() {
    fadeTimer.start();
    Level = 0;
    FadingOut = false;
}

void SplashScreen::fadeTimerTick() {
    if (Level > 255) {
        Level = 255;
        fadeTimer.stop();
        holdTimer.start();
    }
    setOpacityByte(Level & 0xFF);
    Level += FadingOut ? -10 : 15;
    // Falling from 255 by 10, the last opacity set is 5; Level then becomes -5 and the window
    // closes.
    if (Level < 0) close();
}

void SplashScreen::holdTimerTimeout() {
    FadingOut = true;
    holdTimer.stop();
    fadeTimer.start();
}

void SplashScreen::pictureMouseDown() {
    clickStep();
}

void SplashScreen::pictureMouseUp() {
    clickStep();
}

void SplashScreen::clickStep() {
    if (fadeTimer.isActive() && !FadingOut) {
        Level = 255;
        fadeTimer.stop();
        holdTimer.start();
        setOpacityByte(255);
    } else if (holdTimer.isActive()) {
        FadingOut = true;
        holdTimer.stop();
        fadeTimer.start();
    }
}

void SplashScreen::setOpacityByte(int value) {
    opacityByte_ = value;
    // The divisor must be floating point: in integers, each value under 255 would give 0.
    platform::SetOpacity(this, value / 255.0);
}

void SplashScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void SplashScreen::mousePressEvent(QMouseEvent*) {
    pictureMouseDown();
}

void SplashScreen::mouseReleaseEvent(QMouseEvent*) {
    pictureMouseUp();
}

void SplashScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
}
