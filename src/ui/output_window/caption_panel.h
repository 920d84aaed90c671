#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

#include "engine/text/caption.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TFramePreview;

// The caption over every frame, under the preview that shows it: [text] [size] [Bottom|Top]
// [colour]. The size is in pixels of the output, 0 for "Auto".
class CaptionPanel : public QObject {
    Q_OBJECT
public:
    // The preview outlives the panel; both belong to the window.
    CaptionPanel(QWidget* window, TFramePreview& preview);

    // The output's width in pixels, 0 while unknown; the preview scales the text by it.
    std::function<int()> OutputWidth;

    CaptionStyle Read() const;
    void SetText(const QString& text);
    void SetSizePx(int pixels);
    void SetPosition(CaptionPosition position);
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& colour);
    // The preview shows the caption as it stands, scaled from the output's size to its own.
    void ShowOnPreview();

    // For tests: the text edit and the colour button themselves.
    QLineEdit* TextEdit() const { return textEdit_; }
    QPushButton* ColourButton() const { return colourButton_; }

private:
    void chooseColour();

    QWidget* window_;
    TFramePreview& preview_;
    QLineEdit* textEdit_;
    QSpinBox* sizeEdit_;
    QComboBox* positionList_; // "Bottom", "Top"
    QPushButton* colourButton_;
    QColor colour_ = Qt::white;
};
