#pragma once

#include <cstdint>

#include <sys/resource.h>

// While it lives, no file this process writes can grow past `bytes`: a write beyond fails with
// EFBIG the way it fails on a full disk (SIGXFSZ is ignored meanwhile). Unlike a read-only
// folder it also stops root, and unlike /dev/full it needs no device beside the target.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
