/*
 * Sets up a frameless dialog of fixed size, filled by its background picture. It has no title bar,
 * so a left press on the background starts a window drag.
 */
#include "converter/conversion/run_form.h"

#include "controls/zup_image.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

TRUN_FORM::TRUN_FORM(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Lumaflip"));
    setFixedSize(457, 619);
    Image1 = new TZUPImage(this);
    Image1->setGeometry(0, 0, 457, 619);
    Image1->setPicture(skin::OutputBackground());
    connect(Image1, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    setMask(platform::RoundedRegion(1, 1, width(), height(), 9, 9));
}
