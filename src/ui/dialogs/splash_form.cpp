/*
 * Runs a splash window on two timers. Showing it starts Timer1, whose ticks raise Level and with
 * it the window's opacity. Timer2 times the hold, and its timeout sets FadingOut and restarts
 * Timer1, which lowers Level until the window closes. A mouse press or release can move the
 * sequence on early.
 */
#include "ui/dialogs/splash_form.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/window_frame.h"
#include "skin/skin.h"

Tlogo_flash::Tlogo_flash(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(skin::Splash()) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setFixedSize(picture_.size());
    setOpacityByte(0);
    Timer1.setInterval(30);
    Timer2.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &Tlogo_flash::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &Tlogo_flash::Timer2Timer);
}

void Tlogo_flash::FormShow() {
    Timer1.start();
    Level = 0;
    FadingOut = false;
}

// Level rises 0, 15, 30 and reaches 255 on the eighteenth tick; the next tick finds 270, cuts it
// to 255 and hands over to Timer2.
void Tlogo_flash::Timer1Timer() {
    if (Level > 255) {
        Level = 255;
        Timer1.stop();
        Timer2.start();
    }
    setOpacityByte(Level & 0xFF);
    Level += FadingOut ? -10 : 15;
    if (Level < 0) close();
}

void Tlogo_flash::Timer2Timer() {
    FadingOut = true;
    Timer2.stop();
    Timer1.start();
}

void Tlogo_flash::Image1MouseDown() {
    clickStep();
}

void Tlogo_flash::Image1MouseUp() {
    clickStep();
}

// A press during the fade-in starts the hold at full opacity, and its release ends that hold.
void Tlogo_flash::clickStep() {
    if (Timer1.isActive() && !FadingOut) {
        Level = 255;
        Timer1.stop();
        Timer2.start();
        setOpacityByte(255);
    } else if (Timer2.isActive()) {
        FadingOut = true;
        Timer2.stop();
        Timer1.start();
    }
}

void Tlogo_flash::setOpacityByte(int value) {
    opacityByte_ = value;
    platform::SetOpacity(this, value / 255.0);
}

void Tlogo_flash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tlogo_flash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void Tlogo_flash::mousePressEvent(QMouseEvent*) {
    Image1MouseDown();
}

void Tlogo_flash::mouseReleaseEvent(QMouseEvent*) {
    Image1MouseUp();
}

void Tlogo_flash::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
}
