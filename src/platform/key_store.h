#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A per-user store of keys holding string values, kept as files: one folder per key under
// <base>/registry, the values of a key in its ".values" file. Key paths separate names with "\"
// ("SOFTWARE\Microsoft\..."); key and value names compare without regard to ASCII case, and a
// key keeps the spelling it was created with.
class KeyStore {
public:
    explicit KeyStore(std::string base);
    // <DataHome>/lumaflip: the store of the user running the program.
    static KeyStore ForCurrentUser();

    bool KeyExists(const std::string& keyPath) const;
    std::optional<std::string> ReadValue(const std::string& keyPath, const std::string& name) const;
    // The key and its missing parents are created first. Throws KeyStoreError.
    void CreateKey(const std::string& keyPath);
    // The same, appending each folder it made above the store's own ones to `madeFolders`.
    void CreateKey(const std::string& keyPath, std::vector<std::string>& madeFolders);
    void WriteValue(const std::string& keyPath, const std::string& name, const std::string& value);
    // Deletes the key with its sub-keys, then every parent key (and the store's folders) left
    // empty by that. False when there was no such key. Throws KeyStoreError when it cannot.
    bool DeleteKey(const std::string& keyPath);

    const std::string& base() const { return base_; }

private:
    std::vector<std::string> splitKey(const std::string& keyPath) const;
    // The folder of an existing key, or nullopt.
    std::optional<std::string> findKey(const std::string& keyPath) const;

    std::string base_;
};

// The values file's text and back: one "name=value" a line, "\" escapes "\", "=", CR and LF.
std::string FormatKeyValues(const std::vector<std::pair<std::string, std::string>>& values);
std::vector<std::pair<std::string, std::string>> ParseKeyValues(const std::string& text);

bool SameNameIgnoringCase(const std::string& a, const std::string& b);

} // namespace platform
