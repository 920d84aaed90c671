#pragma once

#include <QObject>
#include <QString>

#include "engine/job/frame_order.h"

class QComboBox;
class QToolButton;
class QWidget;

// How the animation plays: the speed list and the Reverse and Boomerang buttons, of which at
// most one is on. They sit at the left of the row between the preview and the strip.
class SpeedOrderPanel : public QObject {
    Q_OBJECT
public:
    explicit SpeedOrderPanel(QWidget* window);

    double Speed() const;
    FrameOrder Order() const;
    // Picks a row of the speed list (kSpeedItems) as the user does.
    void ChooseSpeed(int index);
    QString SpeedText() const;

    // For tests to click: the two order buttons.
    QToolButton* ReverseButton() const { return reverseButton_; }
    QToolButton* BoomerangButton() const { return boomerangButton_; }

signals:
    // The speed or the order changed: the preview starts again.
    void Changed();

private:
    void reverseClicked();
    void boomerangClicked();

    QComboBox* speedList_; // kSpeedItems
    QToolButton* reverseButton_;
    QToolButton* boomerangButton_;
};
