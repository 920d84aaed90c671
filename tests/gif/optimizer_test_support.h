#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "gif/gif_image.h"

// How a test frame's colours are laid out in its local map.
enum class MapLayout {
    Trimmed, // only the colours the frame shows, in order of first appearance
    Full,    // the same, padded with black to 256 entries, as colour reduction leaves it
};

// An 8-bit bitmap of the given indices (row-major) and palette.
Bitmap IndexedBitmap(int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<RgbColor>& palette);

// Adds a 24-bit picture as a frame the way the converter does: a looping extension on frame 0
// first, then a graphic control extension with the delay. Returns the frame.
TGIFSubImage& AddPicture(TGIFImage& image, const Bitmap& picture, MapLayout layout, uint16_t delay);
// Adds a frame from indices and palette, with a graphic control extension of that delay.
TGIFSubImage& AddIndexedFrame(TGIFImage& image, int width, int height,
                              const std::vector<uint8_t>& indices,
                              const std::vector<RgbColor>& palette, uint16_t delay);

// "" when equal, else where and how the two pictures first differ.
std::string PictureDifference(const Bitmap& expected, const Bitmap& actual);

// A scratch file name that is removed when the object goes.
class TempGifFile {
public:
    TempGifFile();
    ~TempGifFile();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
