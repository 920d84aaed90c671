/*
 * Turns a picture into one byte per pixel plus a palette. QuantizeFrame passes an indexed picture
 * straight to IndexColors and sends any other through ReduceColors first. IndexColors then either
 * keeps the table and indices it finds or, for direct colour, builds the palette while it scans.
 */
#include "gif/quantize_frame.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gif/gif_exception.h"
#include "gif/reduce_colors.h"

TIndexedFrame QuantizeFrame(const Bitmap& picture, TReductionKind reduction, TDitherKind dither,
                            int quantizeBits) {
    if (picture.indexed()) return IndexColors(picture);
    return IndexColors(ReduceColors(picture, reduction, dither, quantizeBits));
}

TIndexedFrame IndexColors(const Bitmap& reduced, const std::function<void(int y)>& beforeRow) {
    TIndexedFrame frame;
    // An empty picture gives a 0 x 0 frame without a palette, and beforeRow never runs.
    if (reduced.empty()) return frame;
    const int width = reduced.width(), height = reduced.height();
    frame.Width = width;
    frame.Height = height;
    frame.Pixels.resize(static_cast<size_t>(width) * height);
    if (reduced.indexed()) {
        const std::vector<RgbColor>& table = reduced.palette();
        frame.Palette.assign(table.begin(), table.begin() + std::min<size_t>(table.size(), 256));
        for (int y = 0; y < height; ++y) {
            if (beforeRow) beforeRow(y);
            uint8_t* out = frame.Pixels.data() + static_cast<size_t>(y) * width;
            // Eight-bit rows already hold one index per byte; copying width bytes leaves any row
            // padding behind.
            if (reduced.format() == PixelFormat::Indexed8)
                std::memcpy(out, reduced.row(y), width);
            else
                for (int x = 0; x < width; ++x) out[x] = reduced.index(x, y);
        }
        return frame;
    }
    std::unordered_map<uint32_t, uint8_t> indexOf;
    const int step = reduced.bytesPerPixel();
    for (int y = 0; y < height; ++y) {
        if (beforeRow) beforeRow(y);
        const uint8_t* in = reduced.row(y);
        uint8_t* out = frame.Pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, in += step) {
            // Pixels lie in memory as blue, green, red, so bytes 0, 0, 255 (red) give key
            // 0xFF0000. A fourth byte, if there is one, is ignored.
            const uint32_t key = in[0] | (in[1] << 8) | (in[2] << 16);
            auto found = indexOf.find(key);
            if (found == indexOf.end()) {
                // Tested before the push: 256 colours take indices 0 to 255 and the next new one
                // throws, so the cast below cannot wrap.
                if (frame.Palette.size() >= 256) throw GIFException(sGIFTooManyColors);
                frame.Palette.push_back(RgbColor{in[2], in[1], in[0]});
                found = indexOf.emplace(key, static_cast<uint8_t>(frame.Palette.size() - 1)).first;
            }
            out[x] = found->second;
        }
    }
    return frame;
}
