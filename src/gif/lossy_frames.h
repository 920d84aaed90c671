#pragma once

#include <vector>

#include "gif/gif_color_map.h"

class TGIFImage;
class TGIFSubImage;

// Lets whole 8 x 8 blocks of a frame repeat what the screen already shows when they show about
// the same: the block's mean colour within half of `tolerance` of the screen's and no pixel off
// by more than twice it, on every channel. The optimizer's exact merge then makes those blocks
// transparent. Blocks, not pixels: scattered repeats code longer than the frame's own pixels,
// and a dithered block differs from the screen's pattern pixel by pixel even when it shows the
// same colours. The screen is followed as frames change, so errors do not add up from frame to
// frame. A block is repeated only when the frame's map holds each of the screen's colours
// exactly. Works on a document of full-screen opaque frames without restoring disposals (as the
// converter builds them) and leaves any other document alone. 0 changes nothing.
void KeepWithinTolerance(TGIFImage& image, int tolerance);

// The same, one frame at a time, for frames that are optimised as they come: each frame is
// given before the optimizer sees it, full-screen, opaque and indexing its own or a shared map.
// A frame of another kind (another size, transparent, restoring what it covered) ends the
// tolerance for the rest of the animation, since the screen is no longer known. A frame that
// would then use every entry of a 256-colour map keeps its own pixels: nothing could show through.
class TToleranceScreen {
public:
    explicit TToleranceScreen(int tolerance) : tolerance_(tolerance) {}
    // Changes the frame's pixels (and frees its bitmap) where blocks repeat the screen, then
    // follows the screen to what the frame shows.
    void Keep(TGIFSubImage& frame);

private:
    bool RepeatBlocks(TGIFSubImage& frame);

    int tolerance_;
    bool stopped_ = false;
    int width_ = 0, height_ = 0;
    std::vector<RgbColor> screen_;      // what the screen shows, as colours
    std::vector<uint8_t> shownIndices_; // the last frame's pixels, as it was kept
    std::vector<RgbColor> shownMap_;    // and the map they index
};
