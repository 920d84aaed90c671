#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/types.h>

// A file that could not be written. The message names the target and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a new version of a file beside its target and renames it over the target only once
// every byte is out, so a failure keeps the old file and leaves no temporary file behind.
// A symlink at the target is replaced, never written through. The new file keeps the mode of
// the file it replaces unless a mode is given; a new file gets 0666 less the umask.
class ReplaceFile {
public:
    explicit ReplaceFile(std::string target, std::optional<mode_t> mode = std::nullopt);
    ~ReplaceFile(); // removes the temporary file unless committed
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    void write(const void* data, size_t size);
    // Flushes, closes and renames over the target; throws FileError and removes the temporary.
    void commit();

    const std::string& target() const { return target_; }
    const std::string& temporaryPath() const { return temporary_; }
    // Every byte given to write so far.
    uint64_t bytesWritten() const { return written_; }

private:
    void flush();
    [[noreturn]] void fail(int error);
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1; // in the table a signal handler cleans up
    std::string buffer_;
    bool committed_ = false;
    uint64_t written_ = 0;
};

// Runs `produce` on a ReplaceFile for `target` and commits it; anything `produce` throws
// leaves the target as it was and propagates unchanged.
void WriteFileReplacing(const std::string& target, const std::function<void(ReplaceFile&)>& produce,
                        std::optional<mode_t> mode = std::nullopt);

// An std::ostream over a ReplaceFile, for writers built on streams. A failed write throws the
// file's FileError out of the stream operation at once, rather than leaving a failbit to find.
class ReplaceFileStream : public std::ostream {
public:
    explicit ReplaceFileStream(ReplaceFile& file);

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(ReplaceFile& file) : file_(file) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;

    private:
        ReplaceFile& file_; // buffers on its own
    };
    Buffer buffer_;
};

// A stop of the whole program (a signal): from then on no ReplaceFile renames over its
// target; commit throws OperationStopped and removes the temporary file. Safe in a signal
// handler.
void StopReplacing() noexcept;
bool ReplacingStopped() noexcept;
void ResumeReplacing() noexcept;
// Removes every temporary file of this process that is still open, at once. For a signal
// handler that ends the program before the destructors can run; safe there.
void RemoveTemporaryFilesNow() noexcept;

// The temporary name a target's new version is written under: in the target's folder, short
// and of about fixed length whatever the target's length, so it fits wherever the target does.
// It tells the target (by a hash of its name) and the process that owns it.
std::string TemporaryNameFor(const std::string& target, long process, unsigned serial);
// Removes the temporary files of these targets (all in one folder) left by processes that no
// longer run, such as a killed earlier run. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& targets);

// "Cannot write "<target>": <reason>", the one wording of every write failure.
std::string CannotWriteMessage(const std::string& target, const std::string& reason);
