#pragma once

#include <QMessageBox>
#include <QString>
#include <string>

class QWidget;

namespace erasel {

// Milliseconds from showing the window to the start of the work.
inline int StartDelayMs = 1000;

// The uninstaller's message boxes: caption "Tip", through the prompt seam.
QMessageBox::StandardButton Tip(QWidget* parent, const QString& text,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                QMessageBox::Icon icon = QMessageBox::NoIcon);

// Runs the uninstaller as the program named `executable` (whose stage and folder follow from
// that name) whose bytes are `image`. The stage and the list are settled before any window shows,
// so an early stop ends without one. Returns the exit code. When LUMAFLIP_SCREENSHOTS names a
// folder, saves a picture of the window there instead.
int RunErasel(const std::string& executable, const std::string& image);

} // namespace erasel
