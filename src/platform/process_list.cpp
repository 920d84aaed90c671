/*
 * Lists running processes by resolving the "exe" link in each numbered folder of /proc, and holds
 * the process-wide pointer to the lister that Processes hands out.
 */
#include "platform/process_list.h"

#include <cctype>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace platform {

namespace {
ProcessLister realLister;
// Never null, because SetProcessLister puts realLister in place of nullptr, so Processes can
// dereference it unchecked.
ProcessLister* current = &realLister;

bool ReadLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        // readlink cuts a long target short without an error, so a full buffer may hold just a
        // part: a 256-byte target is read again with 512.
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace

std::vector<ProcessEntry> ReadProcessList(const std::string& procFolder) {
    std::vector<ProcessEntry> processes;
    DIR* folder = ::opendir(procFolder.c_str());
    if (!folder) return processes;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessEntry process;
        process.pid = static_cast<pid_t>(std::stol(name));
        // A process that ended since its folder was listed fails here too and is left out.
        if (!ReadLink(procFolder + "/" + name + "/exe", process.executable)) continue;
        // Linux adds this mark once the running file has been unlinked, for instance when it was
        // replaced.
        constexpr std::string_view deleted = " (deleted)";
        if (process.executable.ends_with(deleted))
            process.executable.resize(process.executable.size() - deleted.size());
        processes.push_back(std::move(process));
    }
    ::closedir(folder);
    return processes;
}

std::string ExecutableFileName(const ProcessEntry& process) {
    const size_t slash = process.executable.rfind('/');
    return slash == std::string::npos ? process.executable : process.executable.substr(slash + 1);
}

std::vector<ProcessEntry> ProcessLister::list() {
    return ReadProcessList();
}

ProcessLister& Processes() {
    return *current;
}

// Just the pointer is stored, so the lister must live until another one is set.
void SetProcessLister(ProcessLister* lister) {
    current = lister ? lister : &realLister;
}

} // namespace platform
