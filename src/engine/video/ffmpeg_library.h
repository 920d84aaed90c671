#pragma once

#include <array>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg entry point the video source calls, by library. The headers give the types only:
// the program does not link FFmpeg, it binds these at run time.
#define LF_AVUTIL_FUNCTIONS(X)                                                                     \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_unref)                                                                              \
    X(av_frame_move_ref)                                                                           \
    X(av_log_set_level)                                                                            \
    X(av_display_rotation_get)                                                                     \
    X(av_strerror)
#define LF_SWRESAMPLE_FUNCTIONS(X) X(swresample_version)
#define LF_AVCODEC_FUNCTIONS(X)                                                                    \
    X(avcodec_find_decoder)                                                                        \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_free_context)                                                                        \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_open2)                                                                               \
    X(avcodec_send_packet)                                                                         \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_flush_buffers)                                                                       \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_unref)
#define LF_AVFORMAT_FUNCTIONS(X)                                                                   \
    X(avformat_open_input)                                                                         \
    X(avformat_close_input)                                                                        \
    X(avformat_find_stream_info)                                                                   \
    X(av_read_frame)                                                                               \
    X(av_seek_frame)                                                                               \
    X(av_stream_get_side_data)                                                                     \
    X(avio_seek)
#define LF_SWSCALE_FUNCTIONS(X)                                                                    \
    X(sws_getContext)                                                                              \
    X(sws_freeContext)                                                                             \
    X(sws_scale)                                                                                   \
    X(sws_setColorspaceDetails)                                                                    \
    X(sws_getColorspaceDetails)                                                                    \
    X(sws_getCoefficients)

struct FFmpegApi {
#define LF_DECLARE_ENTRY(name) decltype(&::name) name = nullptr;
    LF_AVUTIL_FUNCTIONS(LF_DECLARE_ENTRY)
    LF_SWRESAMPLE_FUNCTIONS(LF_DECLARE_ENTRY)
    LF_AVCODEC_FUNCTIONS(LF_DECLARE_ENTRY)
    LF_AVFORMAT_FUNCTIONS(LF_DECLARE_ENTRY)
    LF_SWSCALE_FUNCTIONS(LF_DECLARE_ENTRY)
#undef LF_DECLARE_ENTRY
};

// The shared objects of the FFmpeg the program was built with, in dependency order.
inline constexpr int kFFmpegLibraryCount = 5;
const std::array<std::string, kFFmpegLibraryCount>& FFmpegLibraryFiles();

// Owns the dlopen handles of the FFmpeg libraries and the table bound from them. All or nothing:
// after a failed Load no library of the set is held.
class FFmpegLibraries {
public:
    FFmpegLibraries() = default;
    FFmpegLibraries(const FFmpegLibraries&) = delete;
    FFmpegLibraries& operator=(const FFmpegLibraries&) = delete;
    ~FFmpegLibraries() { Unload(); }

    bool Loaded() const { return loaded_; }
    // Loads each file from folder when it is there, else by name from the system's search path.
    // On failure returns false with "Load library %s error: %s" in error.
    bool Load(const std::string& folder, std::string& error);
    void Unload();
    const FFmpegApi& api() const { return api_; }

private:
    std::array<void*, kFFmpegLibraryCount> handles_{};
    FFmpegApi api_;
    bool loaded_ = false;
};
