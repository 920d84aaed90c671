#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/bitmap.h"
#include "gif/gif_kinds.h"

// A frame as the GIF stream holds it: one index into its own palette per pixel.
struct TIndexedFrame {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;   // Width x Height, rows top to bottom, no padding
    std::vector<RgbColor> Palette; // at most 256 entries
};

// Reduces a picture's colours and indexes the result. An indexed picture keeps its own table
// and indices; any other is reduced by ReduceColors with these settings (a 256-entry table),
// and rkNone numbers its distinct colours in order of appearance, failing with "Color table
// overflow" past 256. No GIF document is involved.
TIndexedFrame QuantizeFrame(const Bitmap& picture, TReductionKind reduction, TDitherKind dither,
                            int quantizeBits);

// The indexing half alone, for a picture whose colours are already reduced (indexed, or true
// colour with at most 256 colours). beforeRow(y) runs before each row is read; what it throws
// ends the indexing.
TIndexedFrame IndexColors(const Bitmap& reduced, const std::function<void(int y)>& beforeRow = {});
