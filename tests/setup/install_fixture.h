#pragma once

#include <string>
#include <vector>

#include "platform/desktop_entry.h"
#include "sandbox.h"
#include "setup/installer.h"

// Small stand-ins for the payload: each file holds its own name, so a misplaced file shows.
struct FakePayload {
    std::vector<std::string> bytes;
    std::vector<setup::PayloadFile> files;
    FakePayload();
};

setup::InstallRequest RequestFor(const std::string& folder, bool desktopIcon = true);

// Runs desktop-file-validate on the file; its complaints, or empty when it accepts the file.
std::string DesktopFileComplaints(const Sandbox& box, const std::string& file);
