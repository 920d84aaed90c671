/*
 * Applies colour effects in place to 24- and 32-bit pictures. Effects that need one pixel at a
 * time run through EachPixel, often with a table of 256 entries; Blur and Sharpen use
 * DiagonalPass, whose results depend on the order of the pixels. These loops change only blue,
 * green and red, the first three bytes of a pixel.
 */
#include "engine/effects/effect_operations.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/colour_reduction.h"

namespace {

void RequireDirect(const Bitmap& picture) {
    if (picture.format() != PixelFormat::Bgr24 && picture.format() != PixelFormat::Bgra32)
        throw std::invalid_argument("The effects work on 24- and 32-bit pictures");
}

template <typename Op> void EachPixel(Bitmap& picture, Op op) {
    RequireDirect(picture);
    const int bpp = picture.bytesPerPixel();
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, p += bpp) op(p);
    }
}

uint8_t Clamp255(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// One in-place pass over the four diagonal neighbours at distance r, clamped to the edges.
// Rows go in storage order and pixels left to right, so neighbours above and to the left are
// read after this pass has rewritten them.
template <typename Combine> void DiagonalPass(Bitmap& picture, int r, Combine combine) {
    const int w = picture.width(), h = picture.height(), bpp = picture.bytesPerPixel();
    for (int y = 0; y < h; ++y) {
        uint8_t* up = picture.row(std::max(y - r, 0));
        uint8_t* here = picture.row(y);
        uint8_t* down = picture.row(std::min(y + r, h - 1));
        for (int x = 0; x < w; ++x) {
            const int left = std::max(x - r, 0) * bpp, right = std::min(x + r, w - 1) * bpp;
            uint8_t* p = here + x * bpp;
            for (int c = 0; c < 3; ++c) {
                // The sum is complete before p[c] is written, because at an edge a clamped
                // neighbour can be the pixel itself.
                int sum = up[left + c] + up[right + c] + down[left + c] + down[right + c];
                p[c] = combine(sum, p[c]);
            }
        }
    }
}

} // namespace

void MonochromeEffect(Bitmap& picture) {
    RequireDirect(picture);
    // Saved first, since the reduced picture replaces the original and must return to the caller's
    // format.
    const PixelFormat format = picture.format();
    picture = ReduceToMonochrome(picture, MonochromeDither::Nearest);
    picture.setFormat(format);
}

void EqualWeightGray(Bitmap& picture) {
    uint8_t third[256], shade[256];
    // Each share is at most 85 (255 * 22102 >> 16), so three of them never pass index 255 and
    // white stays white. A grey of 100 gives 33 + 33 + 33 = 99, then shade 98.
    for (int c = 0; c < 256; ++c) third[c] = static_cast<uint8_t>((c * 22102) >> 16);
    // The black-to-white palette of the grey picture: one level behind in the middle.
    shade[0] = 0;
    for (int i = 1; i < 255; ++i) shade[i] = static_cast<uint8_t>(i - 1);
    shade[255] = 255;
    EachPixel(picture, [&](uint8_t* p) {
        const uint8_t e = shade[third[p[0]] + third[p[1]] + third[p[2]]];
        p[0] = p[1] = p[2] = e;
    });
}

void WeightedGray(Bitmap& picture) {
    // Pictures in other formats, 32-bit included, are left unchanged without an error.
    if (picture.format() != PixelFormat::Bgr24) return;
    EachPixel(picture, [](uint8_t* p) {
        const uint8_t v = static_cast<uint8_t>((21 * p[2] + 71 * p[1] + 8 * p[0]) / 100);
        p[0] = p[1] = p[2] = v;
    });
}

void Emboss(Bitmap& picture) {
    RequireDirect(picture);
    const int w = picture.width(), bpp = picture.bytesPerPixel();
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* p = picture.row(y);
        // The right neighbour is still unchanged when it is read. Equal neighbours give 127, and
        // the extremes give 0 and 255, so the cast cuts nothing. The last column has no right
        // neighbour and gets 127.
        for (int x = 0; x + 1 < w; ++x, p += bpp)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((255 + p[bpp + c] - p[c]) / 2);
        if (w > 0) p[0] = p[1] = p[2] = 127;
    }
}

void Negative(Bitmap& picture) {
    EachPixel(picture, [](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
    });
}

void Blur(Bitmap& picture) {
    RequireDirect(picture);
    if (picture.empty()) return;
    // Each pass works on the result of the one before, so the order of the distances matters.
    for (int r = 1; r <= 3; ++r)
        DiagonalPass(picture, r, [](int sum, uint8_t) { return static_cast<uint8_t>(sum / 4); });
}

// A flat area keeps its value: (400 - 1000) / -6 is 100. A pixel of 110 among neighbours of 100
// becomes 116.
void Sharpen(Bitmap& picture) {
    RequireDirect(picture);
    if (picture.empty()) return;
    // The divisor is the sum of the weights 1, 1, 1, 1 and -10; division truncates toward zero.
    DiagonalPass(picture, 1,
                 [](int sum, uint8_t self) { return Clamp255((sum - 10 * self) / -6); });
}

void Noise(Bitmap& picture, EffectNoise& noise) {
    EachPixel(picture, [&](uint8_t* p) {
        // One value for all three channels, drawn once per pixel in storage order.
        const int k = noise.next();
        for (int c = 0; c < 3; ++c) p[c] = Clamp255(p[c] + k);
    });
}

void ScreenBlend(Bitmap& picture) {
    uint8_t table[256];
    // Brightens the middle most: 128 becomes 255 - 16129 / 256 = 192. Black becomes 1 and 255
    // stays.
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<uint8_t>(255 - (255 - c) * (255 - c) / 256);
    EachPixel(picture, [&](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = table[p[c]];
    });
}

void BuildRamp(int amount, uint8_t table[256]) {
    int start, end;
    if (amount >= 0) {
        start = std::min(amount, 255);
        end = 255;
    } else {
        start = 0;
        end = 255 + amount;
    }
    // 16.16 fixed point; the +1 makes the identity ramp reach 255 at its last entry.
    const int64_t step = static_cast<int64_t>(end - start + 1) * 65536 / 255;
    for (int i = 0; i < 256; ++i)
        table[i] = Clamp255(static_cast<int>((start * int64_t(65536) + i * step) / 65536));
}

void ChannelRamps(Bitmap& picture, int red, int green, int blue) {
    uint8_t r[256], g[256], b[256];
    BuildRamp(red, r);
    BuildRamp(green, g);
    BuildRamp(blue, b);
    // Pixels are stored blue first, the reverse of the parameter order.
    EachPixel(picture, [&](uint8_t* p) {
        p[0] = b[p[0]];
        p[1] = g[p[1]];
        p[2] = r[p[2]];
    });
}
