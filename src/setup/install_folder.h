#pragma once

#include <string>

namespace setup {

// The folder offered when the licence page is left: /opt/Lumaflip for an administrator, else
// Lumaflip in the documents folder.
std::string DefaultInstallFolder(bool administrator);
// The documents folder's "VemroPhoto Digital Studio", where a failed install goes next.
std::string FallbackInstallFolder();

// The folder typed or browsed, made fit to install into: trimmed, "~/" expanded, absolute and
// normalised (no trailing "/"), or refused with a message for the user. Folders that hold other
// things (the root, the home folder, the desktop, documents and applications folders themselves,
// /usr, /tmp and /opt) are refused: the uninstaller would later try to empty them.
struct FolderCheck {
    std::string folder;
    std::string error; // empty when the folder can be used
};
FolderCheck CheckInstallFolder(const std::string& text);

} // namespace setup
