#pragma once

#include <QObject>
#include <QString>

class QGroupBox;
class QLabel;
class QSlider;
class QWidget;

// The JPEG's settings group: the quality slider, from "Low" 1 to 100 "High", and its caption.
class JpegOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit JpegOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    int Quality() const;
    void SetQuality(int quality);
    // "Quality : " and the slider's value, brought up to date.
    void ShowQuality();
    QString QualityCaption() const;

private:
    QGroupBox* group_;
    QLabel* qualityCaption_;
    QLabel* lowCaption_; // "Low"
    QLabel* highCaption_;
    QLabel* minCaption_; // "1"
    QLabel* maxCaption_; // "100"
    QSlider* qualitySlider_;
};
