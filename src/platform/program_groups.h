#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Program groups of the menu: a group is a sub-folder of an applications folder that holds
// desktop entries, which menus list under their categories.
class ProgramGroups {
public:
    explicit ProgramGroups(std::string applicationsFolder);

    enum class Connection { Connected, Missing, NotWritable };
    // A missing applications folder holds no groups; one that cannot be written cannot lose any.
    Connection Connect() const;

    // The folder of a group: a leading "/" of the name is dropped and a trailing one added.
    std::string GroupFolder(const std::string& group) const;
    // Creates the group's folder with its missing parents, appending each folder made to `made`.
    // Throws FileError.
    void CreateGroup(const std::string& group, std::vector<std::string>& made) const;

    struct Deletion {
        std::vector<std::string> removed;
        std::vector<std::pair<std::string, std::string>> failed; // file, reason
        bool folderRemoved = false;
    };
    // Removes the group's "*.desktop" entries that `owned` accepts (links are removed, never
    // followed), then the group's folder if that left it empty.
    Deletion DeleteGroup(const std::string& group,
                         const std::function<bool(const std::string& entryFile)>& owned) const;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

} // namespace platform
