/*
 * Sets up a frameless tool window of fixed size, filled by its background picture. With no title
 * bar to hold, a left press on that background starts a window drag.
 */
#include "converter/conversion/effect_chooser_form.h"

#include "controls/zup_image.h"
#include "platform/window_frame.h"
#include "skin/skin.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Effects"));
    setFixedSize(202, 529);
    Image1 = new TZUPImage(this);
    Image1->setGeometry(0, 0, 202, 529);
    Image1->setPicture(skin::EffectChooserBackground());
    connect(Image1, &TZUPImage::OnMouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) platform::StartWindowDrag(this);
    });
    setMask(platform::RoundedRegion(0, 0, width(), height(), 9, 9));
}
