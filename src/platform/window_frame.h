#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QWidget;

namespace platform {

// The skinned windows' shape: a rectangle from (left, top) up to, not including, (right,
// bottom), with corners cut by ellipses of the given size.
QRegion RoundedRegion(int left, int top, int right, int bottom, int ellipseWidth,
                      int ellipseHeight);

// The top-left that centres a window of the given size over an owner: owner left + owner width / 2
// - width / 2, and the same for the top (integer division, truncating toward zero).
QPoint CentredOver(const QRect& owner, const QSize& size);

// Centres over the primary screen's full area with the same formula.
QPoint CentredOnScreen(const QSize& size);

// Lets the window manager move a frameless window by the mouse, as a drag of its caption
// would; call on a left-button press. Without a window manager that takes the move, the window
// follows the mouse itself until the button is released.
void StartWindowDrag(QWidget* window);

// Sets a top-level window's opacity (0 to 1) and repaints it at once, so that the change reaches
// the screen also when no other event follows it.
void SetOpacity(QWidget* window, double opacity);

// Chooses the X11 platform when a display is there and the user has not chosen one: the
// converter places top-level windows beside each other, which Wayland forbids. Call before the
// application object exists.
void PreferX11();

} // namespace platform
