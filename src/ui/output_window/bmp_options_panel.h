#pragma once

#include <QObject>

#include "engine/job/output_settings.h"

class QGroupBox;
class QRadioButton;
class QWidget;

// The BMP's settings group: its colour depth, black and white with or without dithering, 16,
// 256 or true colour.
class BmpOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit BmpOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    StillDepth Depth() const;

private:
    QGroupBox* group_;
    QRadioButton* monoOption_;
    QRadioButton* monoDitherOption_;
    QRadioButton* colours16Option_;
    QRadioButton* colours256Option_;
    QRadioButton* trueColourOption_;
};
