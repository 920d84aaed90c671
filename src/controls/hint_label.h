#pragma once

#include <QLabel>

// A label whose tooltip shows only while ShowHint is on, so a caller can set the text once and
// switch it on for a single showing.
class HintLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)

public:
    using QLabel::QLabel;

    bool ShowHint() const { return showHint_; }
    void setShowHint(bool show) { showHint_ = show; }

protected:
    bool event(QEvent* event) override;

private:
    bool showHint_ = false;
};
