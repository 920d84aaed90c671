#pragma once

#include <QColor>
#include <QObject>

#include "engine/job/output_settings.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

// The icon's settings group: the transparent-colour box and its swatch, which a click opens in
// the colour dialog while the box is on, the size and the colour depth.
class IconOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit IconOptionsPanel(QWidget* window);

    QGroupBox* Group() const { return group_; }
    int Size() const; // 16, 32 or 64 pixels square
    IconColors Depth() const;
    bool TransparentOn() const;
    void SetTransparentOn(bool on);
    // The swatch's colour, the icon's transparent colour.
    QColor TransparentColour() const;
    void SetTransparentColour(const QColor& colour);

    // For tests to click: the swatch.
    QWidget* TransparentSwatch() const { return transparentSwatch_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseTransparentColour();

    QWidget* window_;
    QGroupBox* group_;
    QCheckBox* transparentBox_; // "TranspColor "
    QWidget* transparentSwatch_;
    QLabel* sizeCaption_;
    QRadioButton* size16Option_;
    QRadioButton* size32Option_;
    QRadioButton* size64Option_;
    QLabel* colourCaption_;
    QRadioButton* colours16Option_;
    QRadioButton* colours256Option_;
    QRadioButton* colours16MOption_;
    QButtonGroup* sizes_;
    QButtonGroup* colours_;
};
