#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_removal.h"

// The uninstall list setup wrote, read and sorted: what the uninstaller may act on.
namespace uninstall {

struct ListLoad {
    bool ok = false;
    std::string bytes;              // the file as read
    std::vector<std::string> lines; // without their line ends
    std::string reason;             // why it was refused
};

// Reads the list without following a link at its name and checks its first line.
ListLoad LoadList(const std::string& listFile);

// Where setup puts things for the user running the uninstaller.
struct Places {
    std::string desktop;      // empty when there is none
    std::string applications; // the applications folder holding the "Lumaflip" group
};
Places CurrentPlaces();

enum class LineKind { InstallFolder, Desktop, Group };

struct PlannedLine {
    std::string path;
    LineKind kind;
    platform::FolderId folder; // the folder checked to hold it; removal goes through no other
};

// The lines to act on and those to leave alone. Only what setup installs is accepted: the install
// folder D (the folder of the list's own line, its last) with a payload name, "Setup.ini", the
// icon or the list itself; the desktop's "Lumaflip.desktop"; the group's four entries. Each must
// be absolute and clean, and its parent must really be that folder (no link leading elsewhere).
// Lines naming nothing that exists are neither acted on nor reported.
struct Plan {
    std::string folder; // D, ending in "/"; empty when the list names no folder of its own
    std::optional<platform::FolderId> folderId; // D as checked, when it exists
    bool folderIsLink = false; // D's own name is a symbolic link: nothing may be removed
    std::string listFile;
    std::vector<PlannedLine> lines;   // to remove, in list order, the list itself excluded
    std::vector<std::string> skipped; // refused lines that name something that exists
    int progressCount = 0;            // lines after the first
};
Plan MakePlan(const std::vector<std::string>& lines, const Places& places);

} // namespace uninstall
