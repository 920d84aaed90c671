/*
 * Turns a DesktopEntry into the text of a desktop file and back. An Exec value passes through two
 * layers: QuoteExecArgument quotes each argument, then EscapeString treats the joined line like
 * other string values; SplitExec undoes them in the opposite order. Writing checks the file name,
 * builds the whole text and only then replaces the file. Reading goes line by line and takes known
 * keys from the one group it looks for, leaving absent ones empty.
 */
#include "platform/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/replace_file.h"

namespace platform {

namespace {

// Characters that make an argument need quotes, from the Exec key's rules.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of the format's string type: applied to every value as a whole.
std::string EscapeString(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    // A leading blank would be eaten by readers that trim values.
    if (!out.empty() && out.front() == ' ') out = "\\s" + out.substr(1);
    return out;
}

std::string UnescapeString(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps its backslash, so `\;` comes back as it stood.
        default: out += '\\', out += value[i];
        }
    }
    return out;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

std::string QuoteExecArgument(const std::string& argument) {
    std::string percentSafe;
    // Percent signs are doubled even where no quotes are needed, since field codes are read there
    // too.
    for (char c : argument) percentSafe += c == '%' ? std::string("%%") : std::string(1, c);
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos)
        return percentSafe;
    // Reached for an empty argument as well, which becomes `""` and so is not lost. `a b$5%`
    // becomes `"a b\$5%%"`, and EscapeString later doubles that backslash.
    std::string quoted = "\"";
    for (char c : percentSafe) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::optional<std::vector<std::string>> SplitExec(const std::string& value) {
    // The string escapes come off first: `"a b\\$5%%" %f` turns into `"a b\$5%%" %f`, which splits
    // into the single argument `a b$5%`.
    const std::string text = UnescapeString(value);
    std::vector<std::string> arguments;
    std::string current;
    // `inArgument` is kept apart from `current` because `""` is an argument with no characters. A
    // closing quote does not end the argument: `"a"b` gives `ab`.
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '%' && i + 1 < text.size()) {
                if (text[++i] == '%') current += '%';
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < text.size()) {
            // A field code expands to nothing here; only "%%" stands for a character.
            if (text[++i] == '%') {
                current += '%';
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inArgument) arguments.push_back(current);
    return arguments;
}

std::string DesktopEntryText(const DesktopEntry& entry) {
    std::string exec;
    // An empty `exec` marks the first argument reliably, as even an empty argument adds `""` to
    // it.
    for (const std::string& argument : entry.exec)
        exec += (exec.empty() ? "" : " ") + QuoteExecArgument(argument);
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeString(entry.name) + "\n";
    if (!entry.comment.empty()) text += "Comment=" + EscapeString(entry.comment) + "\n";
    text += "Exec=" + EscapeString(exec) + "\n";
    if (!entry.path.empty()) text += "Path=" + EscapeString(entry.path) + "\n";
    if (!entry.icon.empty()) text += "Icon=" + EscapeString(entry.icon) + "\n";
    text += "Terminal=false\n";
    if (!entry.categories.empty()) text += "Categories=" + entry.categories + "\n";
    return text;
}

void WriteDesktopEntry(const DesktopEntry& entry, const std::string& fileName, mode_t mode) {
    const size_t slash = fileName.rfind('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Only the last path part is searched, so a dot in a folder name does not count; the case of
    // the extension does not matter.
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || Upper(base.substr(dot)) != ".DESKTOP")
        throw LinkError("EXT name only is 'LNK'!");
    const std::string text = DesktopEntryText(entry);
    WriteFileReplacing(
        fileName, [&](ReplaceFile& out) { out.write(text.data(), text.size()); }, mode);
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    DesktopEntry entry;
    bool inGroup = false, seenGroup = false, seenExec = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Keys under other group headings are skipped until this one appears again.
            inGroup = line == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        auto trim = [](std::string s) {
            // For a value of blanks alone the first erase empties the string and the second, from
            // npos + 1 = 0, does nothing.
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        // Trimming came before unescaping, so a leading blank stored as `\s` survives. A repeated
        // key overwrites the earlier value, except Exec, where the first one stands.
        if (key == "Name") entry.name = UnescapeString(value);
        if (key == "Comment") entry.comment = UnescapeString(value);
        if (key == "Path") entry.path = UnescapeString(value);
        if (key == "Icon") entry.icon = UnescapeString(value);
        // Taken without unescaping, as DesktopEntryText writes it without escaping.
        if (key == "Categories") entry.categories = value;
        if (key == "Exec" && !seenExec) {
            std::optional<std::vector<std::string>> exec = SplitExec(value);
            // One unsplittable Exec rejects the whole file, whereas a file without Exec is
            // returned with no arguments.
            if (!exec) return std::nullopt;
            entry.exec = std::move(*exec);
            seenExec = true;
        }
    }
    if (!seenGroup) return std::nullopt;
    return entry;
}

} // namespace platform
