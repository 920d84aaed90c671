#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap.h"

// What an independent decoder (giflib) sees in a GIF file, with the frames composited the way a
// viewer shows them when every disposal is 0: each frame is drawn over the picture before it
// and its transparent pixels keep what is below.
struct DecodedGif {
    std::string version; // "87a" or "89a"
    int screenWidth = 0;
    int screenHeight = 0;
    bool hasGlobalColorMap = false;
    std::vector<Bitmap> pictures; // one 24-bit picture per frame, screen-sized
    std::vector<int> delays;      // hundredths of a second; 0 without a graphic control block
    int totalDelay() const;
};

// Fails the current test (and returns an empty result) when giflib cannot read the file.
DecodedGif DecodeGifFile(const std::string& path);
