#pragma once

#include <QWidget>

class TZUPImage;

// The effect chooser, docked to the main window's right edge. Its buttons and slides attach
// here.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    TZUPImage* Image1; // background
    // Set while the chooser moves with the main window; cleared during slides and while one
    // window repositions the other.
    bool Attached = false;
};
