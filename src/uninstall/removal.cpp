/*
 * Checks whether a plan can be carried out, carries it out and words the result.
 * CheckBeforeRemoval changes nothing and is meant to run first; Remove then takes the menu entries
 * and the key, the listed files, the list itself and finally the emptied folders. Failures do not
 * stop it: they are gathered in the result, and when the list can be rewritten it keeps the paths
 * still to do, so a later run can continue. DescribeResult turns that same result into the message
 * and the success flag.
 */
#include "uninstall/removal.h"

#include <algorithm>
#include <functional>

#include <unistd.h>

#include "core/replace_file.h"
#include "platform/desktop_entry.h"
#include "platform/file_removal.h"
#include "platform/key_store.h"
#include "platform/program_groups.h"
#include "setup/install_layout.h"

namespace uninstall {

using platform::ParentFolder;

namespace {

// Deleting a file needs write and search permission on its folder; the file's own mode does not
// matter.
bool Writable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// An entry that cannot be read counts as foreign and is left alone, as does each entry when the
// plan has no folder.
bool BelongsToThisInstallation(const std::string& entryFile, const std::string& folder) {
    if (folder.empty()) return false;
    const auto entry = platform::ReadDesktopEntry(entryFile);
    return entry && setup::EntryBelongsTo(*entry, folder);
}

// The added slash keeps whole names apart: "/opt/app" holds "/opt/app/x" but not "/opt/apps".
bool IsOrHolds(const std::string& folder, const std::string& path) {
    return path == folder || path.starts_with(folder + "/");
}

// The folders the installation made around the menu group and the key store, innermost first.
// Only those on the way to either are taken: the store is the user's to edit.
std::vector<std::string> CreatedFolders(const platform::KeyStore& store, const Places& places) {
    std::vector<std::string> folders;
    const std::string value =
        store.ReadValue(setup::kUninstallKey, setup::kCreatedFoldersValue).value_or("");
    for (size_t start = 0; start < value.size();) {
        // The last line has no newline, so find gives npos and min brings it back to the size. For
        // "/a\n/a/b", of size 7, the ends are 2 and 7, and start then becomes 8 and stops the
        // loop.
        const size_t end = std::min(value.find('\n', start), value.size());
        const std::string folder = value.substr(start, end - start);
        // A stored line counts only if it is absolute, already in normal form, and is or holds the
        // menu folder or the store's base; others are dropped silently.
        if (!folder.empty() && folder.front() == '/' && platform::NormalPath(folder) == folder &&
            (IsOrHolds(folder, places.applications) || IsOrHolds(folder, store.base())))
            folders.push_back(folder);
        start = end + 1;
    }
    // A folder's path is always longer than its parent's, so sorting by length puts children
    // first, and each parent may be empty when its turn comes.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return folders;
}

} // namespace

// Returns the reason for refusing, or nothing when the removal may start. It looks at each folder
// up front, so that a lack of permission shows before the first file is gone rather than halfway.
std::optional<std::string> CheckBeforeRemoval(const Plan& plan, const Places& places) {
    if (plan.folderIsLink)
        return "The install folder \"" + plan.folder.substr(0, plan.folder.size() - 1) +
               "\" is a symbolic link, and Lumaflip removes nothing through one. Nothing was "
               "removed.";
    if (platform::ProgramGroups(places.applications).Connect() ==
        platform::ProgramGroups::Connection::NotWritable)
        return "Can not delete program item,Uninstall not be complete.";
    std::vector<std::string> folders;
    // Several lines may share a folder; testing it again does no harm.
    for (const PlannedLine& line : plan.lines) folders.push_back(ParentFolder(line.path));
    if (!plan.listFile.empty() && platform::Exists(plan.listFile))
        folders.push_back(ParentFolder(plan.listFile));
    const std::string group = places.applications + "/" + setup::kGroupName;
    if (platform::IsRealFolder(group)) folders.push_back(group);
    for (const std::string& folder : folders)
        if (!Writable(folder))
            return "Lumaflip cannot be removed by this user: \"" + folder +
                   "\" cannot be written.\nRun the uninstaller as the user who installed Lumaflip "
                   "(as root for an installation for all users). Nothing was removed.";
    return std::nullopt;
}

// Works through the plan and reports each path as removed, failed or skipped. The key's folder
// list has to be read before the key goes, the files must go before their folders, and the list
// comes after the files because its fate depends on whether anything failed.
RemovalResult Remove(const Plan& plan, const Places& places, const RemovalProgress& progress) {
    RemovalResult result;
    result.skipped = plan.skipped;
    // Stays empty unless the key describes this installation, so the folders around another one's
    // menu or store are not touched at the end.
    std::vector<std::string> created;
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
            // The plan's folder ends in a slash, so "/opt/Lumaflip" in the key is compared as
            // "/opt/Lumaflip/". A key of an installation elsewhere is kept.
            if (location && platform::NormalPath(*location) + "/" == plan.folder) {
                // The folder list is a value under this key, so it must be read before the key is
                // deleted.
                created = CreatedFolders(store, places);
                result.keyDeleted = store.DeleteKey(setup::kUninstallKey);
            }
        } catch (const platform::KeyStoreError& error) {
            // This label does not begin with a slash, which keeps it out of the rewritten list
            // below; as a failure it still keeps the list from being removed.
            fail("the uninstall entry", error.what());
        }
    }

    // D is opened once, as the folder that was checked, and everything in it goes through that
    // handle: a name swapped for a link from now on leads nowhere.
    if (AfterFolderCheck) AfterFolderCheck();
    // Stays empty if the folder cannot be opened as the one identified in the plan. Lines inside
    // it then fail with the reason below instead of being removed by name.
    std::optional<platform::OpenFolder> folder;
    if (plan.folderId)
        folder = platform::OpenFolder::Open(plan.folder.substr(0, plan.folder.size() - 1),
                                            *plan.folderId);
    const platform::RemovalResult replaced{platform::Removal::Failed,
                                           "its folder was replaced after it was checked"};

    int position = 0;
    for (const PlannedLine& line : plan.lines) {
        // Counts lines that are then passed over too, so the bar keeps step with the plan.
        progress(++position, line.path);
        // A menu entry whose deletion failed above may also be a line of the list; it is not tried
        // twice, so it is reported once.
        const bool failedBefore =
            std::any_of(result.failed.begin(), result.failed.end(),
                        [&](const auto& failure) { return failure.first == line.path; });
        if (failedBefore) continue;
        // A file outside the install folder may have been replaced by another installation's
        // entry, which stays. A missing one goes on and ends as Missing.
        if (line.kind != LineKind::InstallFolder && platform::Exists(line.path) &&
            !BelongsToThisInstallation(line.path, plan.folder))
            continue;
        // Files in the install folder are removed by the name relative to its handle: with the
        // folder "/opt/L/", "/opt/L/a/x" becomes "a/x".
        const platform::RemovalResult removal =
            line.kind != LineKind::InstallFolder ? platform::RemoveFileIn(line.folder, line.path)
            : folder ? folder->Remove(line.path.substr(plan.folder.size()))
                     : replaced;
        switch (removal.outcome) {
        case platform::Removal::Removed: result.removed.push_back(line.path); break;
        // Neither removed nor failed: the file is gone, as wanted, so a repeated run is not held
        // up by earlier work.
        case platform::Removal::Missing: break;
        case platform::Removal::Folder: fail(line.path, "it is a folder"); break;
        case platform::Removal::Failed: fail(line.path, removal.reason); break;
        }
    }

    // The list lies in D, so with no D there is no list either.
    if (!plan.listFile.empty() && plan.folderId) {
        progress(plan.progressCount, plan.listFile);
        const std::string listName = plan.listFile.substr(plan.folder.size());
        if (!folder) {
            fail(plan.listFile, replaced.reason);
        } else if (result.failed.empty()) {
            // With no failures the list has served its purpose. If it is already missing, that is
            // no failure either.
            const platform::RemovalResult removal = folder->Remove(listName);
            if (removal.outcome == platform::Removal::Removed)
                result.removed.push_back(plan.listFile);
            else if (removal.outcome != platform::Removal::Missing)
                fail(plan.listFile, removal.reason);
        } else {
            // Writes a shorter list in the same form: the identification, the paths that failed,
            // and the list itself last. After 2 failures among 40 files it names those 2 and
            // itself, and the next run takes up only these.
            std::vector<std::string> rest = {setup::kListIdentification};
            for (const auto& [path, reason] : result.failed)
                if (path.front() == '/') rest.push_back(path);
            rest.push_back(plan.listFile);
            const std::string text = setup::FormatUninstallList(rest);
            try {
                WriteFileReplacing(
                    folder->PathOf(listName),
                    [&](ReplaceFile& out) { out.write(text.data(), text.size()); }, 0644);
            } catch (const FileError& error) {
                fail(plan.listFile, error.what());
            }
        }
        // Folders the installation made go once empty; anything the user put there keeps them.
        if (folder) {
            // The library folder lies within the install folder, which cannot become empty before
            // it is gone.
            folder->Remove(setup::kLibraryFolder, true);
            folder.reset();
            // The handle is closed and the next removal goes by name, so the identity is compared
            // once more: a different folder now under that name is left alone.
            if (platform::IdentifyFolder(ParentFolder(plan.listFile)) == *plan.folderId)
                platform::RemoveEmptyFolder(ParentFolder(plan.listFile));
        }
    }
    platform::RemoveEmptyFolder(places.applications + "/" + setup::kGroupName);
    // Runs after the menu group's folder is removed, since these may enclose it. The innermost
    // come first, and one that still holds something stays.
    for (const std::string& made : created) platform::RemoveEmptyFolder(made);
    return result;
}

// Success needs no failures, no skipped lines and something actually removed, if only the key. An
// empty result gets its own message and counts as no success, so the caller opens no product page.
Outcome DescribeResult(const RemovalResult& result) {
    if (result.failed.empty() && result.skipped.empty()) {
        if (result.removed.empty() && !result.keyDeleted)
            return {"Lumaflip is not installed here any more: there was nothing left to remove.",
                    false};
        return {"Lumaflip was successfully removed from your computer.", true};
    }
    std::string text = result.removed.empty() ? "Nothing could be removed."
                                              : "Lumaflip was removed from your computer, except:";
    // A few are named and the rest counted, so that the message box fits on a screen.
    auto name = [&](size_t count, const std::function<std::string(size_t)>& line) {
        constexpr size_t kNamed = 10;
        // Thirteen entries give ten lines and "... and 3 more"; exactly ten give no such line.
        for (size_t i = 0; i < std::min(count, kNamed); ++i) text += "\n" + line(i);
        if (count > kNamed) text += "\n... and " + std::to_string(count - kNamed) + " more";
    };
    if (!result.failed.empty()) {
        // The other heading already ends in "except:" and leads into the names; this one is a full
        // sentence and needs a lead-in.
        if (result.removed.empty()) text += "\nThese stay:";
        name(result.failed.size(), [&](size_t i) {
            return result.failed[i].first + " (" + result.failed[i].second + ")";
        });
        text += "\nRun the uninstaller again once they can be removed.";
    }
    if (!result.skipped.empty()) {
        text += "\n\nThese lines of the uninstall list were left alone, as setup does not install "
                "them there:";
        name(result.skipped.size(), [&](size_t i) { return result.skipped[i]; });
    }
    return {text, false};
}

} // namespace uninstall
