/*
 * Names a folder after the running test and the process id, so that tests in parallel processes do
 * not share one, and clears away what an earlier run left under that name.
 */
#include "support/temp_dir.h"

#include <iterator>

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("lumaflip-") + (info ? info->name() : "test") + "-" + std::to_string(getpid());
    // A parameterised test has a name like Reads/0, whose slash would make a nested folder.
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = fs::temp_directory_path() / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

size_t TempDir::entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
}
