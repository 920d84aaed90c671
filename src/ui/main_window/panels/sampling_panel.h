#pragma once

#include <QString>

class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// Sampling and mode: the images-per-second box with the frame estimate under it, "General" or
// "TV Wall", and the TV Wall's rows, columns and spacing.
class SamplingPanel {
public:
    explicit SamplingPanel(QWidget& window);

    double ImagesPerSecond() const;
    void SetImagesPerSecond(double imagesPerSecond);
    void ShowEstimate(const QString& text);

    bool TVWall() const;
    void ChooseTVWall();
    int Rows() const;
    int Columns() const;
    int Spacing() const;

    // For wiring and tests.
    QDoubleSpinBox* ImagesPerSecondBox() const { return imagesPerSecond_; }
    QLabel* EstimateLabel() const { return estimate_; }
    QRadioButton* GeneralButton() const { return general_; }
    QRadioButton* TVWallButton() const { return tvWall_; }
    QSpinBox* RowsBox() const { return rows_; }
    QSpinBox* ColumnsBox() const { return columns_; }
    QSpinBox* SpacingBox() const { return spacing_; }

private:
    QDoubleSpinBox* imagesPerSecond_;
    QLabel* estimate_;
    QRadioButton* general_;
    QRadioButton* tvWall_;
    QSpinBox* rows_;
    QSpinBox* columns_;
    QSpinBox* spacing_;
};
