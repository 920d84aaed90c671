#include "uninstall_fixture.h"

#include "setup/installer.h"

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
    for (platform::ProcessEntry& process : platform::ReadProcessList())
        if (process.executable.starts_with(root + "/")) ours.push_back(std::move(process));
    return ours;
}
