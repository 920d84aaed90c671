#pragma once

#include <array>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {
struct DesktopEntry;
}

// What setup installs and where: the names the installer writes and the uninstaller accepts.
namespace setup {

inline constexpr const char* kListFileName = "Uninstall.txt";
// The first line of every uninstall list; the uninstaller refuses a list without it.
inline constexpr const char* kListIdentification = "Vemro Photo Editor Uninstall";
inline constexpr const char* kSettingsFileName = "Setup.ini";
inline constexpr const char* kIconFileName = "Lumaflip.png";
inline constexpr const char* kLibraryFolder = "LibAV";
inline constexpr const char* kConverterName = "Lumaflip";
inline constexpr const char* kUninstallerName = "Erasel";
inline constexpr const char* kHelpFileName = "Lumaflip Help.html";
inline constexpr const char* kCommandLineName = "lumaflip";
inline constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumaflip";
// A value of that key: the folders around the menu group and the key store that the installation
// had to create, one a line, so that the uninstaller can remove them once they are empty again.
inline constexpr const char* kCreatedFoldersValue = "CreatedFolders";
inline constexpr const char* kGroupName = "Lumaflip";
inline constexpr const char* kDesktopEntryName = "Lumaflip.desktop";
// The group's entries in the order the uninstall list names them.
inline constexpr std::array<const char*, 4> kGroupEntries = {
    "Lumaflip.desktop", "Lumaflip HELP.desktop", "Uninstall.desktop",
    "Lumaflip on the Web.desktop"};
// Where an administrator's failed install goes instead, inside the documents folder.
inline constexpr const char* kFallbackFolderName = "VemroPhoto Digital Studio";

// Every file name setup may carry, relative to the install folder, in payload order: the help
// page, the converter, the uninstaller, the command-line program, then the FFmpeg libraries.
std::vector<std::string> PayloadNames();
// Programs are executable by everyone; the rest readable.
mode_t PayloadMode(const std::string& name);

// The desktop entries setup writes, for the install folder D (ending in "/").
platform::DesktopEntry ConverterEntry(const std::string& folder);
platform::DesktopEntry HelpEntry(const std::string& folder);
platform::DesktopEntry UninstallEntry(const std::string& folder);
platform::DesktopEntry WebEntry(const std::string& folder, const std::string& address);

// True when the entry was written for the install folder D: its working folder is D or its
// command names a file inside D. Another installation's entries are left alone.
bool EntryBelongsTo(const platform::DesktopEntry& entry, const std::string& folder);

// The uninstall list file: UTF-8 lines each ended by CR LF. Reading accepts LF alone as well.
std::string FormatUninstallList(const std::vector<std::string>& lines);
std::vector<std::string> ParseUninstallList(const std::string& bytes);

} // namespace setup
