#pragma once

#include <QDialog>

class TPictureBox;

// The output window. Its options, strip and preview attach here.
class TRUN_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TRUN_FORM(QWidget* parent = nullptr);

    TPictureBox* Image1; // background
};
