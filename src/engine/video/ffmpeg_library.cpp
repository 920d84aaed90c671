#include "engine/video/ffmpeg_library.h"

#include <filesystem>

#include <dlfcn.h>

namespace {

std::string LoaderMessage() {
    const char* message = dlerror();
    return message ? message : "unknown error";
}

// Keeps the loader's message of the first entry point that is missing.
template <typename F> void BindInto(F& slot, void* handle, const char* name, std::string& failure) {
    if (!failure.empty()) return;
    dlerror();
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot) failure = LoaderMessage();
}

// Returns the loader's message, empty when every entry point is bound.
std::string BindLibrary(int index, void* handle, FFmpegApi& api) {
    std::string failure;
#define LF_BIND_ENTRY(name) BindInto(api.name, handle, #name, failure);
    switch (index) {
    case 0: LF_AVUTIL_FUNCTIONS(LF_BIND_ENTRY) break;
    case 1: LF_SWRESAMPLE_FUNCTIONS(LF_BIND_ENTRY) break;
    case 2: LF_AVCODEC_FUNCTIONS(LF_BIND_ENTRY) break;
    case 3: LF_AVFORMAT_FUNCTIONS(LF_BIND_ENTRY) break;
    case 4: LF_SWSCALE_FUNCTIONS(LF_BIND_ENTRY) break;
    }
#undef LF_BIND_ENTRY
    return failure;
}

} // namespace

const std::array<std::string, kFFmpegLibraryCount>& FFmpegLibraryFiles() {
    static const std::array<std::string, kFFmpegLibraryCount> files = {
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    };
    return files;
}

bool FFmpegLibraries::Load(const std::string& folder, std::string& error) {
    if (loaded_) return true;
    for (int i = 0; i < kFFmpegLibraryCount; ++i) {
        const std::string& file = FFmpegLibraryFiles()[i];
        std::string name = file;
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::path path = std::filesystem::path(folder) / file;
            // A library loaded by full path satisfies the later ones' dependency on its soname,
            // so the folder's copies are used throughout.
            if (std::filesystem::is_regular_file(path, ec)) name = path.string();
        }
        // Kept mapped after dlclose: FFmpeg's dependencies leave threads, exit handlers and
        // global allocations behind that must not outlive their code.
        handles_[i] = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handles_[i]) {
            error = "Load library " + name + " error: " + LoaderMessage();
            Unload();
            return false;
        }
        if (std::string failure = BindLibrary(i, handles_[i], api_); !failure.empty()) {
            error = "Load library " + name + " error: " + failure;
            Unload();
            return false;
        }
    }
    loaded_ = true;
    // FFmpeg would otherwise print its diagnostics to stderr; the program writes no log.
    api_.av_log_set_level(AV_LOG_QUIET);
    return true;
}

void FFmpegLibraries::Unload() {
    for (int i = kFFmpegLibraryCount - 1; i >= 0; --i) {
        if (handles_[i]) dlclose(handles_[i]);
        handles_[i] = nullptr;
    }
    api_ = FFmpegApi{};
    loaded_ = false;
}
