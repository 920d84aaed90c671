/*
 * Holds the naming rules shared by what is installed and what is later recognised as installed.
 * The entry builders join folder and file name directly, so the folder must already end in "/".
 * The two list functions are a pair: what one writes, the other splits back into the same lines.
 */
#include "setup/install_layout.h"

#include "engine/video/ffmpeg_library.h"
#include "platform/desktop_entry.h"

namespace setup {

namespace {

constexpr const char* kCategories = "AudioVideo;Video;";

// Fills what the four entries share. The path field carries the install folder, which is what
// EntryBelongsTo checks first.
platform::DesktopEntry Entry(const std::string& name, std::vector<std::string> exec,
                             const std::string& folder) {
    platform::DesktopEntry entry;
    entry.name = name;
    entry.exec = std::move(exec);
    entry.path = folder;
    entry.icon = folder + kIconFileName;
    entry.categories = kCategories;
    return entry;
}

} // namespace

std::vector<std::string> PayloadNames() {
    std::vector<std::string> names = {kHelpFileName, kConverterName, kUninstallerName,
                                      kCommandLineName};
    // Libraries get their subfolder in the name, so joining the install folder and the name gives
    // the full target.
    for (const std::string& library : FFmpegLibraryFiles())
        names.push_back(std::string(kLibraryFolder) + "/" + library);
    return names;
}

// The comparison is exact and case matters: "Lumaflip" and "lumaflip" are two different programs.
mode_t PayloadMode(const std::string& name) {
    return name == kConverterName || name == kUninstallerName || name == kCommandLineName ? 0755
                                                                                          : 0644;
}

platform::DesktopEntry ConverterEntry(const std::string& folder) {
    platform::DesktopEntry entry = Entry("Lumaflip", {folder + kConverterName}, folder);
    entry.comment = "Turn a stretch of a video into an animated GIF or pictures";
    return entry;
}

platform::DesktopEntry HelpEntry(const std::string& folder) {
    // A page is not a program: the desktop's opener shows it.
    return Entry("Lumaflip HELP", {"xdg-open", folder + kHelpFileName}, folder);
}

platform::DesktopEntry UninstallEntry(const std::string& folder) {
    return Entry("Uninstall Lumaflip", {folder + kUninstallerName}, folder);
}

platform::DesktopEntry WebEntry(const std::string& folder, const std::string& address) {
    return Entry("Lumaflip on the Web", {"xdg-open", address}, folder);
}

// The web entry names no file in the folder, so only its path can match. The folder's ending "/"
// keeps "/opt/Lumaflip2/x" from counting as inside "/opt/Lumaflip/", and an argument equal to the
// folder does not count.
bool EntryBelongsTo(const platform::DesktopEntry& entry, const std::string& folder) {
    if (entry.path == folder) return true;
    for (const std::string& argument : entry.exec)
        if (argument.size() > folder.size() && argument.starts_with(folder)) return true;
    return false;
}

std::string FormatUninstallList(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A last line without a line end still counts, and a final line end adds no empty line: "a\r\nb"
// and "a\r\nb\r\n" both give "a" and "b". Empty lines in between are kept.
std::vector<std::string> ParseUninstallList(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace setup
