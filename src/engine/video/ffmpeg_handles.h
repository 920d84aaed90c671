/*
 * Wraps FFmpeg's objects in unique_ptr types that free them through a table of function pointers.
 * Each deleter carries its own api pointer, which must be set for any handle that owns something;
 * an empty handle never calls its deleter, so there the default null does no harm.
 */
#pragma once

#include <memory>

#include "engine/video/ffmpeg_library.h"

// One owner for every FFmpeg object; the deleters call through the bound table, so the
// libraries must outlive every handle.
struct FormatContextCloser {
    const FFmpegApi* api = nullptr;
    // FFmpeg also nulls the pointer it is given; here that is only the parameter's copy.
    void operator()(AVFormatContext* p) const { api->avformat_close_input(&p); }
};
struct CodecContextFreer {
    const FFmpegApi* api = nullptr;
    void operator()(AVCodecContext* p) const { api->avcodec_free_context(&p); }
};
struct FrameFreer {
    const FFmpegApi* api = nullptr;
    void operator()(AVFrame* p) const { api->av_frame_free(&p); }
};
struct PacketFreer {
    const FFmpegApi* api = nullptr;
    void operator()(AVPacket* p) const { api->av_packet_free(&p); }
};
struct SwsContextFreer {
    const FFmpegApi* api = nullptr;
    void operator()(SwsContext* p) const { api->sws_freeContext(p); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextFreer>;
