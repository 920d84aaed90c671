/*
 * Paints a button from a strip of four frames side by side: normal, hover, pressed, disabled.
 * Changes of look are drawn into canvas_, which paintEvent copies to the screen; canvasDrawn_
 * tells the next paint whether the canvas is ready or must be rebuilt by paintLook. Entering and
 * leaving start a timer fade that mixes the first two frames by level_, while a left press or
 * release stops the fade and copies one frame at once.
 */
#include "controls/zup_button.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <array>
#include <cstdint>

#include "core/rounding.h"

namespace {

constexpr int DefaultSize = 105;

// T(a, d) = floor(a * d / 256) for a level a of 0..255 and a channel difference d of
// -255..255, so that a tick costs one lookup and one addition per channel.
using BlendTable = std::array<std::array<int16_t, 511>, 256>;

// Built on the first call and shared by all buttons. The column is d + 255, as d can be negative;
// rounding goes down, so level 128 and d = -3 give -2, not -1.
const BlendTable& blendTable() {
    static const BlendTable table = [] {
        BlendTable t{};
        for (int a = 0; a < 256; ++a)
            for (int d = -255; d <= 255; ++d)
                t[a][d + 255] = static_cast<int16_t>(FloorDiv(a * d, 256));
        return t;
    }();
    return table;
}

// The part of src under rect, zero where rect reaches past it.
QImage workCopy(const QImage& src, const QRect& rect) {
    QImage out(rect.size(), QImage::Format_ARGB32);
    out.fill(0);
    if (!src.isNull() && !out.isNull()) {
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(-rect.topLeft(), src);
    }
    return out;
}

} // namespace

TZUPButton::TZUPButton(QWidget* parent) : QWidget(parent) {
    blendTable(); // built now, not in the middle of the first fade
    timer_.setInterval(FadeIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TZUPButton::FadeTimerTick);
    setMouseTracking(true);
    resize(DefaultSize, DefaultSize);
}

void TZUPButton::setPicture(const TPicture& picture) {
    picture_ = picture;
    if (!picture_.empty()) {
        // One frame is a quarter of the strip: a strip 420 pixels wide makes a button 105 wide.
        resize(picture_.width() / 4, picture_.height());
        ani_ = true;
    }
    invalidateLook();
}

// Unlike setPicture, this keeps the button's size and its fade setting.
void TZUPButton::loadStoredPicture(const TPicture& picture) {
    picture_ = picture;
    invalidateLook();
}

QImage& TZUPButton::pictureCanvas() {
    return picture_.bitmapCanvas(size());
}

void TZUPButton::setMYText(const QString& text) {
    myText_ = text;
    invalidateLook();
}

void TZUPButton::setMYTextColor(const QColor& color) {
    myTextColor_ = color;
    invalidateLook();
}

void TZUPButton::copyFrame(int frame) {
    const QImage strip = picture_.toImage();
    if (strip.isNull() || canvas_.isNull()) return;
    const int f = frameWidth();
    QPainter p(&canvas_);
    // Source mode overwrites the old frame with its alpha, and a caption in that area too, so the
    // caption has to be drawn after the frame.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), strip, QRect(frame * f, 0, f, strip.height()));
}

void TZUPButton::drawCaption() {
    if (myText_.isEmpty() || canvas_.isNull()) return;
    QFont font = this->font();
    font.setPixelSize(18);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Centred, then moved 20 pixels left: a 40-pixel text on a 105-pixel button starts at 52 - 20
    // - 20 = 12.
    const int x = width() / 2 - metrics.horizontalAdvance(myText_) / 2 - 20;
    QPainter p(&canvas_);
    p.setFont(font);
    p.setPen(myTextColor_);
    p.drawText(QPoint(x, 9 + metrics.ascent()), myText_);
}

void TZUPButton::paintLook() {
    canvas_.fill(Qt::transparent);
    copyFrame(isEnabled() ? 0 : 3);
    drawCaption();
}

// Makes the next paint rebuild the resting look; showCanvas is the counterpart that keeps what has
// been drawn.
void TZUPButton::invalidateLook() {
    canvasDrawn_ = false;
    update();
}

void TZUPButton::showCanvas() {
    canvasDrawn_ = true;
    update();
}

void TZUPButton::startFade(bool in) {
    // level_ is left alone, so a fade that turns round midway goes on from the mix it had reached.
    fadingIn_ = in;
    fadingOut_ = !in;
    timer_.start();
}

void TZUPButton::stopFade() {
    timer_.stop();
    fadingIn_ = false;
    fadingOut_ = false;
}

void TZUPButton::FadeTimerTick() {
    const QImage strip = picture_.toImage();
    const int w = width();
    const int h = height();
    work1_ = workCopy(strip, QRect(0, 0, w, h));
    work2_ = workCopy(strip, QRect(w, 0, w, h));
    if (!fadingIn_ && !fadingOut_) return;

    const auto& levelRow = blendTable()[level_];
    for (int y = 0; y < h; ++y) {
        uint8_t* normal = work1_.scanLine(y);
        const uint8_t* hover = work2_.constScanLine(y);
        // Runs over the four bytes of each pixel, alpha included. With normal 100, hover 200 and
        // level 128 the table gives 50, so the byte becomes 150; the result stays between the two
        // values and can't wrap.
        for (int i = 0; i < w * 4; ++i) normal[i] += levelRow[hover[i] - normal[i] + 255];
    }
    if (!canvas_.isNull()) {
        QPainter p(&canvas_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, work1_);
    }
    level_ += fadingIn_ ? FadeStep : -FadeStep;

    // Even level 255 falls short of the hover frame (a difference of 100 adds only 99), so the end
    // of the fade copies the exact frame and puts the level back in range.
    if (level_ < 0 || level_ > 255) {
        if (fadingIn_) {
            level_ = 255;
            copyFrame(1);
        } else {
            level_ = 0;
            copyFrame(0);
        }
        stopFade();
    }
    showCanvas();
}

bool TZUPButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !showHint_) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TZUPButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) canvasDrawn_ = false;
    QWidget::changeEvent(event);
}

void TZUPButton::showEvent(QShowEvent* event) {
    canvasDrawn_ = false;
    QWidget::showEvent(event);
}

void TZUPButton::paintEvent(QPaintEvent*) {
    if (!canvasDrawn_) paintLook();
    // The flag lasts for one paint: a repaint that no showCanvas asked for rebuilds the normal or
    // disabled look.
    canvasDrawn_ = false;
    QPainter(this).drawImage(0, 0, canvas_);
}

void TZUPButton::resizeEvent(QResizeEvent* event) {
    // The canvas follows the widget's size. An empty size gives a null image, which is why the
    // drawing methods check for one.
    canvas_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
    canvasDrawn_ = false;
    QWidget::resizeEvent(event);
}

void TZUPButton::enterEvent(QEnterEvent* event) {
    if (ani_ && isEnabled())
        startFade(true);
    else if (isEnabled())
        copyFrame(1);
    drawCaption();
    showCanvas();
    QWidget::enterEvent(event);
    emit OnMouseEnter();
}

void TZUPButton::leaveEvent(QEvent* event) {
    if (ani_ && isEnabled())
        startFade(false);
    else if (isEnabled())
        copyFrame(0);
    drawCaption();
    showCanvas();
    QWidget::leaveEvent(event);
    emit OnMouseLeave();
}

void TZUPButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        stopFade();
        // The pressed face counts as fully hovered, so leaving afterwards fades out from the top
        // level.
        level_ = 255;
        copyFrame(2);
        drawCaption();
        showCanvas();
        pressedInside_ = true;
    }
    const QPoint pos = event->position().toPoint();
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TZUPButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A click needs the left button pressed on this widget and released within its rectangle.
    const bool click = event->button() == Qt::LeftButton && pressedInside_ && rect().contains(pos);
    if (event->button() == Qt::LeftButton) {
        stopFade();
        copyFrame(1);
        drawCaption();
        showCanvas();
        pressedInside_ = false;
    }
    // A handler of OnClick may delete the button; the guarded pointer then turns null and
    // OnMouseUp isn't emitted.
    QPointer<TZUPButton> alive(this);
    if (click) emit OnClick();
    if (alive) emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TZUPButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), pos.x(), pos.y());
}
