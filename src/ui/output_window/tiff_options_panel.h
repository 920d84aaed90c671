#pragma once

#include <QObject>

#include "engine/job/output_settings.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

// The TIFF's settings group: the compression list and monochrome, 256 or true colour.
class TiffOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit TiffOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    StillDepth Depth() const;
    // The compression list's row, in TiffCompression's order.
    int CompressionIndex() const;

private:
    QGroupBox* group_;
    QLabel* compressionCaption_;
    QComboBox* compressionList_;
    QRadioButton* monoOption_;
    QRadioButton* colours256Option_;
    QRadioButton* trueColourOption_;
};
