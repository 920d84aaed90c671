// The video source opening a file of the input's bytes (mutations of small videos of several
// containers and codecs) and reading from it: a few pictures, each copied out, a seek back and
// one more picture. Whatever the bytes, it must neither crash nor touch memory it does not own;
// failures come back as results and LastError, as always.
#include "engine/video/video_source.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "core/bitmap.h"
#include "fuzz_input.h"

namespace {

TVideoSource& Source() {
    static TVideoSource* source = [] {
        auto* s = new TVideoSource; // lives as long as the fuzzer, like the libraries it holds
        if (!s->LoadLibraries("")) FuzzFailure("FFmpeg: " + s->LastError());
        return s;
    }();
    return *source;
}

// A file in memory, so that runs do not wear a disk.
const std::string& FilePath(int& fd) {
    static int file = memfd_create("fuzz-video", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    fd = file;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TVideoSource& source = Source();
    int fd = -1;
    const std::string& path = FilePath(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        FuzzFailure("cannot write the memory file");
    if (!source.Open(path)) return 0;

    TFileStreamInfo file;
    TVideoStreamInfo video;
    source.GetFileInfo(file);
    source.GetVideoInfo(video);
    source.SetOutputBits(size % 2 ? 32 : 24);
    Bitmap picture;
    for (int i = 0; i < 6 && source.ReadNextFrame(); ++i) {
        source.CopyPictureTo(picture);
        source.BytePosition();
    }
    if (source.Seek(video.StreamDurationUs > 0 ? video.StreamDurationUs / 2 : 0) &&
        source.ReadNextFrame())
        source.CopyPictureTo(picture);
    source.Close();
    return 0;
}
