#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"

// The frames of a GIF as a viewer shows them, each with its delay in hundredths; false when the
// file cannot be read.
bool DecodeShown(const std::string& path, std::vector<Bitmap>& pictures, std::vector<int>& delays);

// The sum of the squared differences of every channel of two pictures of one size.
double SquaredError(const Bitmap& a, const Bitmap& b);
