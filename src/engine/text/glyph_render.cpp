/*
 * Turns one placed glyph into an image of tightly packed, top-down rows, either 8-bit coverage or
 * BGRA, with its top-left corner in whole pixels. Scalable fonts are rendered from their outline
 * at the exact size; bitmap-only fonts use a stored strike, which Shrink reduces when it is too
 * large. Both routes meet at the face's glyph bitmap, whose format and row order are evened out
 * before copying. The face's current size is remembered in SizeSet, so every size change here has
 * to update it.
 */
#include <algorithm>
#include <cmath>

#include "engine/text/text_shaper_internal.h"
#include FT_BITMAP_H
#include FT_OUTLINE_H

namespace {

// Area-averages a bitmap of `channels` bytes a pixel by `scale` (below 1).
std::vector<uint8_t> Shrink(const uint8_t* src, int pitch, int width, int height, int channels,
                            double scale, int& outWidth, int& outHeight) {
    // At least one pixel each way, so a tiny glyph does not vanish.
    outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * channels);
    for (int y = 0; y < outHeight; ++y) {
        // Source blocks meet without gaps or overlap: 10 rows into 4 give 0-2, 2-5, 5-7 and 7-10,
        // ends excluded. The max keeps a block from being empty, which would divide by zero.
        const int y0 = y * height / outHeight, y1 = std::max(y0 + 1, (y + 1) * height / outHeight);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = x * width / outWidth, x1 = std::max(x0 + 1, (x + 1) * width / outWidth);
            for (int c = 0; c < channels; ++c) {
                unsigned sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) sum += src[sy * pitch + sx * channels + c];
                out[(static_cast<size_t>(y) * outWidth + x) * channels + c] =
                    static_cast<uint8_t>(sum / static_cast<unsigned>((y1 - y0) * (x1 - x0)));
            }
        }
    }
    return out;
}

} // namespace

// False means there is nothing to draw, whether from a failure or a glyph without pixels; image is
// meaningful only after true.
bool TextShaper::Render(const PlacedGlyph& glyph, int sizePx, GlyphImage& image) {
    ShaperFont* font = glyph.Font;
    if (!font || !fonts_->Open(font)) return false;
    FT_Face face = font->Face;
    const double fx = std::floor(glyph.X), fy = std::floor(glyph.Y);
    double scale = 1;
    if (FT_IS_SCALABLE(face)) {
        // SizeSet holds the pixel size for scalable fonts and -1 - index for strikes, so strike 0
        // is -1 and the two kinds cannot be confused.
        if (font->SizeSet != sizePx) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizePx)) != 0) return false;
            font->SizeSet = sizePx;
        }
        // Unhinted, as HarfBuzz placed it; the fraction of the pen position moves the outline.
        if (FT_Load_Glyph(face, glyph.Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return false;
        // Outline units are 1/64 pixel: X = 10.25 shifts by 16. Y is negated because FreeType's
        // axis points up.
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Translate(&face->glyph->outline, std::lround((glyph.X - fx) * 64),
                                 -std::lround((glyph.Y - fy) * 64));
    } else {
        // Bitmap-only fonts (colour emoji): the nearest strike at or above the size, shrunk.
        if (face->num_fixed_sizes <= 0) return false;
        int best = 0;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const FT_Pos ppem = face->available_sizes[i].y_ppem,
                         bestPpem = face->available_sizes[best].y_ppem;
            // Replaces a strike that is too small by any larger one, and a sufficient one by a
            // smaller that still suffices. For size 40, strikes of 20, 109 and 64 lead to 64; if
            // none reaches the size, the largest wins.
            if ((bestPpem < sizePx * 64 && ppem > bestPpem) ||
                (ppem >= sizePx * 64 && ppem < bestPpem))
                best = i;
        }
        if (font->SizeSet != -1 - best) {
            if (FT_Select_Size(face, best) != 0) return false;
            font->SizeSet = -1 - best;
        }
        if (FT_Load_Glyph(face, glyph.Glyph, FT_LOAD_COLOR) != 0) return false;
        // Strikes are only ever reduced; one below the asked size is used as it is.
        scale = std::min(1.0, sizePx * 64.0 / face->available_sizes[best].y_ppem);
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return false;
    // Initialised even when no conversion follows, so that the release at the end is valid on both
    // paths.
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const uint8_t* pixels = bitmap.buffer;
    int pitch = bitmap.pitch;
    int channels = 1;
    image.Colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    if (image.Colour) {
        channels = 4;
    } else if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(fonts_->Library, &bitmap, &gray, 1) != 0) return false;
        // Converted coverage counts in steps of one up to num_grays - 1.
        const int top = std::max(1, gray.num_grays - 1);
        for (unsigned i = 0; i < gray.rows * static_cast<unsigned>(std::abs(gray.pitch)); ++i)
            gray.buffer[i] = static_cast<uint8_t>(std::min(255, gray.buffer[i] * 255 / top));
        pixels = gray.buffer;
        pitch = gray.pitch;
    }
    if (pitch < 0) { // bottom-up rows
        // Moves to the last row in memory, which is the top one; the negative pitch then walks
        // back from there.
        pixels += static_cast<ptrdiff_t>(-pitch) * (bitmap.rows - 1);
    }
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    if (scale < 1) {
        std::vector<uint8_t> top_down(static_cast<size_t>(width) * height * channels);
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, width * channels,
                        top_down.begin() + static_cast<long>(y) * width * channels);
        image.Pixels = Shrink(top_down.data(), width * channels, width, height, channels, scale,
                              image.Width, image.Height);
        // The bearing shrinks with the bitmap, and the pen's fraction is added before rounding,
        // since it cannot shift a ready-made bitmap.
        image.Left = static_cast<int>(std::lround(glyph.X + face->glyph->bitmap_left * scale));
        image.Top = static_cast<int>(std::lround(glyph.Y - face->glyph->bitmap_top * scale));
    } else {
        image.Width = width;
        image.Height = height;
        // Copied because the face's glyph slot is overwritten by the next load.
        image.Pixels.resize(static_cast<size_t>(width) * height * channels);
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + static_cast<ptrdiff_t>(y) * pitch, width * channels,
                        image.Pixels.begin() + static_cast<long>(y) * width * channels);
        // Whole pixels only: an outline already carries the fraction. bitmap_top counts upwards
        // from the baseline, so it is subtracted.
        image.Left = static_cast<int>(fx) + face->glyph->bitmap_left;
        image.Top = static_cast<int>(fy) - face->glyph->bitmap_top;
    }
    FT_Bitmap_Done(fonts_->Library, &gray);
    return true;
}
