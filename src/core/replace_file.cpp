#include "core/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BufferSize = 1 << 16;

std::string TemporaryNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Hidden and clearly ours, so a file manager showing the folder mid-write shows no stray file.
    return folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(random() & 0xffff);
}

} // namespace

std::string CannotWriteMessage(const std::string& target, const std::string& reason) {
    return "Cannot write \"" + target + "\": " + reason;
}

ReplaceFile::ReplaceFile(std::string target, std::optional<mode_t> mode)
    : target_(std::move(target)) {
    if (target_.empty() || target_.back() == '/')
        throw FileError(CannotWriteMessage(target_, "not a file name"));
    // Everything that can fail without a file comes first: once the temporary exists, a throw
    // from here on would skip the destructor that removes it.
    buffer_.reserve(BufferSize);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = TemporaryNameBeside(target_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 16)) {
            const int error = errno;
            temporary_.clear();
            throw FileError(CannotWriteMessage(target_, std::strerror(error)));
        }
    }
    struct stat old {};
    if (!mode && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (mode && ::fchmod(fd_, *mode) != 0) fail(errno);
}

ReplaceFile::~ReplaceFile() {
    if (!committed_) discard();
}

void ReplaceFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void ReplaceFile::fail(int error) {
    discard();
    throw FileError(CannotWriteMessage(target_, std::strerror(error)));
}

void ReplaceFile::flush() {
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    buffer_.clear();
}

void ReplaceFile::write(const void* data, size_t size) {
    if (fd_ < 0) throw FileError(CannotWriteMessage(target_, "the file is already closed"));
    if (buffer_.size() + size > BufferSize) flush();
    if (size >= BufferSize) {
        buffer_.assign(static_cast<const char*>(data), size);
        flush();
        return;
    }
    buffer_.append(static_cast<const char*>(data), size);
}

void ReplaceFile::commit() {
    if (fd_ < 0) throw FileError(CannotWriteMessage(target_, "the file is already closed"));
    flush();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    committed_ = true;
}

ReplaceFileStream::ReplaceFileStream(ReplaceFile& file) : std::ostream(nullptr), buffer_(file) {
    rdbuf(&buffer_);
    // With badbit in the mask the stream lets the buffer's own exception through.
    exceptions(std::ios::badbit);
}

ReplaceFileStream::Buffer::int_type ReplaceFileStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    file_.write(&byte, 1);
    return c;
}

std::streamsize ReplaceFileStream::Buffer::xsputn(const char* data, std::streamsize size) {
    file_.write(data, static_cast<size_t>(size));
    return size;
}

void WriteFileReplacing(const std::string& target, const std::function<void(ReplaceFile&)>& produce,
                        std::optional<mode_t> mode) {
    ReplaceFile file(target, mode);
    produce(file);
    file.commit();
}
