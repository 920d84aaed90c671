#include "platform/detached_start.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {
Starter realStarter;
Starter* current = &realStarter;

// Only async-signal-safe calls between fork and exec: the caller may have threads.
[[noreturn]] void Fail(int reportFd) {
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}
} // namespace

void Starter::start(const DetachedStart& request) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& argument : request.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw StartError("Cannot start \"" + request.program + "\": " + std::strerror(errno));

    // Fork twice so the program is adopted by init: the caller never has to reap it.
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw StartError("Cannot start \"" + request.program + "\": " + std::strerror(error));
    }
    if (middle == 0) {
        ::close(report[0]);
        if (::setsid() < 0) Fail(report[1]);
        const pid_t child = ::fork();
        if (child < 0) Fail(report[1]);
        if (child > 0) ::_exit(0);
        if (!request.folder.empty() && ::chdir(request.folder.c_str()) != 0) Fail(report[1]);
        // The caller's descriptors (its display connection, files) are not the program's.
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execv(argv[0], argv.data());
        Fail(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The report end closes on a successful exec; otherwise it carries the errno.
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error))
        throw StartError("Cannot start \"" + request.program + "\": " + std::strerror(error));
}

Starter& Starters() {
    return *current;
}

void SetStarter(Starter* starter) {
    current = starter ? starter : &realStarter;
}

} // namespace platform
