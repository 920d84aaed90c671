/*
 * Works out folders from environment variables, with the password database, the user-dirs.dirs
 * file and fixed paths behind them. The home folder is the base of most fallbacks, and user
 * folders are looked up in the file under ConfigHome. Nothing is cached, so each call sees the
 * environment as it is then.
 */
#include "platform/standard_folders.h"

#include <cstdlib>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

#include "platform/file_reading.h"

namespace platform {

namespace {

// An unset variable and an empty one give the same result, so callers test only for empty.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "/a//" becomes "/a", but a lone "/" is kept because the root has no shorter name.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The XDG base folders must be absolute; a relative value is ignored, as the XDG rules say.
std::string AbsoluteOr(const std::string& value, const std::string& fallback) {
    return !value.empty() && value.front() == '/' ? WithoutTrailingSlashes(value) : fallback;
}

// An unreadable file, a missing key and a malformed entry all lead to the same fallback.
std::string UserDirectory(const std::string& key, const std::string& fallback) {
    const FileRead read = ReadRegularFile(ConfigHome() + "/user-dirs.dirs");
    if (!read.ok) return fallback;
    const std::string value = ParseUserDirsEntry(read.bytes, key, HomeFolder());
    return value.empty() ? fallback : value;
}

} // namespace

// The last resort is "/", so callers can append to the result without testing for empty.
std::string HomeFolder() {
    const std::string home = Environment("HOME");
    if (!home.empty()) return WithoutTrailingSlashes(home);
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return WithoutTrailingSlashes(entry->pw_dir);
    return "/";
}

std::string DataHome() {
    return AbsoluteOr(Environment("XDG_DATA_HOME"), HomeFolder() + "/.local/share");
}

std::string ConfigHome() {
    return AbsoluteOr(Environment("XDG_CONFIG_HOME"), HomeFolder() + "/.config");
}

std::string TemporaryFolder() {
    return AbsoluteOr(Environment("TMPDIR"), "/tmp");
}

// Both sides have lost their trailing slashes, so an entry of "$HOME/" equals the home folder and
// gives the empty result.
std::string DesktopFolder() {
    const std::string folder = UserDirectory("DESKTOP", HomeFolder() + "/Desktop");
    return folder == HomeFolder() ? std::string() : folder;
}

std::string DocumentsFolder() {
    return UserDirectory("DOCUMENTS", HomeFolder() + "/Documents");
}

std::string ApplicationsFolder(bool allUsers) {
    return allUsers ? SystemPath("/usr/local/share/applications") : DataHome() + "/applications";
}

std::string ProgramFilesFolder() {
    return SystemPath("/opt");
}

// A root of "/" counts as none, since joining it would double the slash. With "/t" as root, "/opt"
// becomes "/t/opt".
std::string SystemPath(const std::string& absolutePath) {
    const std::string root = AbsoluteOr(Environment("LUMAFLIP_TEST_ROOT"), "");
    return root.empty() || root == "/" ? absolutePath : root + absolutePath;
}

bool IsAdministrator() {
    const std::string forced = Environment("LUMAFLIP_TEST_ADMIN");
    if (forced == "0") return false;
    if (forced == "1") return true;
    return ::geteuid() == 0;
}

// The first line that names the key decides, even when its value is malformed. For key DESKTOP and
// home "/home/u", the value "$HOME/Desk" gives "/home/u/Desk".
std::string ParseUserDirsEntry(const std::string& fileText, const std::string& key,
                               const std::string& home) {
    const std::string wanted = "XDG_" + key + "_DIR=";
    std::istringstream lines(fileText);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, wanted.size(), wanted) != 0) continue;
        at += wanted.size();
        if (at >= line.size() || line[at] != '"') return {};
        std::string value;
        bool closed = false;
        for (size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash is dropped and the character after it taken as it is, so an escaped
            // quote does not end the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (!closed) return {};
        // Only a leading $HOME is expanded; the escaped "\$HOME" stays literal, which the loop
        // above cannot tell apart, so look at the raw text instead.
        if (line.compare(at + 1, 5, "$HOME") == 0 &&
            (at + 6 >= line.size() || line[at + 6] == '/' || line[at + 6] == '"'))
            return WithoutTrailingSlashes(home + value.substr(5));
        // Other forms, such as "$HOMEX/a" or a relative path, give an empty result, and
        // UserDirectory then uses its fallback.
        if (!value.empty() && value.front() == '/') return WithoutTrailingSlashes(value);
        return {};
    }
    return {};
}

} // namespace platform
