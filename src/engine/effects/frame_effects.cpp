/*
 * Turns an effect choice into calls to the pixel operations, and fits, scales and draws a frame
 * for the preview. ShowFrame is the display path: FitFrame finds the rectangle, BilinearResize
 * brings the frame to that size, and the effect comes after scaling, so it works on the pixels
 * that are shown. Preview and output share one switch and differ in the grey conversion alone. The
 * caller owns the noise generator, whose state runs on from one picture to the next.
 */
#include "engine/effects/frame_effects.h"

#include <algorithm>
#include <stdexcept>

#include "core/rounding.h"

namespace {

enum class Target { Preview, Output };

void Apply(Bitmap& picture, Effect effect, EffectNoise& noise, Target target) {
    switch (effect) {
    case Effect::None: break;
    case Effect::BlackWhite: MonochromeEffect(picture); break;
    case Effect::GrayScale:
        // WeightedGray leaves a picture that is not 24-bit unchanged, so an output picture must be
        // converted before it gets here; a preview frame may have 32 bits.
        if (target == Target::Preview)
            EqualWeightGray(picture);
        else
            WeightedGray(picture);
        break;
    case Effect::Emboss: Emboss(picture); break;
    case Effect::Invert: Negative(picture); break;
    case Effect::Blur: Blur(picture); break;
    case Effect::Sharpen: Sharpen(picture); break;
    case Effect::Noise: Noise(picture, noise); break;
    case Effect::Brighten:
        // The blend runs on a 24-bit copy, which then replaces the frame.
        picture.setFormat(PixelFormat::Bgr24);
        ScreenBlend(picture);
        break;
    case Effect::Red: ChannelRamps(picture, 0, -255, -255); break;
    case Effect::Green: ChannelRamps(picture, -255, 0, -255); break;
    case Effect::Blue: ChannelRamps(picture, -255, -255, 0); break;
    }
}

} // namespace

void ApplyPreviewEffect(Bitmap& frame, Effect effect, EffectNoise& noise) {
    Apply(frame, effect, noise, Target::Preview);
}

void ApplyEffect(Bitmap& picture, Effect effect, EffectNoise& noise) {
    Apply(picture, effect, noise, Target::Output);
}

// Both the clip and the frame need positive sizes, as they end up as divisors; ShowFrame checks
// this first.
FrameRect FitFrame(int frameWidth, int frameHeight, const FrameRect& clip) {
    FrameRect r = clip;
    const double a = static_cast<double>(frameWidth) / clip.width();
    const double b = static_cast<double>(frameHeight) / clip.height();
    // The larger ratio limits the scale. A 200 x 100 frame in a 100 x 100 clip at the origin has a
    // = 2 and b = 1, so m = (100 - 50) / 2 = 25 and rows 25 to 74 are used.
    if (a >= b) {
        const int m = static_cast<int>(RoundHalfEven((clip.height() - frameHeight / a) / 2));
        r.top = clip.top + m;
        r.bottom = clip.bottom - m;
    } else {
        const int m = static_cast<int>(RoundHalfEven((clip.width() - frameWidth / b) / 2));
        r.left = clip.left + m;
        r.right = clip.right - m;
    }
    return r;
}

Bitmap BilinearResize(const Bitmap& source, int width, int height) {
    if (source.format() != PixelFormat::Bgr24 && source.format() != PixelFormat::Bgra32)
        throw std::invalid_argument("The bilinear resize works on 24- and 32-bit pictures");
    Bitmap out(std::max(width, 0), std::max(height, 0), source.format());
    if (source.empty() || out.empty()) return out;
    const int w = source.width(), h = source.height(), bpp = source.bytesPerPixel();
    // Dividing by the target size (not size - 1) keeps the last samples inside the source.
    const int64_t xstep = static_cast<int64_t>(w - 1) * 65536 / width;
    const int64_t ystep = static_cast<int64_t>(h - 1) * 65536 / height;
    for (int j = 0; j < height; ++j) {
        const int64_t Y = j * ystep;
        const int y0 = static_cast<int>(Y >> 16), fy = static_cast<int>(Y & 0xFFFF);
        // Only a source of one row gets to h - 1 here, and then both rows are the same one.
        const int y1 = y0 == h - 1 ? y0 : y0 + 1;
        // The row weights add up to 65537, which still fits a byte: 255 * 65537 / 65536 truncates
        // to 255.
        const int64_t p = 65536 - fy, q = fy + 1;
        const uint8_t* r0 = source.row(y0);
        const uint8_t* r1 = source.row(y1);
        uint8_t* d = out.row(j);
        for (int i = 0; i < width; ++i, d += bpp) {
            const int64_t X = i * xstep;
            const int x0 = static_cast<int>(X >> 16), fx = static_cast<int>(X & 0xFFFF);
            // Past the last column the second weight is 0; the column is only clamped for reading.
            const int x1 = std::min(x0 + 1, w - 1);
            // Taking the rest by subtraction gives w00 whatever the division cuts off w01, so an
            // even area keeps its exact colour.
            const int64_t w01 = p * fx / 65536, w00 = p - w01;
            const int64_t w11 = q * fx / 65536, w10 = q - w11;
            const uint8_t* s00 = r0 + x0 * bpp;
            const uint8_t* s01 = r0 + x1 * bpp;
            const uint8_t* s10 = r1 + x0 * bpp;
            const uint8_t* s11 = r1 + x1 * bpp;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(
                    (w00 * s00[c] + w01 * s01[c] + w10 * s10[c] + w11 * s11[c]) / 65536);
        }
    }
    return out;
}

bool ShowFrame(Bitmap& canvas, const FrameRect& clip, Bitmap& frame, Effect effect,
               EffectNoise& noise, int shownWidth, int shownHeight) {
    if (frame.empty() || clip.width() <= 0 || clip.height() <= 0) return false;
    const bool shownSize = shownWidth > 0 && shownHeight > 0;
    const FrameRect fitted = FitFrame(shownSize ? shownWidth : frame.width(),
                                      shownSize ? shownHeight : frame.height(), clip);
    Bitmap black(clip.width(), clip.height(), PixelFormat::Bgr24);
    canvas.draw(black, clip.left, clip.top);
    // A very flat frame can fit to nothing: 1000 x 1 in 100 x 100 gives m = 50 (from 49.95), hence
    // height 0 and an empty picture, and the result is still true.
    frame = BilinearResize(frame, fitted.width(), fitted.height());
    ApplyPreviewEffect(frame, effect, noise);
    canvas.draw(frame, fitted.left, fitted.top);
    return true;
}
