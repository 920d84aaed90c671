#pragma once

#include <QLabel>

// A label for a value that may be missing or long: empty, it shows a dash; too long for its
// width, it shows the start with an ellipsis and the whole text as its tooltip. text() is always
// the value as set.
class TValueLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // True when the text does not fit and is shown cut.
    bool elided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
