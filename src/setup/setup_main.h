#pragma once

#include <QApplication>
#include <vector>

#include "setup/installer.h"

namespace setup {

// Sets the application up, shows the wizard and runs it. When LUMAFLIP_SCREENSHOTS names a
// folder, walks the wizard through an installation instead, saving a picture of each page there,
// and ends.
int RunSetup(QApplication& app, std::vector<PayloadFile> payload);

} // namespace setup
