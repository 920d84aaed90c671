/*
 * Supplies flat, single-colour pictures for the skin's functions, so callers get images to lay out
 * with nothing drawn on them. The pictures come from Plain(); those that take an index or a size
 * check it first and return a null image when it is out of range. The output-window functions here
 * are also defined in output_window_art.cpp, so a program can link just one of the two files.
 */
#include "skin/skin.h"

namespace skin {
namespace {

// Filled at once, because a new QImage of a given size has undefined pixels.
QImage Plain(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

bool ValidEffect(int index) {
    return index >= 0 && index < kEffectCount;
}

} // namespace

QImage MainBackground() {
    return Plain(788, 528, QColor(40, 42, 46));
}
QImage ExitButtonStrip() {
    return Plain(180, 21, Qt::gray);
}
QImage MinimizeButtonStrip() {
    return Plain(108, 21, Qt::gray);
}
QImage MenuButtonStrip() {
    return Plain(120, 23, Qt::gray);
}
QImage FacebookButtonStrip() {
    return Plain(120, 23, Qt::gray);
}
QImage OpenButtonStrip() {
    return Plain(448, 30, Qt::gray);
}
QImage PlayerButtonStrip(PlayerButton) {
    return Plain(136, 31, Qt::gray);
}
QImage EffectsButtonStrip() {
    return Plain(264, 25, Qt::gray);
}
QImage RunButtonStrip() {
    return Plain(432, 43, Qt::gray);
}
QImage HelpButtonStrip() {
    return Plain(268, 21, Qt::gray);
}
QImage HomeButtonStrip() {
    return Plain(268, 21, Qt::gray);
}
QImage OutputFolderButtonStrip() {
    return Plain(120, 21, Qt::gray);
}
QImage Timeline() {
    return Plain(219, 15, Qt::darkGray);
}
QImage TimelineFill() {
    return Plain(1, 15, Qt::cyan);
}
QImage StartMarker() {
    return Plain(11, 18, Qt::cyan);
}
QImage EndMarker() {
    return Plain(11, 18, Qt::cyan);
}
QImage RangeBar() {
    return Plain(195, 4, Qt::cyan);
}
QImage EffectIcon(int index, int size) {
    // The check comes first, so index 12 or size 0 gives a null image without calling Plain().
    return ValidEffect(index) && size > 0 ? Plain(size, size, Qt::gray) : QImage();
}
QImage CloseButtonStrip() {
    return Plain(180, 19, Qt::gray);
}
QImage Splash() {
    return Plain(390, 217, QColor(40, 42, 46));
}
QImage AboutBackground() {
    return Plain(400, 234, QColor(40, 42, 46));
}
QImage MessageBackground() {
    return Plain(363, 197, QColor(40, 42, 46));
}
QImage DialogButtonSheet() {
    // Four columns of 75 and nine rows of 29, the grid that the kDialog constants index into.
    return Plain(300, 261, Qt::gray);
}
QImage OutputBackground() {
    return Plain(457, 619, QColor(40, 42, 46));
}
QImage StartButtonStrip() {
    return Plain(336, 84, Qt::gray);
}
QImage FolderButtonStrip() {
    return Plain(80, 20, Qt::gray);
}
QImage PreviewPlayButtonStrip() {
    return Plain(116, 28, Qt::gray);
}
QImage PreviewStopButtonStrip() {
    return Plain(116, 28, Qt::gray);
}
QImage FrameEditButtonStrip(FrameEdit) {
    // The edit is ignored, so the eight buttons look alike; 156 is four looks of 39.
    return Plain(156, 28, Qt::gray);
}
QImage EffectChooserBackground() {
    return Plain(202, 529, QColor(40, 42, 46));
}
QImage EffectStrip(int index) {
    return ValidEffect(index) ? Plain(768, 40, Qt::gray) : QImage();
}
QImage AppIcon(int size) {
    return size > 0 ? Plain(size, size, Qt::cyan) : QImage();
}

const Palette& Colors() {
    // Values go to Palette's fields by position, so reordering those fields would silently swap
    // colours. Built once; the returned reference stays valid for later calls.
    static const Palette palette{
        QColor(40, 42, 46),   QColor(236, 239, 243), QColor(20, 22, 26),   QColor(230, 232, 236),
        QColor(32, 168, 200), QColor(255, 255, 255), QColor(160, 166, 174)};
    return palette;
}

QString WidgetStyleSheet() {
    return QString();
}

} // namespace skin
