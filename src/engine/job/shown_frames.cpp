/*
 * Turns a GIF file back into the full pictures seen on screen and measures how far two pictures
 * lie apart. DecodeShown paints each stored frame onto one running screen, copies that screen out,
 * and only then applies the frame's disposal, which prepares the screen for the next frame.
 * SquaredError works on bitmaps of the same three-byte pixels.
 */
#include "engine/job/shown_frames.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace {

// Lets the unique_ptr in DecodeShown close the file on each return path.
struct GifFileCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

} // namespace

// Appends to both vectors without clearing them, and may already have added frames when it returns
// false.
bool DecodeShown(const std::string& path, std::vector<Bitmap>& pictures, std::vector<int>& delays) {
    int error = 0;
    std::unique_ptr<GifFileType, GifFileCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK) return false;
    Bitmap screen(gif->SWidth, gif->SHeight);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock gcb{};
        // Set before the extension is read: a frame without one would otherwise keep 0 and lose
        // its colour 0.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif.get(), f, &gcb);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        if (!map) return false;
        const GifImageDesc& d = image.ImageDesc;
        Bitmap before;
        // Must be copied before the frame is painted, as this is the state to return to.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = screen;
        for (int y = 0; y < d.Height; ++y) {
            const int sy = d.Top + y;
            if (sy < 0 || sy >= screen.height()) continue;
            uint8_t* row = screen.row(sy);
            for (int x = 0; x < d.Width; ++x) {
                const int sx = d.Left + x;
                const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
                // Skipped pixels keep what earlier frames left there.
                if (sx < 0 || sx >= screen.width() || index == gcb.TransparentColor ||
                    index >= map->ColorCount)
                    continue;
                const GifColorType c = map->Colors[index];
                row[sx * 3] = c.Blue;
                row[sx * 3 + 1] = c.Green;
                row[sx * 3 + 2] = c.Red;
            }
        }
        pictures.push_back(screen);
        delays.push_back(gcb.DelayTime);
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) screen = std::move(before);
        // Clears only the part of the frame on the screen: Left -2 and Width 5 on a screen 10 wide
        // clear 3 pixels.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            for (int y = std::max(0, d.Top); y < std::min(screen.height(), d.Top + d.Height); ++y)
                std::memset(
                    screen.row(y) + std::max(0, d.Left) * 3, 0,
                    static_cast<size_t>(std::max(0, std::min(screen.width(), d.Left + d.Width) -
                                                        std::max(0, d.Left))) *
                        3);
    }
    return !pictures.empty();
}

// The loops follow a's size, so b must be at least as large. Bytes 10 and 13 add 9.
double SquaredError(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* pa = a.row(y);
        const uint8_t* pb = b.row(y);
        for (int x = 0; x < a.width() * 3; ++x) {
            const int d = pa[x] - pb[x];
            sum += d * d;
        }
    }
    return sum;
}
