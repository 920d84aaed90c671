#pragma once

class TGIFImage;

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
