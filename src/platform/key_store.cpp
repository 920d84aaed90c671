/*
 * Maps a tree of named keys onto folders, with the string values of a key in one escaped text file
 * inside its folder. A key path is split and checked by splitKey, then followed one level at a
 * time with FindChild, which gives the spelling found on disk. Writing creates the key, parses its
 * values file, changes one entry and writes the whole file again. The object holds nothing but the
 * base path, so each lookup goes to the disk again. Lookups report an absent key as nullopt or
 * false, while malformed key names and failed changes surface as KeyStoreError.
 */
#include "platform/key_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "core/replace_file.h"
#include "platform/file_reading.h"
#include "platform/file_removal.h"
#include "platform/standard_folders.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The leading dot keeps this file apart from sub-keys, because splitKey refuses key names that
// start with a dot.
constexpr const char* kValuesFile = ".values";

// The entry of `folder` named `name` in any letter case; the first in sorted order wins when
// someone made two.
std::optional<std::string> FindChild(const std::string& folder, const std::string& name) {
    // A folder that cannot be listed sets ec, the loop does not run, and the result is the same as
    // for a child that is not there.
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string child = it->path().filename().string();
        if (SameNameIgnoringCase(child, name) && IsRealFolder(it->path().string()))
            matches.push_back(it->path().string());
    }
    if (matches.empty()) return std::nullopt;
    // The paths share one parent, so this compares names byte by byte and capitals come first:
    // "SOFTWARE" wins over "Software".
    return *std::min_element(matches.begin(), matches.end());
}

std::string ReadWhole(const std::string& file) {
    return ReadRegularFile(file).bytes;
}

// Makes one level, so the parent must exist. A folder already there counts as success; a file or a
// link of that name does not.
void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && !(errno == EEXIST && IsRealFolder(path)))
        throw KeyStoreError("Cannot create the key folder \"" + path +
                            "\": " + std::strerror(errno));
}

// Line breaks are escaped so that an entry stays on one line. "=" needs a backslash in names
// alone, since the first bare "=" ends the name: the name a=b with the value c=d becomes a\=b=c=d.
std::string Escape(const std::string& text, bool name) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=': out += name ? "\\=" : "="; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // std::equal reads as many characters of b as a has, so the sizes must be compared first.
    // Bytes outside A-Z must match exactly, which includes accented letters in UTF-8.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string FormatKeyValues(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    for (const auto& [name, value] : values)
        text += Escape(name, true) + "=" + Escape(value, false) + "\n";
    return text;
}

// Undoes FormatKeyValues, keeping the order of the entries and any duplicates. A raw line feed can
// only be the end of an entry, because Escape writes those inside a text as a backslash and "n".
std::vector<std::pair<std::string, std::string>> ParseKeyValues(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string name, value;
        bool inValue = false;
        for (size_t i = start; i < end; ++i) {
            char c = text[i];
            // A backslash takes the next character with it, so an escaped "=" never reaches the
            // test below; a\=b=c=d gives the name a=b and the value c=d. A backslash that ends the
            // line stands for itself.
            if (c == '\\' && i + 1 < end) {
                c = text[++i];
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
            } else if (c == '=' && !inValue) {
                inValue = true;
                continue;
            }
            (inValue ? value : name) += c;
        }
        // A line without a bare "=" is dropped, and so disappears from the file at the next
        // WriteValue.
        if (inValue) values.emplace_back(std::move(name), std::move(value));
        start = end + 1;
    }
    return values;
}

KeyStore::KeyStore(std::string base) : base_(std::move(base)) {}

KeyStore KeyStore::ForCurrentUser() {
    return KeyStore(DataHome() + "/lumaflip");
}

// "A\B" gives A and B. An empty path and a leading, trailing or doubled "\" produce an empty name
// and throw.
std::vector<std::string> KeyStore::splitKey(const std::string& keyPath) const {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t end = keyPath.find('\\', start);
        std::string name = keyPath.substr(start, end == std::string::npos ? end : end - start);
        // Names become folder names: nothing that would leave the store or hide the values file.
        if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            throw KeyStoreError("Invalid key name \"" + keyPath + "\"");
        names.push_back(std::move(name));
        if (end == std::string::npos) return names;
        start = end + 1;
    }
}

std::optional<std::string> KeyStore::findKey(const std::string& keyPath) const {
    std::string folder = base_ + "/registry";
    // Checked before the path is split, so while there is no store even a malformed path gives
    // nullopt instead of an exception.
    if (!IsRealFolder(folder)) return std::nullopt;
    for (const std::string& name : splitKey(keyPath)) {
        std::optional<std::string> child = FindChild(folder, name);
        if (!child) return std::nullopt;
        folder = *child;
    }
    return folder;
}

bool KeyStore::KeyExists(const std::string& keyPath) const {
    return findKey(keyPath).has_value();
}

std::optional<std::string> KeyStore::ReadValue(const std::string& keyPath,
                                               const std::string& name) const {
    const std::optional<std::string> folder = findKey(keyPath);
    if (!folder) return std::nullopt;
    // The first entry that matches wins if the file holds the same name twice.
    for (auto& [valueName, value] : ParseKeyValues(ReadWhole(*folder + "/" + kValuesFile)))
        if (SameNameIgnoringCase(valueName, name)) return value;
    return std::nullopt;
}

void KeyStore::CreateKey(const std::string& keyPath) {
    std::vector<std::string> made;
    CreateKey(keyPath, made);
}

void KeyStore::CreateKey(const std::string& keyPath, std::vector<std::string>& made) {
    // Split before anything is created, so an invalid path throws without leaving folders behind.
    const std::vector<std::string> names = splitKey(keyPath);
    // A new user may have no data folder yet (root often has none).
    try {
        MakeFolders(base_, made);
    } catch (const FileError& error) {
        throw KeyStoreError(error.what());
    }
    // From here on new folders are not added to `made`; it covers the base folder and those above
    // it.
    std::string folder = base_ + "/registry";
    MakeFolder(folder);
    // An existing folder is reused whatever its case, and a new one takes the caller's spelling:
    // "Software\New" beside an existing SOFTWARE becomes SOFTWARE/New.
    for (const std::string& name : names) {
        if (std::optional<std::string> child = FindChild(folder, name)) {
            folder = *child;
            continue;
        }
        folder += "/" + name;
        MakeFolder(folder);
    }
}

void KeyStore::WriteValue(const std::string& keyPath, const std::string& name,
                          const std::string& value) {
    CreateKey(keyPath);
    // The folder comes from findKey and not from keyPath, since its spelling on disk may differ in
    // case.
    const std::string file = *findKey(keyPath) + "/" + kValuesFile;
    auto values = ParseKeyValues(ReadWhole(file));
    auto same = [&](const auto& entry) { return SameNameIgnoringCase(entry.first, name); };
    // An entry that is already there keeps its place and the spelling of its name; just the value
    // changes.
    if (auto it = std::find_if(values.begin(), values.end(), same); it != values.end())
        it->second = value;
    else
        values.emplace_back(name, value);
    const std::string text = FormatKeyValues(values);
    try {
        WriteFileReplacing(
            file, [&](ReplaceFile& out) { out.write(text.data(), text.size()); }, 0644);
    } catch (const FileError& error) {
        throw KeyStoreError(error.what());
    }
}

bool KeyStore::DeleteKey(const std::string& keyPath) {
    const std::optional<std::string> folder = findKey(keyPath);
    if (!folder) return false;
    std::error_code ec;
    // remove_all deletes links themselves, never what they point to.
    fs::remove_all(*folder, ec);
    if (ec) throw KeyStoreError("Cannot delete the key \"" + keyPath + "\": " + ec.message());
    // Parents up to the store's own folder go when nothing else is left in them.
    for (fs::path parent = fs::path(*folder).parent_path();
         parent.string().size() >= base_.size() && ::rmdir(parent.c_str()) == 0;
         parent = parent.parent_path()) {
    }
    return true;
}

} // namespace platform
