#include "uninstall/uninstall_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_removal.h"
#include "platform/special_folders.h"
#include "setup/install_folder.h"
#include "setup/install_layout.h"

namespace uninstall {

namespace {

// The folder part of a full name, without its trailing "/".
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Clean(const std::string& path) {
    return !path.empty() && path.front() == '/' && platform::NormalPath(path) == path;
}

// The line's parent is the expected folder itself, reached without any link other than those
// in the expected folder's own name.
bool RealParentIs(const std::string& line, const std::string& expected) {
    const std::string parent = Parent(line);
    const std::string real = platform::RealPath(parent);
    return !real.empty() && real == platform::RealPath(expected);
}

} // namespace

ListLoad LoadList(const std::string& listFile) {
    ListLoad load;
    const int fd = ::open(listFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        load.reason = "\"" + listFile + "\" cannot be read: " + std::strerror(errno) + ".";
        return load;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        load.reason = "\"" + listFile + "\" is not a file.";
        return load;
    }
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            load.reason = "\"" + listFile + "\" cannot be read: " + std::strerror(errno) + ".";
            ::close(fd);
            return load;
        }
        load.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    load.lines = setup::ParseUninstallList(load.bytes);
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
    plan.progressCount = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    if (lines.size() >= 2) {
        const std::string& own = lines.back();
        const std::string suffix = std::string("/") + setup::kListFileName;
        // The folder must be one setup would install into: never "/", the home folder, /usr ...
        if (Clean(own) && own.ends_with(suffix) &&
            setup::CheckInstallFolder(Parent(own)).error.empty()) {
            plan.folder = Parent(own) + "/";
            plan.listFile = own;
        }
    }

    std::vector<std::string> installNames = setup::PayloadNames();
    installNames.push_back(setup::kSettingsFileName);
    installNames.push_back(setup::kIconFileName);
    const std::string group = places.applications + "/" + setup::kGroupName;

    std::vector<std::string> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == plan.listFile || std::find(seen.begin(), seen.end(), line) != seen.end())
            continue;
        seen.push_back(line);
        // Names of nothing are skipped without a word, as a second run would find them.
        if (!platform::Exists(line)) continue;

        std::optional<PlannedLine> accepted;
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
                realParent =
                    !folder.empty() && platform::IsRealFolder(libraries) &&
                    platform::RealPath(Parent(line)) == folder + "/" + setup::kLibraryFolder;
            }
            if (known && realParent) accepted = PlannedLine{line, LineKind::InstallFolder};
        } else if (Clean(line) && !places.desktop.empty() &&
                   line == places.desktop + "/" + setup::kDesktopEntryName &&
                   RealParentIs(line, places.desktop)) {
            accepted = PlannedLine{line, LineKind::Desktop};
        } else if (Clean(line) && Parent(line) == group && platform::IsRealFolder(group) &&
                   RealParentIs(line, group)) {
            const std::string name = line.substr(group.size() + 1);
            for (const char* entry : setup::kGroupEntries)
                if (name == entry) accepted = PlannedLine{line, LineKind::Group};
        }
        if (accepted)
            plan.lines.push_back(*accepted);
        else
            plan.skipped.push_back(line);
    }
    return plan;
}

} // namespace uninstall
