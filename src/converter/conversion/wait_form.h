#pragma once

#include <QDialog>

// The progress window of frame extraction. Its bar, buttons and timer attach here.
class TForm_wait : public QDialog {
    Q_OBJECT
public:
    explicit TForm_wait(QWidget* parent = nullptr);
};
