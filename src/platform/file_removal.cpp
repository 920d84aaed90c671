#include "platform/file_removal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "core/replace_file.h"

namespace platform {

RemovalResult RemoveFileNoFollow(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {Removal::Missing, {}};
        return {Removal::Failed, std::strerror(errno)};
    }
    if (S_ISDIR(info.st_mode)) return {Removal::Folder, "it is a folder"};
    if (::unlink(path.c_str()) != 0) return {Removal::Failed, std::strerror(errno)};
    return {Removal::Removed, {}};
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
    return ::lstat(path.c_str(), &info) == 0;
}

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string NormalPath(const std::string& absolutePath) {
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
        made.push_back(step);
    }
}

} // namespace platform
