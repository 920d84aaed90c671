#include "engine/video/picture_converter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// libswscale's fast paths convert 8 or 16 pixels at a time and may write a whole block past
// the last pixel of a row; rows padded to 32 pixels and one spare row leave them room.
constexpr size_t kPadPixels = 32;
constexpr size_t kAlignment = 64;

size_t RoundUp(size_t value, size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

int SwsColorspace(int colorSpace) {
    switch (colorSpace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    default: return SWS_CS_DEFAULT; // unspecified: BT.601, as the ffmpeg tool assumes too
    }
}

// A damaged stream can leave any number in a field of an enum type, and loading an enum outside
// its values is undefined: such fields are read as the integers they hold.
template <class Enum> int RawValue(const Enum& field) {
    static_assert(sizeof(Enum) == sizeof(int));
    int value;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

bool FullRange(const AVFrame& frame) {
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: return true;
    default: return RawValue(frame.color_range) == AVCOL_RANGE_JPEG;
    }
}

// Copies a converted picture of width x height pixels turned clockwise by rotation degrees.
// Turned pictures go in square blocks so that both sides stay in the cache.
template <int kBytes>
void CopyTurned(const uint8_t* src, ptrdiff_t srcStride, int width, int height, int rotation,
                uint8_t* dst, ptrdiff_t dstStride) {
    if (rotation == 0) {
        for (int y = 0; y < height; ++y)
            std::memcpy(dst + y * dstStride, src + y * srcStride, size_t{kBytes} * width);
        return;
    }
    const bool swap = rotation == 90 || rotation == 270;
    const int outWidth = swap ? height : width;
    const int outHeight = swap ? width : height;
    constexpr int kBlock = 32;
    for (int by = 0; by < outHeight; by += kBlock) {
        for (int bx = 0; bx < outWidth; bx += kBlock) {
            for (int y = by; y < std::min(by + kBlock, outHeight); ++y) {
                uint8_t* out = dst + y * dstStride;
                for (int x = bx; x < std::min(bx + kBlock, outWidth); ++x) {
                    int sx, sy;
                    switch (rotation) {
                    case 90: sx = y, sy = height - 1 - x; break;
                    case 180: sx = width - 1 - x, sy = height - 1 - y; break;
                    default: sx = width - 1 - y, sy = x; break; // 270
                    }
                    std::memcpy(out + x * kBytes, src + sy * srcStride + sx * kBytes, kBytes);
                }
            }
        }
    }
}

} // namespace

void PictureConverter::FreeAligned::operator()(uint8_t* p) const {
    ::operator delete[](p, std::align_val_t{kAlignment});
}

void PictureConverter::OutputSize(const AVFrame& frame, int rotation, int& width, int& height) {
    bool swap = rotation == 90 || rotation == 270;
    width = swap ? frame.height : frame.width;
    height = swap ? frame.width : frame.height;
}

void PictureConverter::Reset() {
    scaler_.reset();
    scaleKey_ = ScaleKey{};
    buffer_.reset();
    bufferSize_ = 0;
}

uint8_t* PictureConverter::Buffer(size_t size) {
    if (size > bufferSize_) {
        buffer_.reset();
        bufferSize_ = 0;
        // Throws std::bad_alloc like every other picture allocation.
        buffer_.reset(static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kAlignment})));
        bufferSize_ = size;
    }
    return buffer_.get();
}

bool PictureConverter::PrepareScaler(const ScaleKey& key) {
    if (scaler_ && key == scaleKey_) return true;
    scaler_.reset();
    SwsContext* context = api_.sws_getContext(
        key.width, key.height, static_cast<AVPixelFormat>(key.srcFormat), key.width, key.height,
        static_cast<AVPixelFormat>(key.dstFormat), SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!context) return false;
    scaler_ = SwsContextPtr(context, {&api_});
    int *inverseTable, *table, srcRange, dstRange, brightness, contrast, saturation;
    // Only the source side changes: the picture's matrix and range; RGB output keeps its defaults.
    if (api_.sws_getColorspaceDetails(context, &inverseTable, &srcRange, &table, &dstRange,
                                      &brightness, &contrast, &saturation) >= 0) {
        api_.sws_setColorspaceDetails(
            context, api_.sws_getCoefficients(SwsColorspace(key.colorSpace)), key.fullRange, table,
            dstRange, brightness, contrast, saturation);
    }
    scaleKey_ = key;
    return true;
}

bool PictureConverter::Convert(const AVFrame& frame, int bits, int rotation, uint8_t* top,
                               int stride) {
    ScaleKey key{frame.width,
                 frame.height,
                 frame.format,
                 bits == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24,
                 RawValue(frame.colorspace),
                 FullRange(frame) ? 1 : 0};
    if (!PrepareScaler(key)) return false;

    const int bytes = bits / 8;
    const size_t bufferStride =
        RoundUp(RoundUp(static_cast<size_t>(frame.width), kPadPixels) * bytes, kAlignment);
    uint8_t* buffer = Buffer(bufferStride * (frame.height + 1));
    uint8_t* dst[4] = {buffer, nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(bufferStride), 0, 0, 0};
    api_.sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);

    if (bytes == 4)
        CopyTurned<4>(buffer, bufferStride, frame.width, frame.height, rotation, top, stride);
    else
        CopyTurned<3>(buffer, bufferStride, frame.width, frame.height, rotation, top, stride);
    return true;
}
