#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_writer.h"

// What a reader of the format makes of a file: its size and, where the format keeps pixels
// exactly, the picture as R, G, B bytes, rows top down. `error` says what a reader stumbled on.
struct ReadPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // empty for the lossy formats (JPEG, TIFF with JPEG, icons)
    std::string error;
};

// PNG, JPEG, TIFF, JPEG 2000 and GIF are read by their reference libraries; the simple formats
// (BMP, TGA, PCX, DCX, PNM, ICO) by the small readers here, written from the formats' own
// descriptions, which check every size field against the bytes.
ReadPicture ReadBack(ImageFormat format, const std::vector<uint8_t>& bytes, bool tiffJpeg);
