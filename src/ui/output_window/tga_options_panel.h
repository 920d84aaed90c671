#pragma once

#include <QObject>

#include "engine/job/output_settings.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

// The TGA's settings group: monochrome, 256 or true colour, and run-length compression.
class TgaOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit TgaOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    StillDepth Depth() const;
    bool Rle() const;

private:
    QGroupBox* group_;
    QRadioButton* monoOption_;
    QRadioButton* colours256Option_;
    QRadioButton* trueColourOption_;
    QCheckBox* rleBox_; // "Compression"
};
