#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// Stands in for a shell link: a freedesktop desktop entry of type Application.
struct DesktopEntry {
    std::string name;
    std::string comment;
    std::vector<std::string> exec; // the program and its arguments, unquoted
    std::string path;              // working folder
    std::string icon;
    std::string categories; // "AudioVideo;Video;"
};

// Raised for a link file whose name does not end in ".desktop".
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text. Exec arguments are quoted as the format requires, so names with spaces,
// quotes, "$", "%" or "\" reach the program unchanged.
std::string DesktopEntryText(const DesktopEntry& entry);

// Checks the extension (else LinkError "EXT name only is 'LNK'!"), then writes the entry beside
// its file name and renames it over (FileError when that fails).
void WriteDesktopEntry(const DesktopEntry& entry, const std::string& fileName, mode_t mode);

// The keys of the [Desktop Entry] group that WriteDesktopEntry writes, read back from a file;
// nullopt when the file cannot be read or has no such group or an Exec line that cannot be split.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& fileName);

// One Exec argument as the file holds it before the string escapes ("\" doubled) are applied.
std::string QuoteExecArgument(const std::string& argument);
// An Exec value, as it stands in the file, split into its unquoted arguments; field codes other
// than "%%" are dropped. nullopt for an unterminated quote.
std::optional<std::vector<std::string>> SplitExec(const std::string& value);

} // namespace platform
