/*
 * Handles menu groups as sub-folders of one applications folder. GroupFolder turns a group name
 * into a path for both creating and deleting, and DeleteGroup leaves to the caller's `owned` which
 * entries may go.
 */
#include "platform/program_groups.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "platform/file_removal.h"

namespace fs = std::filesystem;

namespace platform {

ProgramGroups::ProgramGroups(std::string applicationsFolder)
    : folder_(std::move(applicationsFolder)) {}

ProgramGroups::Connection ProgramGroups::Connect() const {
    if (!Exists(folder_)) return Connection::Missing;
    // Adding or removing entries in a folder takes both write and search permission.
    return ::access(folder_.c_str(), W_OK | X_OK) == 0 ? Connection::Connected
                                                       : Connection::NotWritable;
}

std::string ProgramGroups::GroupFolder(const std::string& group) const {
    std::string name = group;
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (name.empty() || name.back() != '/') name += '/';
    return folder_ + "/" + name;
}

void ProgramGroups::CreateGroup(const std::string& group, std::vector<std::string>& made) const {
    MakeFolders(GroupFolder(group), made);
}

ProgramGroups::Deletion
ProgramGroups::DeleteGroup(const std::string& group,
                           const std::function<bool(const std::string&)>& owned) const {
    Deletion result;
    std::string folder = GroupFolder(group);
    // With a trailing "/" the system would follow a link at this name, and the check below has to
    // see the link itself.
    folder.pop_back();
    if (!IsRealFolder(folder)) return result;
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".desktop" has 8 characters, so a file named just that is passed over.
        if (name.size() > 8 && name.ends_with(".desktop")) entries.push_back(it->path().string());
    }
    // The names are gathered before any removal, so deleting does not disturb the listing, and
    // sorting makes the order of the results repeatable.
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) {
        if (!owned(entry)) continue;
        const RemovalResult removal = RemoveFileNoFollow(entry);
        // An entry that vanished in the meantime is neither removed nor failed.
        if (removal.outcome == Removal::Removed)
            result.removed.push_back(entry);
        else if (removal.outcome != Removal::Missing)
            result.failed.emplace_back(entry, removal.reason);
    }
    // Entries that were not owned or could not be removed keep the folder in place.
    result.folderRemoved = RemoveEmptyFolder(folder);
    return result;
}

} // namespace platform
