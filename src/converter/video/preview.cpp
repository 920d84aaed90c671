/*
 * Composes the last decoded picture and the current effect on a canvas of the display's size, then
 * hands the display its own QImage.
 */
#include "converter/video/preview.h"

#include <QImage>
#include <QLabel>
#include <random>

#include "controls/picture_box.h"
#include "converter/conversion/frame_effects.h"
#include "converter/video/video_controls.h"

namespace {

// The QImage constructor only wraps the pixels of bgr, which dies on return, so copy() is needed
// to give the result its own memory.
QImage ToImage(const Bitmap& bitmap) {
    Bitmap bgr = bitmap;
    bgr.setFormat(PixelFormat::Bgr24);
    return QImage(bgr.data(), bgr.width(), bgr.height(), bgr.stride(), QImage::Format_BGR888)
        .copy();
}

} // namespace

TPreview::TPreview(TVideoControls& controls, QWidget& window)
    : c_(controls), window_(window), noise_(std::random_device{}()) {}

std::string TPreview::EffectName() const {
    return c_.Label11->text().toStdString();
}

void TPreview::ShowFrame() {
    if (!c_.FrameBitmap || c_.FrameBitmap->empty()) return;
    const int width = c_.display->width(), height = c_.display->height();
    if (canvas_.width() != width || canvas_.height() != height)
        canvas_ = Bitmap(width, height, PixelFormat::Bgr24);
    // Drawing works on a copy, which keeps FrameBitmap free of the effect.
    Bitmap shown = *c_.FrameBitmap;
    ::ShowFrame(canvas_, FrameRect{0, 0, width, height}, shown, EffectName(), noise_);
    c_.display->setPicture(ToImage(canvas_));
}

void TPreview::ClearDisplay() {
    canvas_ = Bitmap();
    c_.display->clearPicture();
}
