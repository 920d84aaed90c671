#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "gif/gif_kinds.h"

// Reduces a bitmap to an 8-bit indexed bitmap of the same size whose 256-entry table starts
// with the palette of the reduction kind (black after it); rkNone gives a 24-bit copy. The
// caller owns the result. Kinds that need a palette from outside (rkQuantizeWindows,
// rkCustomPalette) fail with "Invalid reduction method", ditherers not provided here with
// "Invalid dither method".
Bitmap ReduceColors(const Bitmap& bitmap, TReductionKind reduction, TDitherKind dither,
                    int quantizeBits);

// Row access to a bitmap converted to a pixel format (24 for colour reduction).
class TDIBReader {
public:
    TDIBReader(const Bitmap& bitmap, PixelFormat format);
    const uint8_t* ScanLine(int y) const { return source_->row(y); }
    int Width() const { return source_->width(); }
    int Height() const { return source_->height(); }
    const Bitmap& Source() const { return *source_; }

private:
    Bitmap converted_; // before source_, which may point to it
    const Bitmap* source_;
};

// Builds a new 8- or 24-bit bitmap; an 8-bit one gets a 256-entry table, the palette first and
// black after it. Detach hands the result over.
class TDIBWriter {
public:
    // "Unsupported PixelFormat" for other formats, "Invalid image dimensions" for a 0 size.
    TDIBWriter(int width, int height, PixelFormat format, const std::vector<RgbColor>& palette);
    // "Image has no DIB" when the buffer does not exist.
    uint8_t* ScanLine(int y);
    Bitmap Detach();

private:
    Bitmap bitmap_;
};
