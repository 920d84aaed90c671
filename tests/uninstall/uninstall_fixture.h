#pragma once

#include <string>
#include <vector>

#include "install_fixture.h"
#include "platform/process_list.h"

// Installs the fake payload into the sandbox the way setup does and returns D (ending in "/").
std::string InstallFake(const std::string& folder, bool allUsers = false);

// The processes of the sandbox only: programs others run on the machine take no part.
struct SandboxProcesses : platform::ProcessLister {
    std::string root;
    explicit SandboxProcesses(std::string sandboxRoot) : root(std::move(sandboxRoot)) {}
    std::vector<platform::ProcessEntry> list() override;
};
