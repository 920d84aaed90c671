#pragma once

#include "core/bitmap.h"
#include "core/progress.h"

// "Smooth", "Sharpen" and "Sawtooth" of the output size group, in list order.
enum class ResampleFilter { BSpline = 0, Lanczos3 = 1, None = 2 };

// Resizes to width x height; 0 keeps the picture's own width or height. The filter always runs,
// also at the picture's own size. Direct-colour pictures keep their layout; indexed ones come
// back as 24-bit. The filters are separable and, at the borders, weigh only pixels inside the
// picture. Progress comes band by band of rows; a stop request throws OperationStopped.
Bitmap Resample(const Bitmap& picture, int width, int height, ResampleFilter filter,
                const ProgressCallback& progress = {});
