#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace platform {

// Removing what an installer wrote, without ever following a link: a symlink is removed itself,
// a hard link loses only this name, and a folder is never removed through a file name.

enum class Removal { Removed, Missing, Folder, Failed };

struct RemovalResult {
    Removal outcome;
    std::string reason; // for Failed: the system's reason
};

RemovalResult RemoveFileNoFollow(const std::string& path);

// A folder as the file system knows it, whatever name leads there: a name swapped for a link
// since the folder was checked leads to another one.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};
// The folder the path leads to now (links followed); nullopt when it leads to no folder.
std::optional<FolderId> IdentifyFolder(const std::string& path);

// RemoveFileNoFollow for an absolute path, done through a descriptor of its folder and only
// while that folder is still `folder`, so that checks made earlier cannot be dodged by swapping
// a folder on the way for a link. Failed when the folder changed.
RemovalResult RemoveFileIn(const FolderId& folder, const std::string& path);

// A folder opened once, without following a link at its own name, whose entries are removed
// relative to the descriptor: once open, swapping its name (or a subfolder's) for a link reaches
// nothing outside it.
class OpenFolder {
public:
    // Opens `path` when it is a folder itself (not a link) and still `expected`; nullopt otherwise.
    static std::optional<OpenFolder> Open(const std::string& path, const FolderId& expected);
    OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OpenFolder();

    // `relative` ("name" or "sub/name") is reached through subfolders opened without following
    // links; the entry is removed when it is a folder exactly when `wantFolder` is.
    RemovalResult Remove(const std::string& relative, bool wantFolder = false) const;
    // A name that leads into this folder whatever its path leads to now.
    std::string PathOf(const std::string& name) const;

private:
    explicit OpenFolder(int fd) : fd_(fd) {}
    int fd_;
};

// rmdir: only an empty folder goes, and never through a link. False when it stays.
bool RemoveEmptyFolder(const std::string& path);

bool IsRealFolder(const std::string& path); // a folder, not a link to one
bool Exists(const std::string& path);       // anything at all, a dangling link included

// The folder part of an absolute name, without a trailing "/" ("/" for a name in the root).
std::string ParentFolder(const std::string& path);

// The canonical absolute name (links resolved), or empty when the path does not resolve.
std::string RealPath(const std::string& path);

// "/a//b/./c/../d/" -> "/a/b/d": a lexical clean-up that keeps a trailing slash off.
std::string NormalPath(const std::string& absolutePath);

// Creates the folder with all missing parents (mode 0755, whatever the umask) and appends each
// folder it made to `made`, outermost first, also when it fails part way, so a caller can take
// them back. Throws FileError.
void MakeFolders(const std::string& folder, std::vector<std::string>& made);

} // namespace platform
