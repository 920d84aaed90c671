/*
 * Reads a file in pieces of up to 64 KiB through one descriptor, whose type is checked after
 * opening, so the file checked is the file read; `ok` is set only at end of file.
 */
#include "platform/file_reading.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileRead ReadRegularFile(const std::string& path, bool followLinks) {
    FileRead read;
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        read.reason = std::strerror(errno);
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        read.reason = "it is not a file";
        return read;
    }
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Earlier pieces stay in `bytes`, so callers must look at `ok` first; errno is read
            // before close can change it.
            read.reason = std::strerror(errno);
            ::close(fd);
            return read;
        }
        read.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    read.ok = true;
    return read;
}

} // namespace platform
