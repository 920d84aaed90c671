#pragma once

#include <string>

#include "setup/installer_window.h"

namespace erasel {

// Milliseconds from showing the window to the start of the work.
inline int StartDelayMs = 1000;

using installer::Tip;

// Runs the uninstaller as the program named `executable` (whose stage and folder follow from
// that name) whose bytes are `image`. The stage and the list are settled before any window shows,
// so an early stop ends without one. Returns the exit code. When LUMAFLIP_SCREENSHOTS names a
// folder, saves a picture of the window there instead.
int RunErasel(const std::string& executable, const std::string& image);

} // namespace erasel
