#pragma once

#include <vector>

#include "core/bitmap.h"

// The fixed palettes of the reduction kinds, entry order = index order.
std::vector<RgbColor> Windows20Palette();    // the 20 static system colours
std::vector<RgbColor> Windows256Palette();   // a 256-entry halftone palette
std::vector<RgbColor> WindowsGray4Palette(); // 0, 128, 192, 255
std::vector<RgbColor> MonochromePalette();   // black, white
std::vector<RgbColor> GrayScale256Palette(); // (i, i, i)
std::vector<RgbColor> Netscape216Palette();  // 36r + 6g + b = (51r, 51g, 51b)
