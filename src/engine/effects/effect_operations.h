#pragma once

#include <cstdint>
#include <random>

#include "core/bitmap.h"

// The pixel operations behind the twelve effects. Each works on the blue, green and red bytes of
// a 24- or 32-bit bitmap in place; the fourth byte of a 32-bit pixel takes part in nothing.

// The source of "Noise": one draw per pixel, uniform in -25..24. Seeded, so a run can be
// repeated.
class EffectNoise {
public:
    explicit EffectNoise(uint32_t seed) : engine_(seed) {}
    int next() { return range_(engine_) - 25; }

private:
    std::mt19937 engine_;
    std::uniform_int_distribution<int> range_{0, 49};
};

// Black and white through the GIF document (monochrome reduction, nearest colour): white where
// 77 R + 150 G + 29 B > 32512. The bitmap keeps its layout.
void MonochromeEffect(Bitmap& picture);
// The preview's grey: equal thirds, shown through a black-to-white palette.
void EqualWeightGray(Bitmap& picture);
// The output's grey: (21 * r + 71 * g + 8 * b) / 100. Only 24-bit pictures change.
void WeightedGray(Bitmap& picture);
void Emboss(Bitmap& picture);
void Negative(Bitmap& picture);
// Three in-place passes of radius 1, 2 and 3 over the diagonal neighbours, rows in storage order.
void Blur(Bitmap& picture);
// Amount 1: the diagonal neighbours against ten times the pixel, in place like Blur.
void Sharpen(Bitmap& picture);
void Noise(Bitmap& picture, EffectNoise& noise);
// Screen blend of the picture with itself: 255 - (255 - c)^2 / 256.
void ScreenBlend(Bitmap& picture);
// Each channel through a ramp table built from its amount (0 keeps, -255 clears).
void ChannelRamps(Bitmap& picture, int red, int green, int blue);

// The 256-entry ramp table for one amount.
void BuildRamp(int amount, uint8_t table[256]);
