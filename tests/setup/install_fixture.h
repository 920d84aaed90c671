#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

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

// A copy of a small program under a name of our choosing, running until the test ends it by
// its process id.
class NamedProcess {
public:
    NamedProcess(const std::string& folder, const std::string& name);
    ~NamedProcess();
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;
    // Waits until the process list shows it under its own name.
    bool Listed() const;

private:
    std::string program_;
    pid_t pid_ = -1;
};
