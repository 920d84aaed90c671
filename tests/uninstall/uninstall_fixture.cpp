/*
 * Supports uninstall tests with an installed fake payload, a process list narrowed to the sandbox,
 * and a real process running from a chosen path. The NamedProcess constructor returns right after
 * forking, so call Listed before relying on the process list.
 */
#include "uninstall_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "setup/installer.h"

namespace fs = std::filesystem;

std::string InstallFake(const std::string& folder, bool allUsers) {
    static FakePayload payload;
    setup::InstallObserver quiet;
    setup::InstallRequest request = RequestFor(folder);
    request.allUsers = allUsers;
    const setup::InstallResult result = setup::Install(payload.files, request, quiet);
    if (result.outcome != setup::InstallOutcome::Installed)
        throw std::runtime_error("install failed: " + result.error);
    return result.folder;
}

std::vector<platform::ProcessEntry> SandboxProcesses::list() {
    std::vector<platform::ProcessEntry> ours;
    // The added slash keeps a sibling out: root /tmp/a must not match /tmp/ab/x.
    for (platform::ProcessEntry& process : platform::ReadProcessList())
        if (process.executable.starts_with(root + "/")) ours.push_back(std::move(process));
    return ours;
}

NamedProcess::NamedProcess(const std::string& folder, const std::string& name)
    : program_(folder + "/" + name) {
    fs::copy_file("/bin/sleep", program_);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl(program_.c_str(), program_.c_str(), "60", nullptr);
        ::_exit(127);
    }
}

NamedProcess::~NamedProcess() {
    // After a failed fork pid_ is -1, and kill(-1) would signal every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool NamedProcess::Listed() const {
    // Gives up after 500 waits of 10 ms, about 5 seconds. Until execl succeeds the child still
    // runs the test's own executable, so the pid alone is not enough.
    for (int i = 0; i < 500; ++i) {
        for (const auto& process : platform::ReadProcessList())
            if (process.pid == pid_ && process.executable == program_) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
