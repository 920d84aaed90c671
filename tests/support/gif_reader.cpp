/*
 * Decodes a GIF held in memory with giflib and paints its frames one after another onto a single
 * canvas, keeping a copy after each. DecodeGifFile only loads the bytes and hands them to
 * DecodeGif, which reads the whole stream before Composite starts. A stream that giflib cannot
 * read gives a null file and its reason; a bad frame leaves the file set and only fills in the
 * error.
 */
#include "support/gif_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>

void GifFileDeleter::operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
}

int DecodedGif::totalDelay() const {
    return std::accumulate(delays.begin(), delays.end(), 0);
}

namespace {

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// Hands giflib the next bytes and moves the position on. Near the end it returns fewer than asked:
// with 10 bytes, position 8 and count 4 it copies 2, and the next call gives 0.
int ReadBytes(GifFileType* gif, GifByteType* buffer, int count) {
    auto* source = static_cast<Source*>(gif->UserData);
    const size_t n =
        std::min<size_t>(static_cast<size_t>(count), source->bytes->size() - source->at);
    std::copy_n(source->bytes->begin() + static_cast<ptrdiff_t>(source->at), n, buffer);
    source->at += n;
    return static_cast<int>(n);
}

void Composite(DecodedGif& result) {
    const GifFileType* gif = result.file.get();
    Bitmap canvas(gif->SWidth, gif->SHeight, PixelFormat::Bgr24);
    auto fail = [&](const std::string& what) {
        if (result.error.empty()) result.error = what;
    };
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        // These values stand for a frame without a graphic control block; no pixel index equals
        // NO_TRANSPARENT_COLOR, so all its pixels are drawn.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(result.file.get(), f, &gcb);
        // Disposals 0 and 1 both leave the picture in place. A higher one is reported, yet the
        // frame is still drawn as if it were kept.
        if (gcb.DisposalMode > DISPOSE_DO_NOT)
            fail("frame " + std::to_string(f) + " has disposal " +
                 std::to_string(gcb.DisposalMode));
        result.delays.push_back(gcb.DelayTime);

        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[static_cast<size_t>(y) * desc.Width + x];
                // Tested before the colour lookup, so a transparent index beyond the end of the
                // map is no error.
                if (index == gcb.TransparentColor) continue;
                const int sx = desc.Left + x, sy = desc.Top + y;
                if (map == nullptr || index >= map->ColorCount || sx >= canvas.width() ||
                    sy >= canvas.height()) {
                    fail("frame " + std::to_string(f) + " pixel " + std::to_string(x) + "," +
                         std::to_string(y) + " index " + std::to_string(index) +
                         " has no colour on the screen");
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                canvas.setPixel(sx, sy, RgbColor{c.Red, c.Green, c.Blue});
            }
        }
        result.pictures.push_back(canvas);
    }
}

} // namespace

DecodedGif DecodeGif(const std::vector<uint8_t>& bytes) {
    DecodedGif result;
    Source source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadBytes, &error);
    if (gif == nullptr) {
        result.error = GifErrorString(error);
        return result;
    }
    const bool read = DGifSlurp(gif) == GIF_OK;
    // The source is a local of this function, while the file may outlive it in the result.
    gif->UserData = nullptr; // the source ends here
    std::unique_ptr<GifFileType, GifFileDeleter> file(gif);
    if (!read) {
        result.error = GifErrorString(gif->Error);
        return result;
    }
    result.file = std::move(file);
    result.version = DGifGetGifVersion(result.file.get());
    Composite(result);
    return result;
}

DecodedGif DecodeGifFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DecodedGif result;
        result.error = "cannot open " + path;
        return result;
    }
    return DecodeGif(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}
