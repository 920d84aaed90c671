#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "controls/control_makers.h"

class QLabel;
class QSpinBox;
class QToolButton;
class QWidget;

// The main window's measures and the makers its panels build with. Every panel places its
// controls straight on the window, so that positions, painting order and Tab order stay those
// of one flat layout.
namespace panel_layout {

// The right-hand column: every row starts at one left margin and ends at one right edge;
// captions end a steady gap before their controls.
constexpr int kColumnLeft = 514;
constexpr int kColumnRight = 770;
constexpr int kCaptionGap = 6;
constexpr int kControlLeft = 598; // beside the widest caption, "Output Size:" in bold

using control_makers::imageButton;
QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold = false);
// A caption that ends kCaptionGap before the control it names, centred on the control's row.
QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control);
QSpinBox* spinEdit(QWidget* parent, QRect geometry, int minimum, int maximum, int value);
QToolButton* flatButton(QWidget* parent, const QString& text, const QString& hint, QRect at);

} // namespace panel_layout
