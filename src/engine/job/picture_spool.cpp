/*
 * Appends each picture's pixel bytes to one temporary file and keeps its offset, size and format
 * in memory. Get finds a picture by its place in the order of the Put calls, so the index must be
 * below Count(). Reads and writes name their own offsets and can be mixed freely.
 */
#include "engine/job/picture_spool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/replace_file.h"

namespace {

[[noreturn]] void Fail(int error) {
    throw FileError("Cannot keep the frames in the temporary folder: " +
                    std::string(std::strerror(error)));
}

} // namespace

PictureSpool::PictureSpool() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // Not every file system supports O_TMPFILE. Here a named file is made and unlinked at
        // once; the open descriptor keeps its data.
        std::string pattern = folder + "/.lumaflip-order-XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(pattern.c_str());
    }
    if (fd_ < 0) Fail(errno);
}

PictureSpool::~PictureSpool() {
    if (fd_ >= 0) ::close(fd_);
}

void PictureSpool::Put(const Bitmap& picture) {
    places_.push_back({end_, picture.width(), picture.height(), picture.format()});
    const uint8_t* data = picture.data();
    const size_t size = picture.byteSize();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(end_ + done));
        if (n < 0 && errno == EINTR) continue;
        // A short write goes on from where it ended; one of 0 bytes is taken as a full disk, or
        // the loop might never end.
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    end_ += static_cast<int64_t>(size);
}

Bitmap PictureSpool::Get(int64_t index) const {
    const Place& place = places_[static_cast<size_t>(index)];
    if (place.Width == 0 || place.Height == 0) return {};
    Bitmap picture(place.Width, place.Height, place.Format);
    uint8_t* data = picture.data();
    const size_t size = picture.byteSize();
    for (size_t done = 0; done < size;) {
        const ssize_t n =
            ::pread(fd_, data + done, size - done, static_cast<off_t>(place.Offset + done));
        if (n < 0 && errno == EINTR) continue;
        // 0 bytes means the file ended before the picture did.
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    return picture;
}
