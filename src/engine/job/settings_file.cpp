/*
 * Reads and updates the output settings held as key=value lines in one section of an INI file.
 * Reader and writer both split the file with ReadLines and recognise lines through SectionName and
 * KeyValue, so they agree on what counts as a section or a key. The reader starts from the
 * defaults and overwrites them line by line; the writer edits the same lines in memory, adds the
 * missing keys and then replaces the whole file. LocateSettingsFile only picks the paths for the
 * two.
 */
#include "engine/job/settings_file.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "core/replace_file.h"
#include "engine/job/output_settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Setup";
// Larger files are not settings files: read as damaged.
constexpr std::streamsize kMaxFileBytes = 1 << 20;

// Strips spaces and tabs at both ends; a text of nothing else gives an empty string.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Folds only the ASCII letters, so the result doesn't depend on the locale.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Lines without their "\n"; a "\r" before it stays with the line.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    text.resize(static_cast<size_t>(kMaxFileBytes) + 1);
    // Asks for one byte more than allowed: a count above the limit shows the file is too large,
    // while one of exactly the limit still passes.
    in.read(text.data(), kMaxFileBytes + 1);
    if (in.gcount() > kMaxFileBytes) return {};
    text.resize(static_cast<size_t>(in.gcount()));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the "\n". A file ending in one gets no extra empty line, so writing the lines
        // back doesn't make it grow.
        start = end + 1;
    }
    return lines;
}

std::string WithoutCr(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// "[Name]" gives Name; anything else is not a section line.
bool SectionName(const std::string& line, std::string& name) {
    const std::string t = Trim(WithoutCr(line));
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Splits at the first "=", so a value may hold more of them: "OutputDir=/a=b" gives "/a=b". A line
// with an empty key or one starting with ";" is refused, though key and value have been set by
// then.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    const std::string t = WithoutCr(line);
    const size_t equals = t.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(t.substr(0, equals));
    value = Trim(t.substr(equals + 1));
    return !key.empty() && key.front() != ';';
}

// The whole text must be a number: with a count of 9, "8" gives 8, while "9", "-1", "3x" and an
// empty text all give 0.
int IndexBelow(const std::string& text, int count) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    return value >= 0 && value < count ? value : 0;
}

// A value is one line: whatever follows a line break would become a line of its own.
std::string OneLine(const std::string& value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

} // namespace

StoredSettings ReadSettingsFile(const std::string& path) {
    StoredSettings s;
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        std::string name, key, value;
        if (SectionName(line, name)) {
            // Any other section line ends the section, and a second "Setup" opens it again; when a
            // key occurs twice, the later line wins.
            inSection = SameNoCase(name, kSection);
        } else if (inSection && KeyValue(line, key, value)) {
            if (SameNoCase(key, "OutputDir"))
                s.OutputDir = value;
            else if (SameNoCase(key, "OutputOption"))
                s.OutputOption = value;
            else if (SameNoCase(key, "OutputFormat"))
                s.OutputFormat = IndexBelow(value, kStoredFormatCount);
            else if (SameNoCase(key, "SmallerFile"))
                s.SmallerFile = IndexBelow(value, kSmallerFileCount);
        }
    }
    return s;
}

void WriteSettingsFile(const std::string& path, const StoredSettings& settings) {
    const std::pair<const char*, std::string> keys[] = {
        {"OutputDir", OneLine(settings.OutputDir)},
        {"OutputOption", OneLine(settings.OutputOption)},
        {"OutputFormat", std::to_string(settings.OutputFormat)},
        {"SmallerFile", std::to_string(settings.SmallerFile)},
    };
    constexpr int kKeys = static_cast<int>(std::size(keys));
    std::vector<std::string> lines = ReadLines(path);
    // A "SmallerFile" of 0 counts as written from the start, so it is never added as a missing
    // key; a line that already holds it is still updated below.
    bool written[kKeys] = {false, false, false, settings.SmallerFile == 0};
    bool inSection = false;
    size_t sectionEnd = std::string::npos; // insertion point for keys the section lacks
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, key, value;
        if (SectionName(lines[i], name)) {
            inSection = SameNoCase(name, kSection);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        // Blank lines don't move the insertion point. With "[Setup]", "OutputDir=x", an empty line
        // and "[Other]" it stays at 2, so new keys go right after "OutputDir=x" and the gap before
        // the next section remains.
        if (!Trim(WithoutCr(lines[i])).empty()) sectionEnd = i + 1;
        if (!KeyValue(lines[i], key, value)) continue;
        // The search doesn't stop the outer loop, so every duplicate of a key in the section gets
        // the same new value and none can bring back an old one on reading.
        for (int k = 0; k < kKeys; ++k) {
            if (!SameNoCase(key, keys[k].first)) continue;
            lines[i] = std::string(keys[k].first) + "=" + keys[k].second;
            written[k] = true;
        }
    }
    std::vector<std::string> missing;
    for (int k = 0; k < kKeys; ++k)
        if (!written[k]) missing.push_back(std::string(keys[k].first) + "=" + keys[k].second);
    // No "Setup" section was found, so one is appended at the end of the file, also when the file
    // is missing or empty.
    if (sectionEnd == std::string::npos) {
        lines.push_back(std::string("[") + kSection + "]");
        lines.insert(lines.end(), missing.begin(), missing.end());
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), missing.begin(),
                     missing.end());
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::error_code ec;
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty())
        fs::create_directories(parent, ec); // a failure shows when the file is written
    WriteFileReplacing(path, [&](ReplaceFile& file) { file.write(text.data(), text.size()); });
}

SettingsFileLocation LocateSettingsFile(const std::string& exeFolder) {
    std::string folder = exeFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string beside = folder + "Setup.ini";
    // An empty exeFolder makes the path relative, so the current folder is tested instead.
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) == 0) return {beside, beside};

    std::string config;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is used next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        config = "/tmp";
    const std::string own = config + "/Lumaflip/Setup.ini";
    std::error_code ec;
    return {fs::exists(own, ec) ? own : beside, own};
}
