#pragma once

#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
