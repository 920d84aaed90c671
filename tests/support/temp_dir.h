#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A fresh folder under the temporary directory, named after the running test, removed with
// everything in it at the end of the test (also when the test took its permissions away).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::filesystem::path path() const { return path_; }
    // How many files and folders stand in it.
    size_t entries() const;

private:
    std::filesystem::path path_;
};
