#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The installation steps, without windows: the wizard's Install button runs them and shows what
// they report.
namespace setup {

// One file setup carries: its name relative to the install folder and its bytes.
struct PayloadFile {
    std::string name;
    std::string_view bytes;
};

struct InstallRequest {
    std::string folder; // D as checked by CheckInstallFolder
    bool desktopIcon = false;
    bool allUsers = false; // an administrator's install: the menu group goes to the system's
    std::string iconBytes; // PNG, installed as "Lumaflip.png"
    std::string publisher;
    std::string productPage;
};

// How the window follows the run. Every call comes from inside Install.
class InstallObserver {
public:
    virtual ~InstallObserver() = default;
    // The folder is there and `count` files are about to be written.
    virtual void started(int /*count*/) {}
    // Before each file: the window lets pending events run.
    virtual void beforeFile() {}
    virtual void fileWritten(int /*n*/, const std::string& /*fullName*/) {}
    // Asked after each file; true stops the run, which then takes back what it made.
    virtual bool stopRequested() { return false; }
    virtual void desktopEntryFailed() {}
    virtual void startMenuFolderFailed() {}
};

enum class InstallOutcome {
    Installed,
    FolderFailed, // the folder could not be made
    Failed,       // anything after that; what the run made is taken back
    Stopped,      // stopRequested answered true; taken back as well
};

struct InstallResult {
    InstallOutcome outcome = InstallOutcome::Failed;
    std::string folder;                 // D, ending in "/"
    std::string error;                  // why it failed
    std::vector<std::string> listLines; // the uninstall list written, when installed
};

// Writes the payload into the folder, the desktop entry when asked and possible, the menu group,
// the uninstall list and the uninstall key. Never throws: a failure removes the files and folders
// this run created (what it replaced stays replaced) and says why.
InstallResult Install(const std::vector<PayloadFile>& payload, const InstallRequest& request,
                      InstallObserver& observer);

// The folder an earlier installation recorded in the uninstall key ("InstallLocation").
std::optional<std::string> RecordedInstallFolder();

} // namespace setup
