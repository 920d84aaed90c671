#pragma once

#include <cstdint>

#include "core/bitmap.h"
#include "core/progress.h"
#include "imaging/image_writer.h"

// Chooses a palette of at most maxColors (2 to 256) for the whole picture and maps every pixel
// to it with error diffusion. Returns an 8-bit indexed picture whose palette holds only the
// chosen colours. Pictures of any height are handled: the palette is learnt band by band of at
// most bandPixels, so a tall strip of many frames shares one palette without a full-size working
// copy. Progress comes per band and from inside the palette search; a stop request throws
// OperationStopped.
constexpr int64_t ReductionBandPixels = int64_t(1) << 21;
Bitmap ReduceToPalette(const Bitmap& picture, int maxColors,
                       int64_t bandPixels = ReductionBandPixels,
                       const ProgressCallback& progress = {});

// Black and white through the GIF document's monochrome reduction: a 1-bit picture whose palette
// is black (0) and white (1).
Bitmap ReduceToMonochrome(const Bitmap& picture, MonochromeDither dither);

// The picture at the depth a writer asks for: 1, 4, 8 (indexed) or 24 (direct colour).
Bitmap ConvertToDepth(const Bitmap& picture, int bitsPerPixel, MonochromeDither dither);
