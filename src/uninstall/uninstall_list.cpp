/*
 * Turns the list setup wrote into a plan of what may be removed, and deletes nothing itself.
 * LoadList reads the bytes, splits them with setup's own parser and refuses a list whose first
 * line is not the identification. MakePlan then takes the lines, derives the install folder from
 * the last one, and sorts the others into accepted and skipped by exact place and name. The plan
 * reflects the disk at the moment of the call, so an accepted line also carries the identity of
 * its parent folder for the removal that follows.
 */
#include "uninstall/uninstall_list.h"

#include <algorithm>
#include <unordered_set>

#include "platform/file_reading.h"
#include "platform/file_removal.h"
#include "platform/standard_folders.h"
#include "setup/install_folder.h"
#include "setup/install_layout.h"

namespace uninstall {

using platform::ParentFolder;

namespace {

// A path that normalising would change is refused, not corrected, so the prefix and equality tests
// in MakePlan meet one spelling only.
bool Clean(const std::string& path) {
    return !path.empty() && path.front() == '/' && platform::NormalPath(path) == path;
}

// The line's parent is the expected folder itself, reached without any link other than those
// in the expected folder's own name.
bool RealParentIs(const std::string& line, const std::string& expected) {
    const std::string parent = ParentFolder(line);
    const std::string real = platform::RealPath(parent);
    // Two folders that cannot be resolved would both give an empty text and compare equal, so an
    // empty result is refused first.
    return !real.empty() && real == platform::RealPath(expected);
}

} // namespace

ListLoad LoadList(const std::string& listFile) {
    ListLoad load;
    platform::FileRead read = platform::ReadRegularFile(listFile, false);
    if (!read.ok) {
        load.reason = "\"" + listFile + "\" cannot be read: " + read.reason + ".";
        return load;
    }
    load.bytes = std::move(read.bytes);
    load.lines = setup::ParseUninstallList(load.bytes);
    // This test has to precede front(), which is undefined on an empty vector.
    if (load.lines.empty()) {
        load.reason = "\"" + listFile + "\" is empty.";
        return load;
    }
    if (load.lines.front() != setup::kListIdentification) {
        load.reason = "\"" + listFile + "\" is not an uninstall list of Lumaflip.";
        return load;
    }
    load.ok = true;
    return load;
}

Places CurrentPlaces() {
    return {platform::DesktopFolder(), platform::ApplicationsFolder(platform::IsAdministrator())};
}

Plan MakePlan(const std::vector<std::string>& lines, const Places& places) {
    Plan plan;
    // The identification line is no step: a list of 5 lines gives 4, and an empty one gives 0, not
    // -1.
    plan.progressCount = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    if (lines.size() >= 2) {
        const std::string& own = lines.back();
        const std::string suffix = std::string("/") + setup::kListFileName;
        // The folder must be one setup would install into: never "/", the home folder, /usr ...
        if (Clean(own) && own.ends_with(suffix) &&
            setup::CheckInstallFolder(ParentFolder(own)).error.empty()) {
            // The closing slash makes the prefix test below match whole names: "/opt/ab/x" does
            // not start with "/opt/a/".
            plan.folder = ParentFolder(own) + "/";
            plan.folderId = platform::IdentifyFolder(ParentFolder(own));
            plan.folderIsLink = plan.folderId && !platform::IsRealFolder(ParentFolder(own));
            plan.listFile = own;
        }
    }

    std::vector<std::string> installNames = setup::PayloadNames();
    installNames.push_back(setup::kSettingsFileName);
    installNames.push_back(setup::kIconFileName);
    const std::string group = places.applications + "/" + setup::kGroupName;

    std::unordered_set<std::string> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // insert reports false for a path seen before, so a repeated line is planned or skipped
        // once.
        if (line == plan.listFile || !seen.insert(line).second) continue;
        // Names of nothing are skipped without a word, as a second run would find them.
        if (!platform::Exists(line)) continue;

        std::optional<LineKind> accepted;
        if (Clean(line) && !plan.folder.empty() && line.starts_with(plan.folder)) {
            const std::string name = line.substr(plan.folder.size());
            const bool known =
                std::find(installNames.begin(), installNames.end(), name) != installNames.end();
            bool realParent = false;
            if (name.find('/') == std::string::npos) {
                realParent = RealParentIs(line, plan.folder);
            } else {
                // The libraries' folder must be a folder of its own, not a link elsewhere.
                const std::string libraries = plan.folder + setup::kLibraryFolder;
                const std::string folder = platform::RealPath(plan.folder);
                // The install folder may itself be reached through a link, so both sides are
                // compared as resolved paths; the library folder below it may not be one.
                realParent =
                    !folder.empty() && platform::IsRealFolder(libraries) &&
                    platform::RealPath(ParentFolder(line)) == folder + "/" + setup::kLibraryFolder;
            }
            if (known && realParent) accepted = LineKind::InstallFolder;
        } else if (Clean(line) && !places.desktop.empty() &&
                   line == places.desktop + "/" + setup::kDesktopEntryName &&
                   RealParentIs(line, places.desktop)) {
            accepted = LineKind::Desktop;
        } else if (Clean(line) && ParentFolder(line) == group && platform::IsRealFolder(group) &&
                   RealParentIs(line, group)) {
            const std::string name = line.substr(group.size() + 1);
            for (const char* entry : setup::kGroupEntries)
                if (name == entry) accepted = LineKind::Group;
        }
        // An accepted line whose parent cannot be identified is skipped too, since PlannedLine
        // needs that identity.
        const std::optional<platform::FolderId> folder =
            platform::IdentifyFolder(ParentFolder(line));
        if (accepted && folder)
            plan.lines.push_back({line, *accepted, *folder});
        else
            plan.skipped.push_back(line);
    }
    return plan;
}

} // namespace uninstall
