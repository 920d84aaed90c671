#pragma once

#include <string>

namespace platform {

struct FileRead {
    bool ok = false;
    std::string bytes;
    std::string reason; // why it could not be read, for a message
};

// Reads a whole regular file. Anything else (a folder, a pipe, a device) is refused without
// waiting on it, and so is a link at the name unless `followLinks`.
FileRead ReadRegularFile(const std::string& path, bool followLinks = true);

} // namespace platform
