#include "platform/window_frame.h"

#include <QGuiApplication>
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
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    QRegion region;
    for (int y = 0; y < height; ++y) {
        // Distance of the row's centre from the nearer corner ellipse's centre line.
        const double fromEdge = std::min(y, height - 1 - y) + 0.5;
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

void StartWindowDrag(QWidget* window) {
    QWindow* handle = window ? window->window()->windowHandle() : nullptr;
    if (handle) handle->startSystemMove();
}

} // namespace platform
