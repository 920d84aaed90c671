/*
 * Removes files and empty folders, and holds the path helpers that go with this.
 * RemoveFileNoFollow works on a plain name. Where a folder was checked earlier, IdentifyFolder
 * gives its device and inode numbers, and RemoveFileIn or OpenFolder::Open compare them with the
 * folder they have opened. From then on entries are named relative to a descriptor, so replacing
 * the folder's path cannot redirect the removal, which RemoveNameAt carries out without following
 * a link. MakeFolders works the other way and records what it creates.
 */
#include "platform/file_removal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/replace_file.h"

namespace platform {

RemovalResult RemoveFileNoFollow(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a part before the name is not a folder, so nothing can exist under
        // it.
        if (errno == ENOENT || errno == ENOTDIR) return {Removal::Missing, {}};
        return {Removal::Failed, std::strerror(errno)};
    }
    if (S_ISDIR(info.st_mode)) return {Removal::Folder, "it is a folder"};
    if (::unlink(path.c_str()) != 0) return {Removal::Failed, std::strerror(errno)};
    return {Removal::Removed, {}};
}

std::optional<FolderId> IdentifyFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder yields the identity of its target.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

namespace {

// Removes `name` from the open folder `fd`; a folder exactly when `wantFolder` (a link never
// counts as one).
RemovalResult RemoveNameAt(int fd, const std::string& name, bool wantFolder) {
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? RemovalResult{Removal::Missing, {}}
                               : RemovalResult{Removal::Failed, std::strerror(errno)};
    // A folder in place of a file gets its own result, Removal::Folder, while a file or link in
    // place of a folder is a plain failure.
    if (S_ISDIR(info.st_mode) != wantFolder)
        return {wantFolder ? Removal::Failed : Removal::Folder,
                wantFolder ? "it is not a folder" : "it is a folder"};
    // Without AT_REMOVEDIR unlinkat refuses folders; with it, it refuses anything else and folders
    // that still have entries. A change since fstatat therefore cannot remove the wrong kind.
    if (::unlinkat(fd, name.c_str(), wantFolder ? AT_REMOVEDIR : 0) != 0)
        return {Removal::Failed, std::strerror(errno)};
    return {Removal::Removed, {}};
}

// Removes what `path` names through a descriptor of its folder, when that folder is still
// `folder` and the entry is a folder exactly when `wantFolder` (a link never counts as one).
RemovalResult RemoveEntryIn(const FolderId& folder, const std::string& path, bool wantFolder) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return {Removal::Failed, "not an absolute file name"};
    const std::string name = path.substr(slash + 1);
    // O_PATH needs no read permission on the folder and is enough for fstat and the calls relative
    // to it.
    const int fd = ::open(ParentFolder(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {Removal::Missing, {}};
        return {Removal::Failed, std::strerror(errno)};
    }
    struct stat info {};
    const RemovalResult result =
        ::fstat(fd, &info) != 0 || FolderId{info.st_dev, info.st_ino} != folder
            ? RemovalResult{Removal::Failed, "its folder was replaced after it was checked"}
            : RemoveNameAt(fd, name, wantFolder);
    ::close(fd);
    return result;
}

} // namespace

RemovalResult RemoveFileIn(const FolderId& folder, const std::string& path) {
    return RemoveEntryIn(folder, path, false);
}

std::optional<OpenFolder> OpenFolder::Open(const std::string& path, const FolderId& expected) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    OpenFolder folder(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || FolderId{info.st_dev, info.st_ino} != expected)
        return std::nullopt;
    return folder;
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

RemovalResult OpenFolder::Remove(const std::string& relative, bool wantFolder) const {
    int fd = fd_;
    std::string name = relative;
    // The folder opened by the latest step, or -1 while still at `fd_`, which stays open for later
    // calls. For `a/b/c` the walk opens `a`, then `b` from it, and removes `c` there.
    int owned = -1;
    if (const size_t slash = relative.rfind('/'); slash != std::string::npos) {
        // Every step is opened by itself: a link anywhere on the way stops the walk.
        size_t start = 0;
        while (start < slash) {
            const size_t end = relative.find('/', start);
            const std::string step = relative.substr(start, end - start);
            const int next =
                ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Saved because close may change errno before it is examined.
            const int error = errno;
            if (owned >= 0) ::close(owned);
            if (next < 0) {
                if (error == ENOENT) return {Removal::Missing, {}};
                return {Removal::Failed, error == ELOOP || error == ENOTDIR
                                             ? "its folder was replaced after it was checked"
                                             : std::strerror(error)};
            }
            fd = owned = next;
            start = end + 1;
        }
        name = relative.substr(slash + 1);
    }
    const RemovalResult result = RemoveNameAt(fd, name, wantFolder);
    if (owned >= 0) ::close(owned);
    return result;
}

std::string OpenFolder::PathOf(const std::string& name) const {
    // Leads through the open descriptor, so it stays with this folder even if that is renamed, but
    // works only in this process while the OpenFolder lives.
    return "/proc/self/fd/" + std::to_string(fd_) + "/" + name;
}

bool RemoveEmptyFolder(const std::string& path) {
    return IsRealFolder(path) && ::rmdir(path.c_str()) == 0;
}

bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat makes a link whose target is gone count as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which must be freed; it fails when a part
    // of the path does not exist.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string NormalPath(const std::string& absolutePath) {
    // Works on the text alone, so links are not resolved: `/a/./b//../c` gives `/a/c`, and `..` at
    // the root is dropped.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= absolutePath.size()) {
        size_t end = absolutePath.find('/', start);
        if (end == std::string::npos) end = absolutePath.size();
        const std::string part = absolutePath.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
}

void MakeFolders(const std::string& folder, std::vector<std::string>& made) {
    const std::string normal = NormalPath(folder);
    // Visits each prefix from the top: `/a/b` gives `/a`, then, when no slash is left, the whole
    // name.
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = normal.find('/', slash + 1);
        const std::string step = normal.substr(0, slash);
        struct stat info {};
        if (::stat(step.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw FileError(CannotWriteMessage(step, "it is not a folder"));
            continue;
        }
        if (::mkdir(step.c_str(), 0755) != 0)
            throw FileError(CannotWriteMessage(step, std::strerror(errno)));
        // The umask may be tighter; installed folders must be readable by those who run them.
        ::chmod(step.c_str(), 0755);
        // Only folders created here are listed, parents first, and the list stays correct if a
        // later step throws.
        made.push_back(step);
    }
}

} // namespace platform
