/*
 * Lets the user draw, move, resize and clear a crop with the mouse over the preview display. The
 * crop is kept in picture pixels in preview_.Crop, while hit tests and painting work in display
 * pixels, converted through the rectangle the picture fills. An event filter on the display turns
 * presses into a grip, moves into a provisional crop and the release into SetCrop, which reports
 * the change. A transparent overlay paints the result and reads it back from the controls.
 */
#include "ui/main_window/crop_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/picture_box.h"
#include "engine/effects/frame_effects.h"
#include "ui/main_window/preview.h"

namespace {

constexpr int kHandle = 7;       // a handle's side on the display
constexpr int kDragStart = 4;    // pixels a press moves before it is a drag
constexpr int kSmallestCrop = 2; // in picture pixels; anything smaller clears

QRect RectOf(const CropRect& r) {
    return QRect(r.X, r.Y, r.Width, r.Height);
}

// Drawn over the display; the mouse goes through it to the display.
class CropOverlay : public QWidget {
public:
    CropOverlay(QWidget* display, const TCropControls& crop) : QWidget(display), crop_(crop) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The display's frame paints its children black through its style sheet.
        setStyleSheet(QStringLiteral("background: transparent;"));
        setGeometry(display->rect());
        // As a child the overlay is not resized along with the display, so it watches the
        // display's events for a new size.
        display->installEventFilter(this);
    }

    // Squares centred on the corners and the middles of the edges: a point at x 10 gives 7 to 13.
    // They come row by row from the top, left to right, without the centre; GripAt relies on this
    // order.
    static QList<QRect> Handles(const QRect& r) {
        QList<QRect> handles;
        const int xs[3] = {r.left(), r.center().x(), r.right()};
        const int ys[3] = {r.top(), r.center().y(), r.bottom()};
        for (int y : ys)
            for (int x : xs)
                if (!(x == xs[1] && y == ys[1]))
                    handles.push_back(QRect(x - kHandle / 2, y - kHandle / 2, kHandle, kHandle));
        return handles;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // Never consumes the event, so the display still handles its own resize.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        const CropRect shown = crop_.CropOnDisplay();
        if (shown.Empty()) return;
        QPainter painter(this);
        const QRect inside = RectOf(shown);
        QPainterPath dim;
        dim.addRect(RectOf(crop_.PictureOnDisplay()));
        dim.addRect(inside);
        // With the odd-even rule the crop, covered by both rectangles, counts as outside the path,
        // so only the picture around it is darkened.
        dim.setFillRule(Qt::OddEvenFill);
        painter.fillPath(dim, QColor(0, 0, 0, 150));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size;
        // the adjustment keeps the outline within the crop.
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        for (const QRect& handle : Handles(inside)) painter.drawRect(handle);
        const CropRect& crop = crop_.Crop();
        // The label gives the size in picture pixels, not as shown on the display, and is left out
        // where the crop is too small to hold it.
        const QString size = QStringLiteral("%1 x %2").arg(crop.Width).arg(crop.Height);
        QRect label = painter.fontMetrics().boundingRect(size).adjusted(-3, -1, 3, 1);
        label.moveTopLeft(inside.topLeft() + QPoint(kHandle, kHandle));
        if (label.right() < inside.right() && label.bottom() < inside.bottom()) {
            painter.fillRect(label, QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignCenter, size);
        }
    }

private:
    const TCropControls& crop_;
};

} // namespace

// The overlay is owned by the display as its child and keeps a reference to this object, which it
// reads at each paint.
TCropControls::TCropControls(TPictureBox& display, TPreview& preview)
    : display_(display), preview_(preview), overlay_(new CropOverlay(&display, *this)) {
    display_.installEventFilter(this);
    display_.setToolTip(
        QStringLiteral("Drag over the picture to crop it; right-click to clear the crop"));
}

const CropRect& TCropControls::Crop() const {
    return preview_.Crop;
}

// If either side is under 2 pixels the crop becomes empty: 50 x 1 clears it just as 0 x 0 does.
// OnChanged runs only when the stored crop really differs.
void TCropControls::SetCrop(const CropRect& crop) {
    const CropRect next =
        crop.Width < kSmallestCrop || crop.Height < kSmallestCrop ? CropRect{} : crop;
    const bool changed = next != preview_.Crop;
    preview_.Crop = next;
    overlay_->update();
    if (changed && OnChanged) OnChanged();
}

CropRect TCropControls::PictureOnDisplay() const {
    const VideoState& s = preview_.State;
    // An empty rectangle stands for no picture; callers rely on it to avoid dividing by a zero
    // width or height.
    if (!preview_.Loaded() || s.SourceWidth <= 0 || s.SourceHeight <= 0) return {};
    const FrameRect fit = FitFrame(s.SourceWidth, s.SourceHeight,
                                   FrameRect{0, 0, display_.width(), display_.height()});
    return {fit.left, fit.top, fit.width(), fit.height()};
}

CropRect TCropControls::CropOnDisplay() const {
    const VideoState& s = preview_.State;
    return DisplayOfCrop(PictureOnDisplay(), s.SourceWidth, s.SourceHeight, preview_.Crop);
}

TCropControls::Grip TCropControls::GripAt(QPoint at) const {
    const CropRect shown = CropOnDisplay();
    if (shown.Empty()) return Grip::New;
    const QRect inside = RectOf(shown);
    // In the same order as CropOverlay::Handles returns its squares; change both together.
    static constexpr Grip kGrips[8] = {Grip::TopLeft, Grip::Top,        Grip::TopRight,
                                       Grip::Left,    Grip::Right,      Grip::BottomLeft,
                                       Grip::Bottom,  Grip::BottomRight};
    const QList<QRect> handles = CropOverlay::Handles(inside);
    for (int i = 0; i < handles.size(); ++i)
        if (handles[i].adjusted(-2, -2, 2, 2).contains(at)) return kGrips[i];
    return inside.contains(at) ? Grip::Move : Grip::New;
}

// Works from the crop and the point of the press, not from the previous mouse move, so rounding
// does not add up during a long drag.
CropRect TCropControls::Dragged(QPoint to) const {
    const VideoState& s = preview_.State;
    const CropRect fit = PictureOnDisplay();
    if (grip_ == Grip::New)
        return CropFromDisplay(fit, s.SourceWidth, s.SourceHeight, pressedAt_.x(), pressedAt_.y(),
                               to.x(), to.y());
    if (grip_ == Grip::Move) {
        // The same size, moved by the drag in picture pixels and kept inside the picture.
        if (fit.Empty()) return before_;
        // Scales display pixels to picture pixels: in a picture 1920 wide shown 480 wide, a drag
        // of 10 moves the crop by 40.
        const int dx = static_cast<int>(
            std::lround(double(to.x() - pressedAt_.x()) * s.SourceWidth / fit.Width));
        const int dy = static_cast<int>(
            std::lround(double(to.y() - pressedAt_.y()) * s.SourceHeight / fit.Height));
        CropRect crop = before_;
        // In a picture 640 wide, a crop 200 wide can start no further right than 440, so the drag
        // stops at the edge and the size is kept.
        crop.X = std::clamp(before_.X + dx, 0, s.SourceWidth - before_.Width);
        crop.Y = std::clamp(before_.Y + dy, 0, s.SourceHeight - before_.Height);
        return crop;
    }
    // An edge or a corner follows the mouse; the opposite ones stay.
    const CropRect shown = DisplayOfCrop(fit, s.SourceWidth, s.SourceHeight, before_);
    int left = shown.X, top = shown.Y, right = shown.X + shown.Width,
        bottom = shown.Y + shown.Height;
    const bool movesLeft =
        grip_ == Grip::Left || grip_ == Grip::TopLeft || grip_ == Grip::BottomLeft;
    const bool movesRight =
        grip_ == Grip::Right || grip_ == Grip::TopRight || grip_ == Grip::BottomRight;
    const bool movesTop = grip_ == Grip::Top || grip_ == Grip::TopLeft || grip_ == Grip::TopRight;
    const bool movesBottom =
        grip_ == Grip::Bottom || grip_ == Grip::BottomLeft || grip_ == Grip::BottomRight;
    if (movesLeft) left = to.x();
    if (movesRight) right = to.x();
    if (movesTop) top = to.y();
    if (movesBottom) bottom = to.y();
    // A side dragged past its opposite makes left greater than right, just as a new crop drawn
    // leftwards does; the corners are passed on unsorted in both cases.
    return CropFromDisplay(fit, s.SourceWidth, s.SourceHeight, left, top, right, bottom);
}

// Runs ahead of the display's own handling; returning true keeps the event from it. Events other
// than mouse buttons and moves pass through, which the overlay needs to see a resize.
bool TCropControls::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        if (!Crop().Empty()) ClearCrop();
        return true;
    }
    // Qt sends the second press of a quick pair as a double-click instead of a press, so it has to
    // start a click or drag too.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = true;
        dragging_ = false;
        pressedAt_ = at;
        before_ = Crop();
        // With no picture loaded the grip is None: moves are ignored, but the release still counts
        // as a click.
        grip_ = preview_.Loaded() ? GripAt(at) : Grip::None;
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (!pressed_ || grip_ == Grip::None) return false;
        // The distance is the sum of both axes: 2 across and 1 down is still a click, 2 and 2
        // starts a drag. Once dragging, returning near the start does not turn it back into a
        // click.
        if (!dragging_ && (at - pressedAt_).manhattanLength() < kDragStart) return true;
        dragging_ = true;
        // Stored directly rather than through SetCrop, so the overlay follows the mouse while
        // OnChanged waits for the release.
        preview_.Crop = Dragged(at);
        overlay_->update();
        return true;
    }
    // Only releases get this far, and one without a left press before it is left to the display.
    if (mouse->button() != Qt::LeftButton || !pressed_) return false;
    pressed_ = false;
    if (!dragging_) {
        if (OnClick) OnClick();
        return true;
    }
    dragging_ = false;
    // Computed once more for the release point, while before_ still holds the crop from the press.
    const CropRect drawn = Dragged(at);
    preview_.Crop = before_; // so that SetCrop sees the change
    SetCrop(drawn);
    return true;
}
