#pragma once

#include <cstdint>
#include <memory>

#include "engine/video/ffmpeg_handles.h"

// Turns decoded pictures into packed BGR (24 bits) or BGRA (32 bits) rows, turned clockwise by
// 0, 90, 180 or 270 degrees. libswscale writes whole blocks of pixels past the end of a row, so
// it converts into a buffer of its own, aligned and padded as it needs, and only the picture's
// pixels are copied out.
class PictureConverter {
public:
    explicit PictureConverter(const FFmpegApi& api) : api_(api) {}

    // Size of the converted picture: the frame's, width and height swapped at 90 and 270.
    static void OutputSize(const AVFrame& frame, int rotation, int& width, int& height);

    // Writes exactly width * bits / 8 bytes to each of height rows (OutputSize), the first at
    // top and the next ones stride bytes further. False when libswscale has no conversion for
    // the frame's pixel format; then nothing is written. Memory runs out as std::bad_alloc.
    bool Convert(const AVFrame& frame, int bits, int rotation, uint8_t* top, int stride);

    // Drops the cached context and buffer.
    void Reset();

private:
    struct ScaleKey {
        int width = 0, height = 0, srcFormat = -1, dstFormat = -1, colorSpace = -1, fullRange = -1;
        friend bool operator==(const ScaleKey&, const ScaleKey&) = default;
    };
    struct FreeAligned {
        void operator()(uint8_t* p) const;
    };

    bool PrepareScaler(const ScaleKey& key);
    uint8_t* Buffer(size_t size);

    const FFmpegApi& api_;
    SwsContextPtr scaler_;
    ScaleKey scaleKey_;
    // The conversion buffer only grows: one allocation serves a whole file.
    std::unique_ptr<uint8_t, FreeAligned> buffer_;
    size_t bufferSize_ = 0;
};
