/*
 * Builds a frameless window of fixed size whose background picture doubles as the drag handle,
 * since there is no title bar to grab.
 */
#include "converter/shell/run_form.h"

#include "converter/shell/picture_box.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

TRUN_FORM::TRUN_FORM(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setFixedSize(457, 619);
    Image1 = new TPictureBox(this);
    Image1->setGeometry(0, 0, 457, 619);
    Image1->setPicture(skin::OutputBackground());
    connect(Image1, &TPictureBox::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    // The region is cut from width() and height(), so setFixedSize has to come first.
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}
