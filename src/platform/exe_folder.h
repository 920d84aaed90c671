#pragma once

#include <string>

namespace platform {

// The folder of the running executable, ending in "/"; empty when /proc is not readable.
std::string ExecutableFolder();
// The running executable's full name; empty when /proc is not readable.
std::string ExecutablePath();

// The folder part of a full file name, ending in "/".
std::string FolderOf(const std::string& fileName);

} // namespace platform
