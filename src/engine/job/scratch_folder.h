/*
 * Makes a uniquely named folder under $TMPDIR, or under /tmp when that is unset or empty, and
 * deletes it with its files on destruction.
 */
#pragma once

#include <cstdlib>
#include <string>

#include <dirent.h>
#include <unistd.h>

// A private folder for the sample's files, emptied and removed when the search ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumaflip-fit-XXXXXX";
        // mkdtemp fills in the X's in place; on failure path_ stays empty, which callers can test.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        if (DIR* dir = opendir(path_.c_str())) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') unlink((path_ + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(path_.c_str());
    }
    // A copy's destructor would delete the folder under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
