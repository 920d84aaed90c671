#pragma once

#include <QDialog>

class TZUPImage;

// The output window. Its options, strip and preview attach here.
class TRUN_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TRUN_FORM(QWidget* parent = nullptr);

    TZUPImage* Image1; // background
};
