/*
 * Makes, recognises and removes the private folder from which the second stage works.
 * CopyToPrivateFolder creates it under the temporary folder and fills it with the program and the
 * list, or leaves nothing and throws. RunsFromPrivateFolder later tests a path for the same marks,
 * and RemovePrivateFolder deletes only what passes that test. The folder prefix and the two file
 * names tie these together, so a change to one must reach them all.
 */
#include "uninstall/launcher.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_reading.h"
#include "platform/file_removal.h"
#include "platform/process_list.h"
#include "platform/standard_folders.h"
#include "setup/install_layout.h"

namespace uninstall {

namespace {

constexpr const char* kFolderPrefix = "Erasel-";

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/tmp/Erasel-a/x" gives "/tmp/Erasel-a"; a bare name gives ".", the current folder.
std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ReadAll(const std::string& path) {
    platform::FileRead read = platform::ReadRegularFile(path);
    if (!read.ok) throw std::runtime_error("\"" + path + "\" cannot be read: " + read.reason);
    return std::move(read.bytes);
}

// A new file only: an existing name, a link among them, fails.
void WriteNew(const std::string& path, const std::string& bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("\"" + path + "\" cannot be made: " + std::strerror(errno));
    // Exactly this mode, whatever the umask: the program copy must be executable.
    ::fchmod(fd, mode);
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw std::runtime_error("\"" + path + "\" cannot be written: " + std::strerror(error));
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on closing, so this too counts as a write
    // error.
    if (::close(fd) != 0)
        throw std::runtime_error("\"" + path + "\" cannot be written: " + std::strerror(errno));
}

} // namespace

Stage StageFor(const std::string& executable) {
    return FileName(executable) == setup::kUninstallerName ? Stage::Launcher : Stage::Worker;
}

bool ConverterRunning() {
    const pid_t self = ::getpid();
    const pid_t parent = ::getppid();
    for (const platform::ProcessEntry& process : platform::Processes().list()) {
        // The process that started this one may carry the name as well and must not block the
        // uninstall.
        if (process.pid == self || process.pid == parent) continue;
        if (platform::ExecutableFileName(process).find("Lumaflip") != std::string::npos)
            return true;
    }
    return false;
}

PrivateCopy CopyToPrivateFolder(const std::string& image, const std::string& listBytes) {
    // mkdtemp replaces the six X's in place, so afterwards this string is the real folder's path.
    // It creates the folder with mode 0700.
    std::string pattern = platform::TemporaryFolder() + "/" + kFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("A temporary folder cannot be made in \"" +
                                 platform::TemporaryFolder() + "\": " + std::strerror(errno));
    PrivateCopy copy{pattern, pattern + "/" + kWorkerName, pattern + "/" + setup::kListFileName};
    try {
        // Read once and kept, so the check below compares the copy with the very bytes written.
        const std::string program = ReadAll(image);
        WriteNew(copy.program, program, 0700);
        WriteNew(copy.list, listBytes, 0600);
        if (ReadAll(copy.program) != program || ReadAll(copy.list) != listBytes)
            throw std::runtime_error("The copy in \"" + copy.folder +
                                     "\" differs from its source.");
    } catch (...) {
        ::unlink(copy.program.c_str());
        ::unlink(copy.list.c_str());
        ::rmdir(copy.folder.c_str());
        // Passes the first error on. The files go before the folder because rmdir takes only an
        // empty one; unlinking a file that was never made just fails.
        throw;
    }
    return copy;
}

// True only for a folder with the prefix, directly under the temporary folder, that is a real
// directory owned by this user and closed to others. Mode 0700 & 077 is 0 and passes; 0750 leaves
// 050 and does not.
bool RunsFromPrivateFolder(const std::string& executable) {
    const std::string folder = FolderPart(executable);
    if (!FileName(folder).starts_with(kFolderPrefix) ||
        platform::RealPath(FolderPart(folder)) != platform::RealPath(platform::TemporaryFolder()))
        return false;
    struct stat info {};
    // lstat looks at the name itself, so a link to a directory is not taken for one.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Linux lets a running program's file be unlinked, so the worker can delete itself. rmdir fails if
// anything else lies in the folder, which then stays.
void RemovePrivateFolder(const std::string& executable) {
    if (!RunsFromPrivateFolder(executable)) return;
    const std::string folder = FolderPart(executable);
    ::unlink((folder + "/" + kWorkerName).c_str());
    ::unlink((folder + "/" + setup::kListFileName).c_str());
    ::rmdir(folder.c_str());
}

} // namespace uninstall
