/*
 * Lowers only the soft file size limit, so the destructor may raise it again to the saved one, and
 * puts the former SIGXFSZ handler back after that.
 */
#include "support/file_size_limit.h"

#include <csignal>
#include <stdexcept>

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) throw std::runtime_error("getrlimit failed");
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}
