#pragma once

#include <QPoint>
#include <QString>

class QImage;
class QLabel;
class QWidget;
class TZUPButton;

// Makers both windows build their controls with; each window keeps its own measures.
namespace control_makers {

TZUPButton* imageButton(QWidget* parent, const QImage& strip, QPoint at, bool ani,
                        const QString& hint = {});
// Sizes a made label to its text, bold if asked, and puts it at `at`. The caller makes the label
// so that it can give it a font first.
QLabel* placeLabel(QLabel* label, QPoint at, bool bold);
// Ends the caption `gap` before the control it names, centred on the control's row.
QLabel* placeBefore(QLabel* caption, const QWidget* control, int gap);

} // namespace control_makers
