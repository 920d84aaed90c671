#pragma once

#include <QPoint>
#include <QString>
#include <initializer_list>

#include "controls/control_makers.h"

class QCheckBox;
class QGroupBox;
class QImage;
class QLabel;
class QRadioButton;
class QWidget;

// What the output window's panels share to lay out their controls: the settings groups' place
// and grid, and makers of the window's kinds of control.
namespace output_layout {

inline constexpr int kGroupLeft = 120;
inline constexpr int kGroupTop = 445;
// Wider than the layout's 281 so that three choices in this font fit on one row.
inline constexpr int kGroupWidth = 321;
inline constexpr int kGroupHeight = 57;
inline constexpr int kIconGroupHeight = 64;
// Rows and columns inside a group, below its caption.
inline constexpr int kRow1 = 14;
inline constexpr int kRow2 = 36;
inline constexpr int kColumn1 = 10;
inline constexpr int kColumn2 = 110;
inline constexpr int kColumn3 = 194;
inline constexpr int kCaptionGap = 6;

// Group boxes under a style sheet do not hand the window's font on to what they hold, so every
// control takes it from the window itself.
template <typename T> T* withWindowFont(T* control) {
    control->setFont(control->window()->font());
    return control;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, bool bold = false);
QRadioButton* radio(QWidget* parent, const QString& text, QPoint at, bool checked = false);
QCheckBox* check(QWidget* parent, const QString& text, QPoint at, bool checked);
// The advice runs beside the start button; a narrower face, smaller only when it must, keeps
// each line clear of it.
void fitToWidth(const std::initializer_list<QLabel*>& lines, int width);
// A caption that ends kCaptionGap before the control it names, centred on the control's row.
QLabel* captionBefore(QWidget* parent, const QString& text, const QWidget* control);
// A format's settings group, hidden until its format is chosen.
QGroupBox* group(QWidget* parent, int height);
using control_makers::imageButton;

} // namespace output_layout
