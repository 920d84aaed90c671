#include "uninstall/removal.h"

#include <algorithm>

#include <unistd.h>

#include "core/replace_file.h"
#include "platform/desktop_entry.h"
#include "platform/file_removal.h"
#include "platform/key_store.h"
#include "platform/program_groups.h"
#include "setup/install_layout.h"

namespace uninstall {

namespace {

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Writable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool BelongsToThisInstallation(const std::string& entryFile, const std::string& folder) {
    if (folder.empty()) return false;
    const auto entry = platform::ReadDesktopEntry(entryFile);
    return entry && setup::EntryBelongsTo(*entry, folder);
}

} // namespace

std::optional<std::string> CheckBeforeRemoval(const Plan& plan, const Places& places) {
    if (platform::ProgramGroups(places.applications).Connect() ==
        platform::ProgramGroups::Connection::NotWritable)
        return "Can not delete program item,Uninstall not be complete.";
    std::vector<std::string> folders;
    for (const PlannedLine& line : plan.lines) folders.push_back(Parent(line.path));
    if (!plan.listFile.empty() && platform::Exists(plan.listFile))
        folders.push_back(Parent(plan.listFile));
    const std::string group = places.applications + "/" + setup::kGroupName;
    if (platform::IsRealFolder(group)) folders.push_back(group);
    for (const std::string& folder : folders)
        if (!Writable(folder))
            return "Lumaflip cannot be removed by this user: \"" + folder +
                   "\" cannot be written.\nRun the uninstaller as the user who installed Lumaflip "
                   "(as root for an installation for all users). Nothing was removed.";
    return std::nullopt;
}

RemovalResult Remove(const Plan& plan, const Places& places, const RemovalProgress& progress) {
    RemovalResult result;
    result.skipped = plan.skipped;
    std::vector<std::string> done;
    auto fail = [&](const std::string& path, const std::string& reason) {
        result.failed.emplace_back(path, reason);
    };

    if (!plan.folder.empty()) {
        // The group: only the entries of this installation. A newer one elsewhere keeps its own.
        const platform::ProgramGroups groups(places.applications);
        const auto deletion = groups.DeleteGroup(setup::kGroupName, [&](const std::string& file) {
            return BelongsToThisInstallation(file, plan.folder);
        });
        for (const std::string& file : deletion.removed) result.removed.push_back(file);
        for (const auto& [file, reason] : deletion.failed) fail(file, reason);

        // The key, when it describes this installation.
        try {
            platform::KeyStore store = platform::KeyStore::ForCurrentUser();
            const auto location = store.ReadValue(setup::kUninstallKey, "InstallLocation");
            if (location && platform::NormalPath(*location) + "/" == plan.folder)
                result.keyDeleted = store.DeleteKey(setup::kUninstallKey);
        } catch (const platform::KeyStoreError& error) {
            fail("the uninstall entry", error.what());
        }
    }

    int position = 0;
    for (const PlannedLine& line : plan.lines) {
        progress(++position, line.path);
        const bool failedBefore =
            std::any_of(result.failed.begin(), result.failed.end(),
                        [&](const auto& failure) { return failure.first == line.path; });
        if (failedBefore) continue;
        if (line.kind != LineKind::InstallFolder && platform::Exists(line.path) &&
            !BelongsToThisInstallation(line.path, plan.folder))
            continue;
        const platform::RemovalResult removal = platform::RemoveFileNoFollow(line.path);
        switch (removal.outcome) {
        case platform::Removal::Removed: result.removed.push_back(line.path); break;
        case platform::Removal::Missing: break;
        case platform::Removal::Folder: fail(line.path, "it is a folder"); break;
        case platform::Removal::Failed: fail(line.path, removal.reason); break;
        }
    }

    if (!plan.listFile.empty()) {
        progress(plan.progressCount, plan.listFile);
        if (result.failed.empty()) {
            const platform::RemovalResult removal = platform::RemoveFileNoFollow(plan.listFile);
            if (removal.outcome == platform::Removal::Removed)
                result.removed.push_back(plan.listFile);
            else if (removal.outcome != platform::Removal::Missing)
                fail(plan.listFile, removal.reason);
        } else {
            std::vector<std::string> rest = {setup::kListIdentification};
            for (const auto& [path, reason] : result.failed)
                if (path.front() == '/') rest.push_back(path);
            rest.push_back(plan.listFile);
            const std::string text = setup::FormatUninstallList(rest);
            try {
                WriteFileReplacing(
                    plan.listFile, [&](ReplaceFile& out) { out.write(text.data(), text.size()); },
                    0644);
            } catch (const FileError& error) {
                fail(plan.listFile, error.what());
            }
        }
        // Folders the installation made go once empty; anything the user put there keeps them.
        platform::RemoveEmptyFolder(plan.folder + setup::kLibraryFolder);
        platform::RemoveEmptyFolder(plan.folder);
    }
    platform::RemoveEmptyFolder(places.applications + "/" + setup::kGroupName);
    return result;
}

Outcome DescribeResult(const RemovalResult& result) {
    if (result.failed.empty() && result.skipped.empty()) {
        if (result.removed.empty() && !result.keyDeleted)
            return {"Lumaflip is not installed here any more: there was nothing left to remove.",
                    false};
        return {"Lumaflip was successfully removed from your computer.", true};
    }
    std::string text = result.removed.empty() ? "Nothing could be removed."
                                              : "Lumaflip was removed from your computer, except:";
    if (!result.failed.empty()) {
        if (result.removed.empty()) text += "\nThese stay:";
        for (const auto& [path, reason] : result.failed) text += "\n" + path + " (" + reason + ")";
        text += "\nRun the uninstaller again once they can be removed.";
    }
    if (!result.skipped.empty()) {
        text += "\n\nThese lines of the uninstall list were left alone, as setup does not install "
                "them there:";
        for (const std::string& line : result.skipped) text += "\n" + line;
    }
    return {text, false};
}

} // namespace uninstall
