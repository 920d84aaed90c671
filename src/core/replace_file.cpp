/*
 * Writes a file's new content to a uniquely named temporary in the same folder and renames it over
 * the target at the end. The constructor opens the temporary, write collects bytes that flush
 * sends out, and commit closes and renames; a failure on the way goes through discard. A table of
 * open temporaries and a stop flag are shared with signal handlers, so both use atomics.
 * RemoveStaleTemporaries finds leftovers by parsing the names that TemporaryNameFor builds, so the
 * two must change together.
 */
#include "core/replace_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/progress.h"

namespace {

constexpr size_t BufferSize = 1 << 16;

std::atomic<bool> g_stopped{false};

// The temporary files open now, for a signal handler to remove. A slot is 0 when free, 1 while
// its path is written and 2 when it holds a path; a full table only leaves a file to the next
// run's clean-up of stale files.
constexpr int kSlots = 64;
// The path is a fixed array so that a signal handler can read it without touching the heap.
struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
Slot g_slots[kSlots];

// The exchange from 0 to 1 claims a slot for one thread, and 2 is stored only after the whole path
// is in place, so a handler never sees half a path. Returns -1 when the path is too long or the
// table is full, which Unregister accepts.
int Register(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

void Unregister(int slot) {
    if (slot >= 0) g_slots[slot].state.store(0);
}

uint64_t NameHash(const std::string& name) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hash is padded to 16 digits, so the prefix has 21 characters for any target. Only the base
// name counts, not the folder.
std::string Prefix(const std::string& target) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, ".lf-%016llx-",
                  static_cast<unsigned long long>(NameHash(BaseName(target))));
    return prefix;
}

// Signal 0 only tests for existence. A process of another user fails with EPERM and so counts as
// running. Zero and negative numbers would address process groups, hence the first test.
bool ProcessIsGone(long process) {
    return process > 0 && ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

} // namespace

void StopReplacing() noexcept {
    g_stopped.store(true);
}

bool ReplacingStopped() noexcept {
    return g_stopped.load();
}

void ResumeReplacing() noexcept {
    g_stopped.store(false);
}

void RemoveTemporaryFilesNow() noexcept {
    for (Slot& slot : g_slots)
        if (slot.state.load() == 2) ::unlink(slot.path);
}

std::string TemporaryNameFor(const std::string& target, long process, unsigned serial) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // Hidden and clearly ours, so a file manager showing the folder mid-write shows no stray file.
    return folder + Prefix(target) + std::to_string(process) + "-" + std::to_string(serial) +
           ".part";
}

// The hash in a name cannot be turned back into a target, so the known targets are hashed and the
// folder's entries looked up among them.
int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& targets) {
    if (targets.empty()) return 0;
    std::vector<std::string> prefixes;
    for (const std::string& target : targets) prefixes.push_back(Prefix(target));
    std::sort(prefixes.begin(), prefixes.end());
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const size_t length = Prefix("").size();
        if (name.size() <= length || name.compare(0, 4, ".lf-") != 0) continue;
        if (!std::binary_search(prefixes.begin(), prefixes.end(), name.substr(0, length))) continue;
        char* end = nullptr;
        const long process = std::strtol(name.c_str() + length, &end, 10);
        // Without digits strtol gives 0, which ProcessIsGone refuses. Files of running processes,
        // this one included, stay.
        if (!end || *end != '-' || !ProcessIsGone(process)) continue;
        if (::unlink((base + name).c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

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
        // Shared by all instances, so two writers of one target in this process get different
        // names. O_EXCL refuses a name that exists, and the next serial is tried, up to 17 opens
        // in all.
        static std::atomic<unsigned> serial{0};
        temporary_ = TemporaryNameFor(target_, ::getpid(), serial++);
        // Known before it exists: a signal between the open and a later Register would leave
        // the file behind.
        slot_ = Register(temporary_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        Unregister(std::exchange(slot_, -1));
        if (error != EEXIST || attempt == 16) {
            temporary_.clear();
            throw FileError(CannotWriteMessage(target_, std::strerror(error)));
        }
    }
    struct stat old {};
    // stat follows a symlink, so the mode comes from the file it points to. fchmod then sets that
    // mode exactly, without the umask.
    if (!mode && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (mode && ::fchmod(fd_, *mode) != 0) fail(errno);
}

ReplaceFile::~ReplaceFile() {
    if (!committed_) discard();
}

// Can run twice, as when fail is followed by the destructor, because each member is reset. The
// file is unlinked before its slot is freed, so a signal in between still finds it.
void ReplaceFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    Unregister(std::exchange(slot_, -1));
    temporary_.clear();
}

// Takes the error as a value because the close and unlink in discard may overwrite errno.
void ReplaceFile::fail(int error) {
    discard();
    throw FileError(CannotWriteMessage(target_, std::strerror(error)));
}

void ReplaceFile::flush() {
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    // The system may accept only part of the data, so the loop goes on from where the last write
    // ended.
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
    written_ += size;
    // With 65000 bytes held, 1000 more would pass 65536, so the held bytes go out first, which
    // keeps the order. A large block then finds the buffer empty and goes out at once.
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
    // Cleared before the close, so that discard does not close the same descriptor again if close
    // reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail(errno);
    if (ReplacingStopped()) {
        discard();
        throw OperationStopped();
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    // Freed only after the rename; until then a signal must still be able to remove the temporary.
    Unregister(std::exchange(slot_, -1));
    committed_ = true;
}

ReplaceFileStream::ReplaceFileStream(ReplaceFile& file) : std::ostream(nullptr), buffer_(file) {
    // The base starts with no buffer because buffer_ is not built yet, and that sets badbit. This
    // call clears it, so it must precede exceptions(), which would otherwise throw.
    rdbuf(&buffer_);
    // With badbit in the mask the stream lets the buffer's own exception through.
    exceptions(std::ios::badbit);
}

// The buffer has no put area, so single characters arrive here one by one.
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
    // If this throws, the destructor of file removes the temporary.
    produce(file);
    file.commit();
}
