/*
 * Holds the playback choices, speed and frame order, in three controls and reports user changes
 * through the single signal Changed. The controls themselves are the only state: Speed and Order
 * read them afresh on each call. The two click handlers keep Reverse and Boomerang from being on
 * together, and Order relies on that when it tests one before the other.
 */
#include "ui/output_window/speed_order_panel.h"

#include <QComboBox>
#include <QToolButton>
#include <algorithm>

#include "skin/skin.h"

SpeedOrderPanel::SpeedOrderPanel(QWidget* window) : QObject(window) {
    speedList_ = new QComboBox(window);
    for (const char* item : kSpeedItems) speedList_->addItem(QString::fromLatin1(item));
    speedList_->setCurrentIndex(kNormalSpeed);
    speedList_->setGeometry(14, 150, 62, 21);
    speedList_->setToolTip(QStringLiteral(
        "Play at: how fast the animation plays. The delay is divided by it; below 2 hundredths "
        "of a second fewer pictures are kept instead"));

    // Framed like the lists beside them, and filled with the accent while on.
    const skin::Palette& colours = skin::Colors();
    const QString look =
        QStringLiteral("QToolButton { border: 1px solid %1; background: #f0f2f5; }"
                       "QToolButton:checked { background: %2; border-color: %2; color: white; }")
            .arg(colours.fieldBorder.name(), colours.accent.name());
    auto toggle = [window, look](const QString& caption, const QString& hint, int x, int width) {
        auto* button = new QToolButton(window);
        button->setStyleSheet(look);
        button->setText(caption);
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setGeometry(x, 150, width, 21);
        return button;
    };
    reverseButton_ =
        toggle(QStringLiteral("\u25C0"),
               QStringLiteral("Reverse: play the frames from the last to the first"), 80, 24);
    boomerangButton_ = toggle(
        QStringLiteral("\u21C4"),
        QStringLiteral("Boomerang: play the frames forward, then back to the start"), 106, 24);

    // activated and clicked come from user action, not from setCurrentIndex or setChecked, so
    // switching the other button off in a handler sends no second Changed.
    connect(speedList_, &QComboBox::activated, this, &SpeedOrderPanel::Changed);
    connect(reverseButton_, &QToolButton::clicked, this, &SpeedOrderPanel::reverseClicked);
    connect(boomerangButton_, &QToolButton::clicked, this, &SpeedOrderPanel::boomerangClicked);
}

double SpeedOrderPanel::Speed() const {
    // An empty choice has index -1, which the clamp turns into row 0, so the array is never read
    // outside its range.
    return kSpeedValues[std::clamp(speedList_->currentIndex(), 0, kSpeedCount - 1)];
}

FrameOrder SpeedOrderPanel::Order() const {
    if (reverseButton_->isChecked()) return FrameOrder::Reverse;
    if (boomerangButton_->isChecked()) return FrameOrder::Boomerang;
    return FrameOrder::Forward;
}

void SpeedOrderPanel::ChooseSpeed(int index) {
    // setCurrentIndex does not raise activated, so Changed is emitted by hand, even when the row
    // was already chosen.
    speedList_->setCurrentIndex(index);
    emit Changed();
}

QString SpeedOrderPanel::SpeedText() const {
    return speedList_->currentText();
}

void SpeedOrderPanel::reverseClicked() {
    // The button has already toggled when clicked arrives. Turning it on releases the other;
    // turning it off leaves both off, which Order reads as Forward.
    if (reverseButton_->isChecked()) boomerangButton_->setChecked(false);
    emit Changed();
}

void SpeedOrderPanel::boomerangClicked() {
    if (boomerangButton_->isChecked()) reverseButton_->setChecked(false);
    emit Changed();
}
