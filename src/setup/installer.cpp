/*
 * Carries out one installation as a series of steps that share a journal and a growing list. The
 * journal records new files, folders and the key, so that a stop or failure can undo them; the
 * list becomes the uninstall file. Folders come first, then the payload and icon, the desktop
 * entry, the menu group, and last the list and key. Errors in the desktop entry's files and in the
 * menu group are reported or passed over, while errors in the other steps end the run.
 */
#include "setup/installer.h"

#include <algorithm>
#include <functional>
#include <map>

#include <sys/stat.h>

#include "core/replace_file.h"
#include "platform/desktop_entry.h"
#include "platform/file_removal.h"
#include "platform/key_store.h"
#include "platform/program_groups.h"
#include "platform/standard_folders.h"
#include "setup/install_layout.h"

namespace setup {

namespace {

// Not derived from std::exception, so handlers for ordinary errors let it through and run() can
// tell a stop from a failure.
class StopRequested {};

// Remembers what a run made, so that a failure can take it back and leave nothing unlisted.
// Files go only into folders pinned once checked: one swapped for a link since then is refused,
// and taking a file back never reaches through such a link either.
class Journal {
public:
    // Public because the folder-making calls append to it. Parents must come before their
    // children, as rollBack removes from the back.
    std::vector<std::string> folders;

    // Must be called for a folder before writeFile is used on it. The normalised path is the key,
    // so a trailing "/" makes no difference.
    void pin(const std::string& folder) {
        const std::optional<platform::FolderId> id = platform::IdentifyFolder(folder);
        if (!id) throw FileError(CannotWriteMessage(folder, "it is not a folder"));
        pinned_[platform::NormalPath(folder)] = *id;
    }

    // Writes through `write` into a pinned folder; a file that was not there before is remembered.
    void writeFile(const std::string& path, const std::function<void()>& write) {
        const std::string folder = platform::ParentFolder(path);
        // Throws when the folder was not pinned, so a forgotten pin ends in an error and not in an
        // unchecked write.
        const platform::FolderId id = pinned_.at(platform::NormalPath(folder));
        if (platform::IdentifyFolder(folder) != id)
            throw FileError(
                CannotWriteMessage(path, "its folder was replaced after it was checked"));
        // This has to be asked before writing, as the file exists afterwards in either case. A
        // file that was replaced is not recorded, so rollBack leaves it in place.
        const bool existed = platform::Exists(path);
        write();
        if (!existed) files_.emplace_back(path, id);
    }
    void keyCreated() { keyCreated_ = true; }

    // Files and the key go before the folders, because a folder can be removed only once it is
    // empty.
    void rollBack() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it)
            platform::RemoveFileIn(it->second, it->first);
        if (keyCreated_) {
            // A key that cannot be deleted must not keep the folders below from being removed.
            try {
                platform::KeyStore::ForCurrentUser().DeleteKey(kUninstallKey);
            } catch (const platform::KeyStoreError&) {
            }
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            platform::RemoveEmptyFolder(*it);
    }

private:
    std::map<std::string, platform::FolderId> pinned_;
    std::vector<std::pair<std::string, platform::FolderId>> files_;
    bool keyCreated_ = false;
};

void WriteBytes(const std::string& path, std::string_view bytes, mode_t mode) {
    WriteFileReplacing(
        path, [&](ReplaceFile& out) { out.write(bytes.data(), bytes.size()); }, mode);
}

class InstallRun {
public:
    InstallRun(const std::vector<PayloadFile>& payload, const InstallRequest& request,
               InstallObserver& observer)
        : payload_(payload), request_(request), observer_(observer) {}

    InstallResult run() {
        InstallResult result;
        folder_ = platform::NormalPath(request_.folder);
        // The later steps append names directly, so the folder needs its "/"; the root already has
        // one.
        if (folder_ != "/") folder_ += "/";
        result.folder = folder_;
        try {
            // This has its own handler so that the caller can tell an unusable folder from a later
            // failure.
            platform::MakeFolders(folder_, journal_.folders);
            journal_.pin(folder_);
        } catch (const FileError& error) {
            journal_.rollBack();
            result.outcome = InstallOutcome::FolderFailed;
            result.error = error.what();
            return result;
        }
        try {
            observer_.started(static_cast<int>(payload_.size()));
            // The order matters: each step adds its lines to list_, and the last one writes that
            // list out.
            writePayload();
            writeDesktopEntry();
            createStartMenuGroup();
            writeListAndKey();
            result.outcome = InstallOutcome::Installed;
            result.listLines = list_;
            return result;
        } catch (const StopRequested&) {
            result.outcome = InstallOutcome::Stopped;
        } catch (const std::exception& error) {
            result.outcome = InstallOutcome::Failed;
            result.error = error.what();
        }
        // Reached by a stop and by a failure alike; a successful run has already returned.
        journal_.rollBack();
        return result;
    }

private:
    void writePayload() {
        const std::string libraries = folder_ + kLibraryFolder;
        struct stat info {};
        // lstat looks at a link itself, so a link to a folder is not taken for a folder here.
        if (::lstat(libraries.c_str(), &info) != 0) {
            // The umask reduces the mode given to mkdir, so chmod sets it again: a umask of 077
            // would otherwise leave 0700.
            if (::mkdir(libraries.c_str(), 0755) != 0)
                throw FileError(CannotWriteMessage(libraries, "the folder cannot be created"));
            ::chmod(libraries.c_str(), 0755);
            // Only a folder made by this run is recorded, so rolling back keeps one that was there
            // before.
            journal_.folders.push_back(libraries);
        } else if (!S_ISDIR(info.st_mode)) {
            // A link here would send the libraries, and later the uninstaller, somewhere else.
            throw FileError(CannotWriteMessage(libraries, "it is not a folder of its own"));
        }
        journal_.pin(libraries);

        list_ = {kListIdentification};
        int n = 0;
        for (const PayloadFile& file : payload_) {
            // The observer handles events first, so a stop requested during them is seen before
            // the next file is written.
            observer_.beforeFile();
            if (observer_.stopRequested()) throw StopRequested();
            const std::string target = folder_ + file.name;
            journal_.writeFile(target,
                               [&] { WriteBytes(target, file.bytes, PayloadMode(file.name)); });
            observer_.fileWritten(++n, target);
            list_.push_back(target);
            // The settings file gets its line right after the uninstaller's, whether or not it
            // exists yet.
            if (file.name == kUninstallerName) list_.push_back(folder_ + kSettingsFileName);
        }
        // Catches a stop requested during the last file. From here on the request is no longer
        // looked at, and the run goes through to its end.
        if (observer_.stopRequested()) throw StopRequested();
        const std::string icon = folder_ + kIconFileName;
        journal_.writeFile(icon, [&] { WriteBytes(icon, request_.iconBytes, 0644); });
        list_.push_back(icon);
    }

    void writeDesktopEntry() {
        if (!request_.desktopIcon || request_.allUsers) return;
        const std::string desktop = platform::DesktopFolder();
        struct stat info {};
        // stat follows links, unlike the check of the library folder, so a desktop that is a link
        // to a folder is accepted.
        if (desktop.empty() || ::stat(desktop.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        const std::string entry = desktop + "/" + kDesktopEntryName;
        // Failing to write the icon only costs the icon. The list gets its line after the write,
        // so it does not name an entry that failed.
        try {
            journal_.pin(desktop);
            // Executable, so desktops that ask before running a launcher trust this one.
            journal_.writeFile(
                entry, [&] { platform::WriteDesktopEntry(ConverterEntry(folder_), entry, 0755); });
            list_.push_back(entry);
        } catch (const FileError&) {
            observer_.desktopEntryFailed();
        }
    }

    // The Start-menu step: its errors end the step, never the installation.
    void createStartMenuGroup() {
        const platform::ProgramGroups groups(platform::ApplicationsFolder(request_.allUsers));
        const std::string group = groups.GroupFolder(kGroupName);
        try {
            // Marks where CreateGroup's additions begin. If 2 folders were recorded and 4 are
            // afterwards, the last two are copied to createdAround_, leaving out the install
            // folders.
            const size_t before = journal_.folders.size();
            groups.CreateGroup(kGroupName, journal_.folders);
            createdAround_.insert(createdAround_.end(), journal_.folders.begin() + before,
                                  journal_.folders.end());
            journal_.pin(group);
        } catch (const FileError&) {
            observer_.startMenuFolderFailed();
            return;
        }
        // Written in the reverse of the order in kGroupEntries, with the converter's entry last.
        const std::pair<const char*, platform::DesktopEntry> entries[] = {
            {kGroupEntries[3], WebEntry(folder_, request_.productPage)},
            {kGroupEntries[2], UninstallEntry(folder_)},
            {kGroupEntries[1], HelpEntry(folder_)},
            {kGroupEntries[0], ConverterEntry(folder_)},
        };
        std::vector<std::string> written;
        // The first error ends the loop. Entries written until then stay in the menu and are
        // listed below.
        try {
            for (const auto& item : entries) {
                const std::string file = group + item.first;
                journal_.writeFile(file,
                                   [&] { platform::WriteDesktopEntry(item.second, file, 0644); });
                written.push_back(item.first);
            }
        } catch (const std::exception&) {
        }
        // Goes through the fixed order again, so the list does not depend on the order of writing.
        for (const char* name : kGroupEntries)
            if (std::find(written.begin(), written.end(), name) != written.end())
                list_.push_back(group + name);
    }

    void writeListAndKey() {
        const std::string listFile = folder_ + kListFileName;
        // The list names itself too, and must be complete before its text is formatted.
        list_.push_back(listFile);
        const std::string text = FormatUninstallList(list_);
        journal_.writeFile(listFile, [&] { WriteBytes(listFile, text, 0644); });

        platform::KeyStore store = platform::KeyStore::ForCurrentUser();
        // Noted before the key is created, so a creation that fails halfway is undone as well. A
        // key from an earlier installation is not deleted by a rollback.
        if (!store.KeyExists(kUninstallKey)) journal_.keyCreated();
        // What an earlier installation made stays recorded, as it made those folders.
        const std::optional<std::string> earlier =
            store.ReadValue(kUninstallKey, kCreatedFoldersValue);
        std::vector<std::string> made;
        try {
            store.CreateKey(kUninstallKey, made);
        } catch (const platform::KeyStoreError&) {
            // Folders made before the error are handed to the journal first, so that the rollback
            // can remove them.
            journal_.folders.insert(journal_.folders.end(), made.begin(), made.end());
            throw;
        }
        journal_.folders.insert(journal_.folders.end(), made.begin(), made.end());
        createdAround_.insert(createdAround_.end(), made.begin(), made.end());
        std::string created = earlier.value_or("");
        // The added line breaks make whole lines match: "/a/b" is not found in "/a/bc" and is
        // appended, while a folder already recorded is not added twice.
        for (const std::string& folder : createdAround_)
            if (("\n" + created + "\n").find("\n" + folder + "\n") == std::string::npos)
                created += (created.empty() ? "" : "\n") + folder;
        // The uninstaller's path is quoted so that spaces in it do not split the command.
        // InstallLocation is what RecordedInstallFolder reads back, with its trailing "/".
        const std::pair<const char*, std::string> values[] = {
            {"DisplayName", "Lumaflip"},
            {"UninstallString", "\"" + folder_ + kUninstallerName + "\""},
            {"DisplayIcon", folder_ + kConverterName},
            {"InstallLocation", folder_},
            {"Publisher", request_.publisher},
            {"URLInfoAbout", request_.productPage},
            {"HelpLink", request_.productPage},
            {"URLUpdateInfo", request_.productPage},
            {kCreatedFoldersValue, created},
        };
        for (const auto& [name, value] : values) store.WriteValue(kUninstallKey, name, value);
    }

    // These three belong to the caller and must outlive the run.
    const std::vector<PayloadFile>& payload_;
    const InstallRequest& request_;
    InstallObserver& observer_;
    std::string folder_;
    std::vector<std::string> list_;
    Journal journal_;
    std::vector<std::string> createdAround_; // folders made for the menu group and the key store
};

} // namespace

InstallResult Install(const std::vector<PayloadFile>& payload, const InstallRequest& request,
                      InstallObserver& observer) {
    // Each call gets a new object, since the list and the journal must start empty.
    return InstallRun(payload, request, observer).run();
}

std::optional<std::string> RecordedInstallFolder() {
    try {
        return platform::KeyStore::ForCurrentUser().ReadValue(kUninstallKey, "InstallLocation");
    } catch (const platform::KeyStoreError&) {
        // A key store that cannot be read counts as no earlier installation, so the caller asks no
        // question.
        return std::nullopt;
    }
}

} // namespace setup
