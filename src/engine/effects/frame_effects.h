#pragma once

#include "core/bitmap.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_operations.h"

// The preview form of an effect on a displayed frame (24 or 32 bits). Brighten leaves the
// frame at 24 bits.
void ApplyPreviewEffect(Bitmap& frame, Effect effect, EffectNoise& noise);
// The output form (ApplyEffect) on a resampled output picture.
void ApplyEffect(Bitmap& picture, Effect effect, EffectNoise& noise);

// A rectangle given by its edges, right and bottom exclusive.
struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The largest rectangle of the frame's proportions inside the clip, centred, with bars of equal
// width up to rounding (halves to even).
FrameRect FitFrame(int frameWidth, int frameHeight, const FrameRect& clip);

// The preview's bilinear resize in 16.16 fixed point; keeps the bit depth (24 or 32).
Bitmap BilinearResize(const Bitmap& source, int width, int height);

// ShowFrame without the window: fills the clip of the canvas with black, fits the frame into it,
// resizes the frame there (the frame bitmap becomes the displayed picture), applies the preview
// effect and draws the frame at the fitted rectangle. The fit keeps the proportions of
// shownWidth x shownHeight when both are positive (a picture of non-square pixels, shown at its
// display aspect), else the frame's own. A frame of zero size draws nothing and returns false.
bool ShowFrame(Bitmap& canvas, const FrameRect& clip, Bitmap& frame, Effect effect,
               EffectNoise& noise, int shownWidth = 0, int shownHeight = 0);
