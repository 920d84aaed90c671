#pragma once

#include "core/bitmap.h"

// Resamples src to width x height (both at least 1) with bilinear interpolation, pixel centres
// aligned. 24- and 32-bit bitmaps keep their format; indexed ones come out as 24 bits.
Bitmap ScaleBilinear(const Bitmap& src, int width, int height);
