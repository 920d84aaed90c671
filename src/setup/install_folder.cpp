/*
 * Offers install folders and checks the one the user typed. The check trims, expands and
 * normalises the text in that order, then compares it with folders that must not be taken over
 * whole. Its result holds either a folder or a message, with the other left empty.
 */
#include "setup/install_folder.h"

#include <algorithm>

#include "platform/file_removal.h"
#include "platform/standard_folders.h"

namespace setup {

std::string DefaultInstallFolder(bool administrator) {
    return administrator ? platform::ProgramFilesFolder() + "/Lumaflip"
                         : platform::DocumentsFolder() + "/Lumaflip";
}

std::string FallbackInstallFolder() {
    return platform::DocumentsFolder() + "/VemroPhoto Digital Studio";
}

FolderCheck CheckInstallFolder(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {{}, "Please choose the folder to install Lumaflip into."};
    // Blanks inside the name stay. A last non-blank surely exists, since a first one was found.
    std::string folder = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (std::any_of(folder.begin(), folder.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return {{}, "The folder name contains a control character. Please choose another folder."};
    // Only the user's own "~" is expanded; "~bob/x" stays as typed and is refused as not absolute.
    if (folder == "~" || folder.starts_with("~/"))
        folder = platform::HomeFolder() + folder.substr(1);
    if (folder.front() != '/')
        return {{},
                "Please give the folder's full name, starting with \"/\" (or \"~/\" for your home "
                "folder):\n" +
                    folder};
    folder = platform::NormalPath(folder);

    // "/opt" stands beside ProgramFilesFolder because the latter moves when a test root is set.
    const std::string refused[] = {
        "/",
        "/usr",
        "/tmp",
        platform::ProgramFilesFolder(),
        "/opt",
        platform::HomeFolder(),
        platform::DesktopFolder(),
        platform::DocumentsFolder(),
        platform::ApplicationsFolder(false),
        platform::ApplicationsFolder(true),
    };
    for (const std::string& other : refused) {
        // DesktopFolder is empty for a user without one, and that must not be compared.
        if (other.empty() || platform::NormalPath(other) != folder) continue;
        const std::string inside = folder == "/" ? "/Lumaflip" : folder + "/Lumaflip";
        return {{},
                "Lumaflip cannot be installed into \"" + folder +
                    "\" itself, which holds other things.\nPlease choose a folder of its own, "
                    "such as \"" +
                    inside + "\"."};
    }
    return {folder, {}};
}

} // namespace setup
