#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uninstall/uninstall_list.h"

namespace uninstall {

// Checks that come before anything is removed: that the menu's group can be deleted at all, and
// that every folder something will be removed from can be written (it cannot, for example, when
// a user runs the uninstaller of an installation made by root). The message for the user when
// the removal must not start.
std::optional<std::string> CheckBeforeRemoval(const Plan& plan, const Places& places);

// How the window follows the removal: `line` is shown and the progress set to `position`.
using RemovalProgress = std::function<void(int position, const std::string& line)>;

struct RemovalResult {
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, std::string>> failed; // what stays, and why
    std::vector<std::string> skipped;                        // list lines not acted on
    bool keyDeleted = false;
};

// Removes the group's entries of this installation, the uninstall key when it names this
// installation's folder, and every planned file without following links; desktop entries only
// when they belong to this installation. Then the list: deleted when everything went, otherwise
// rewritten with just what stays, so that another run can finish. Folders left empty go.
RemovalResult Remove(const Plan& plan, const Places& places, const RemovalProgress& progress);

// Runs in Remove right after the install folder was checked and before it is opened: a test
// swaps the folder there.
inline std::function<void()> AfterFolderCheck;

// The words for the user at the end, and whether it was a complete success.
struct Outcome {
    std::string text;
    bool success = false;
};
Outcome DescribeResult(const RemovalResult& result);

} // namespace uninstall
