/*
 * Shapes, places, drags and fades top-level windows. Shape and position are plain arithmetic on
 * rectangles. A drag is offered to the window system first, and an event filter on the application
 * takes over when that is refused.
 */
#include "platform/window_frame.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace platform {

QRegion RoundedRegion(int left, int top, int right, int bottom, int ellipseWidth,
                      int ellipseHeight) {
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return {};
    // The ellipse is cut down to the rectangle's size, so the insets from both sides cannot cross.
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    QRegion region;
    for (int y = 0; y < height; ++y) {
        // Distance of the row's centre from the nearer corner ellipse's centre line.
        const double fromEdge = std::min(y, height - 1 - y) + 0.5;
        // Rows between the corners keep the full width. With a height of 100 and ellipses of 20 by
        // 20, row 0 is 0.5 from the edge, dy is 0.95 and the inset rounds to 7; from row 10 on it
        // is 0.
        int inset = 0;
        if (ry > 0 && fromEdge < ry) {
            const double dy = (ry - fromEdge) / ry;
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(1.0 - dy * dy)));
        }
        region += QRect(left + inset, top + y, width - 2 * inset, 1);
    }
    return region;
}

QPoint CentredOver(const QRect& owner, const QSize& size) {
    return {owner.left() + owner.width() / 2 - size.width() / 2,
            owner.top() + owner.height() / 2 - size.height() / 2};
}

QPoint CentredOnScreen(const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QRect area = screen->geometry();
    return {area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2};
}

namespace {

// Moves a window with the mouse until the left button is released.
class ManualMove : public QObject {
public:
    // The filter sits on the application, so it sees mouse events whichever widget receives them.
    explicit ManualMove(QWidget* window)
        : window_(window), target_(window->pos()), last_(QCursor::pos()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            // The window system may report the new position later; the target is ours.
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The target moves by the cursor's step since the last event: from x 100 to 110 adds
            // 10, whatever position the window reports.
            target_ += now - last_;
            last_ = now;
            if (window_) window_->move(target_);
            return true;
        }
        // On a release, buttons() holds what is still down, so letting go of another button does
        // not end the drag.
        if (event->type() == QEvent::MouseButtonRelease &&
            !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Deletion waits for the event loop because this object's own filter is still running.
            // The release itself is passed on.
            deleteLater();
        }
        return false;
    }

private:
    // Becomes null if the window is destroyed during the drag, and moves are then skipped.
    QPointer<QWidget> window_;
    QPoint target_;
    QPoint last_;
};

} // namespace

void StartWindowDrag(QWidget* window) {
    if (!window) return;
    QWidget* topLevel = window->window();
    QWindow* handle = topLevel->windowHandle();
    if (handle && handle->startSystemMove()) return;
    // The object has no owner: it deletes itself when the left button is released.
    new ManualMove(topLevel);
}

void SetOpacity(QWidget* window, double opacity) {
    window->setWindowOpacity(opacity);
    if (window->isVisible()) window->repaint();
}

void PreferX11() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Wayland stays the fallback when the X server cannot be reached.
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

} // namespace platform
