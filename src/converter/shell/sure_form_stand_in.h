#pragma once

#include <QDialog>

// Until the conversion windows land.
class Tsure_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tsure_Form(QWidget* parent = nullptr) : QDialog(parent, Qt::FramelessWindowHint) {
        setFixedSize(363, 197);
    }
};
