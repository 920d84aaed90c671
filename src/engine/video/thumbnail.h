#pragma once

#include "core/bitmap.h"
#include "engine/video/frame_entry.h"
#include "engine/video/video_source.h"

// The picture inside a thumbnail: a 1-pixel black border at the top, left and bottom, 4 at the
// right.
inline constexpr int kThumbnailPictureWidth = 95;
inline constexpr int kThumbnailPictureHeight = kStripHeight - 2;

// Scales bitmap to exactly 95 x 73 whatever its proportions and draws it at (1, 1) of canvas.
void DrawThumbnail(Bitmap& canvas, const Bitmap& bitmap);

// Draws the source's picture into record's Thumbnail; unless useCurrent, decodes the next
// picture first and returns false when that fails.
bool GrabThumbnail(TVideoSource& source, FrameEntry& record, bool useCurrent);
