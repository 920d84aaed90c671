/*
 * Builds the playback controls, connects them, and turns their state into the speed factor and
 * frame order that the preview reads. No copy of that state is kept here: Speed() and Order() read
 * the widgets afresh on each call. buildPlaybackControls must run before the other methods, which
 * use the widget pointers unchecked.
 */
#include <QComboBox>
#include <QToolButton>
#include <algorithm>

#include "engine/job/frame_order.h"
#include "skin/skin.h"
#include "ui/output_window/output_window.h"

// The speed list and the Reverse and Boomerang buttons, at the left of the row between the
// preview and the strip; the caption's controls share the row.

void OutputWindow::buildPlaybackControls() {
    speedList = new QComboBox(this);
    for (const char* item : kSpeedItems) speedList->addItem(QString::fromLatin1(item));
    speedList->setCurrentIndex(kNormalSpeed);
    speedList->setGeometry(14, 150, 62, 21);
    speedList->setToolTip(QStringLiteral(
        "Play at: how fast the animation plays. The delay is divided by it; below 2 hundredths "
        "of a second fewer pictures are kept instead"));

    // Framed like the lists beside them, and filled with the accent while on.
    const skin::Palette& colours = skin::Colors();
    const QString look =
        QStringLiteral("QToolButton { border: 1px solid %1; background: #f0f2f5; }"
                       "QToolButton:checked { background: %2; border-color: %2; color: white; }")
            .arg(colours.fieldBorder.name(), colours.accent.name());
    auto toggle = [this, look](const QString& caption, const QString& hint, int x, int width) {
        auto* button = new QToolButton(this);
        button->setStyleSheet(look);
        button->setText(caption);
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setGeometry(x, 150, width, 21);
        return button;
    };
    reverseButton =
        toggle(QStringLiteral("\u25C0"),
               QStringLiteral("Reverse: play the frames from the last to the first"), 80, 24);
    boomerangButton = toggle(
        QStringLiteral("\u21C4"),
        QStringLiteral("Boomerang: play the frames forward, then back to the start"), 106, 24);
}

void OutputWindow::connectPlaybackControls() {
    // The signals activated and clicked are sent for the user's actions, not for setCurrentIndex
    // or setChecked, so setting a control from code does not restart the preview.
    connect(speedList, &QComboBox::activated, this, &OutputWindow::speedListSelect);
    connect(reverseButton, &QToolButton::clicked, this, &OutputWindow::reverseButtonClick);
    connect(boomerangButton, &QToolButton::clicked, this, &OutputWindow::boomerangButtonClick);
}

double OutputWindow::Speed() const {
    // A list with nothing selected gives index -1, which the clamp turns into the first speed
    // instead of a read before the array.
    return kSpeedValues[std::clamp(speedList->currentIndex(), 0, kSpeedCount - 1)];
}

FrameOrder OutputWindow::Order() const {
    // Reverse would win if both buttons were checked; the click handlers below keep a click from
    // leading to that.
    if (reverseButton->isChecked()) return FrameOrder::Reverse;
    if (boomerangButton->isChecked()) return FrameOrder::Boomerang;
    return FrameOrder::Forward;
}

void OutputWindow::restartPreview() {
    // This sets the interval without starting the timer, so a stopped preview stays stopped.
    setTimerFromDelay();
    Preview.Rewind();
}

void OutputWindow::speedListSelect() {
    restartPreview();
}

void OutputWindow::reverseButtonClick() {
    // Turning one button on turns the other off, but both may be off, which Order() reads as
    // Forward.
    if (reverseButton->isChecked()) boomerangButton->setChecked(false);
    restartPreview();
}

void OutputWindow::boomerangButtonClick() {
    if (boomerangButton->isChecked()) reverseButton->setChecked(false);
    restartPreview();
}
