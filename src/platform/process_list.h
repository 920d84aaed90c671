#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

struct ProcessEntry {
    pid_t pid = 0;
    std::string executable; // full name from /proc/<pid>/exe, without a " (deleted)" mark
};

// Every process whose executable can be read; the others (other users', kernel threads) are
// skipped.
std::vector<ProcessEntry> ReadProcessList(const std::string& procFolder = "/proc");

// The file name part of an executable's full name.
std::string ExecutableFileName(const ProcessEntry& process);

// Where the process list comes from. Tests install their own so that programs other people run
// on the machine do not take part.
class ProcessLister {
public:
    virtual ~ProcessLister() = default;
    virtual std::vector<ProcessEntry> list();
};

ProcessLister& Processes();
// nullptr restores the real list. The caller keeps ownership.
void SetProcessLister(ProcessLister* lister);

class ScopedProcessLister {
public:
    explicit ScopedProcessLister(ProcessLister* lister) { SetProcessLister(lister); }
    ~ScopedProcessLister() { SetProcessLister(nullptr); }
    ScopedProcessLister(const ScopedProcessLister&) = delete;
    ScopedProcessLister& operator=(const ScopedProcessLister&) = delete;
};

} // namespace platform
