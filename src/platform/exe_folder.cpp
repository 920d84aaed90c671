#include "platform/exe_folder.h"

#include <vector>

#include <unistd.h>

namespace platform {

std::string FolderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return "./";
    return fileName.substr(0, slash + 1);
}

std::string ExecutablePath() {
    // readlink does not say when it truncated, so grow until the name fits with room left.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    return path.empty() ? std::string() : FolderOf(path);
}

} // namespace platform
