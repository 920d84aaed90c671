#pragma once

#include <string>
#include <vector>

namespace platform {

// Removing what an installer wrote, without ever following a link: a symlink is removed itself,
// a hard link loses only this name, and a folder is never removed through a file name.

enum class Removal { Removed, Missing, Folder, Failed };

struct RemovalResult {
    Removal outcome;
    std::string reason; // for Failed: the system's reason
};

RemovalResult RemoveFileNoFollow(const std::string& path);

// rmdir: only an empty folder goes, and never through a link. False when it stays.
bool RemoveEmptyFolder(const std::string& path);

bool IsRealFolder(const std::string& path); // a folder, not a link to one
bool Exists(const std::string& path);       // anything at all, a dangling link included

// The canonical absolute name (links resolved), or empty when the path does not resolve.
std::string RealPath(const std::string& path);

// "/a//b/./c/../d/" -> "/a/b/d": a lexical clean-up that keeps a trailing slash off.
std::string NormalPath(const std::string& absolutePath);

// Creates the folder with all missing parents (mode 0755, whatever the umask) and appends each
// folder it made to `made`, outermost first, also when it fails part way, so a caller can take
// them back. Throws FileError.
void MakeFolders(const std::string& folder, std::vector<std::string>& made);

} // namespace platform
