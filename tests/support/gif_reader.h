#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "core/bitmap.h"

struct GifFileDeleter {
    void operator()(GifFileType* gif) const;
};

// What an independent decoder (giflib) reads from a GIF stream: the file itself, for checks of
// its fields, and the frames composited the way a viewer shows them when every disposal is 0:
// each frame drawn over the picture before it, its transparent pixels keeping what is below.
// Free of the test framework, so that the fuzz targets read with it too.
struct DecodedGif {
    std::unique_ptr<GifFileType, GifFileDeleter> file; // null when giflib could not read it
    // giflib's reason when file is null, else the first thing wrong in a frame ("" when none).
    std::string error;

    std::string version;          // "87a" or "89a"
    std::vector<Bitmap> pictures; // one 24-bit picture per frame, screen-sized
    std::vector<int> delays;      // hundredths of a second; 0 without a graphic control block
    int totalDelay() const;

    explicit operator bool() const { return file != nullptr; }
    GifFileType* operator->() const { return file.get(); }
};

DecodedGif DecodeGif(const std::vector<uint8_t>& bytes);
DecodedGif DecodeGifFile(const std::string& path);
