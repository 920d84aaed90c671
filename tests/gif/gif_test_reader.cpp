/*
 * Decodes a GIF file with giflib and composites its frames into full pictures that tests can
 * compare. The whole file is read first, then each frame is drawn onto one running canvas, and a
 * copy of that canvas is kept after each frame. Errors are reported to the running test from here,
 * so a caller sees only an empty or partly drawn result.
 */
#include "gif_test_reader.h"

#include <numeric>

#include <gif_lib.h>
#include <gtest/gtest.h>

int DecodedGif::totalDelay() const {
    return std::accumulate(delays.begin(), delays.end(), 0);
}

DecodedGif DecodeGifFile(const std::string& path) {
    DecodedGif result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "giflib cannot open " << path << ": " << GifErrorString(error);
        return result;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read " << path << ": " << GifErrorString(gif->Error);
        // The error text is read before this call, which frees gif.
        DGifCloseFile(gif, &error);
        return result;
    }
    result.version = DGifGetGifVersion(gif);
    result.screenWidth = gif->SWidth;
    result.screenHeight = gif->SHeight;
    result.hasGlobalColorMap = gif->SColorMap != nullptr;

    Bitmap canvas(gif->SWidth, gif->SHeight, PixelFormat::Bgr24);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        // These values stand for a frame without a control block: no delay, and a transparent
        // index that matches no pixel.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, f, &gcb);
        // Disposals 0 and 1 both leave the frame in place. Higher values would need the canvas
        // restored, which this loop does not do.
        EXPECT_LE(gcb.DisposalMode, DISPOSE_DO_NOT) << "frame " << f;
        result.delays.push_back(gcb.DelayTime);

        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                int index = image.RasterBits[y * desc.Width + x];
                if (index == gcb.TransparentColor) continue;
                int sx = desc.Left + x;
                int sy = desc.Top + y;
                if (map == nullptr || index >= map->ColorCount || sx >= canvas.width() ||
                    sy >= canvas.height()) {
                    ADD_FAILURE() << "frame " << f << " pixel " << x << "," << y << " index "
                                  << index << " has no colour on the screen";
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                canvas.setPixel(sx, sy, RgbColor{c.Red, c.Green, c.Blue});
            }
        }
        result.pictures.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return result;
}
