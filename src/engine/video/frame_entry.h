#pragma once

#include <cstdint>

#include "core/bitmap.h"

// The output window's frame strip is this many pixels high; every thumbnail matches it.
inline constexpr int kStripHeight = 75;
inline constexpr int kThumbnailWidth = 100;

// One sampled frame of a conversion job: its strip picture and whether it is written.
struct FrameEntry {
    Bitmap Thumbnail{kThumbnailWidth, kStripHeight, PixelFormat::Bgr24};
    uint8_t Selected = 0;
};
