#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QWidget;

// The animated GIF's settings group: quality list, dither box, smaller-file list and the size
// limit.
class GifOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit GifOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    // The quality list's row, as "Setup.ini" and the settings reader index it.
    int QualityIndex() const;
    void SetQualityIndex(int index);
    bool Dither() const;
    // The smaller-file list's row, "SmallerFile" in "Setup.ini".
    int SmallerFileIndex() const;
    void SetSmallerFileIndex(int index);
    // "At most … MB": the animation's size limit, 0 for none.
    double MaxSizeMegabytes() const;
    void SetMaxSizeMegabytes(double megabytes);

    // For tests and the tab order: the quality list and the dither box themselves.
    QComboBox* QualityList() const { return qualityList_; }
    QCheckBox* DitherBox() const { return ditherBox_; }

signals:
    // The user picked a quality (also when it is the one shown).
    void QualityChosen();

private:
    QGroupBox* group_;
    QComboBox* qualityList_;
    QLabel* qualityCaption_;
    QCheckBox* ditherBox_;
    QComboBox* smallerFileList_; // the optimizer's tolerance
    QLabel* smallerFileCaption_;
    QDoubleSpinBox* maxSizeEdit_;
    QLabel* maxSizeCaption_;
};
