/*
 * Builds the frames and scratch files that the optimizer tests work on, and compares pictures.
 * Both frame builders end in the same two steps: IndexedBitmap makes an 8-bit bitmap that is added
 * to the image, then AddControl attaches the extensions.
 */
#include "optimizer_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

// The indices must hold at least width * height entries, as they are read unchecked. In a 3 x 2
// bitmap, pixel 2,1 takes entry 1 * 3 + 2 = 5.
Bitmap IndexedBitmap(int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<RgbColor>& palette) {
    Bitmap bitmap(width, height, PixelFormat::Indexed8);
    bitmap.palette() = palette;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setIndex(x, y, indices[static_cast<size_t>(y) * width + x]);
    return bitmap;
}

namespace {

// Must run after the frame is in the image: a count of 1 then means that this is frame 0, the one
// that gets the loop extension. The loop goes in before the control, and tests check that order.
void AddControl(TGIFImage& image, TGIFSubImage& frame, uint16_t delay) {
    if (image.Count() == 1) frame.Extensions.Add(std::make_unique<TGIFAppExtNSLoop>(&frame));
    auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
    control->SetDelay(delay);
    frame.Extensions.Add(std::move(control));
}

} // namespace

// Frame 0 also receives the loop extension. The palette is passed on as given, unused entries
// included.
TGIFSubImage& AddIndexedFrame(TGIFImage& image, int width, int height,
                              const std::vector<uint8_t>& indices,
                              const std::vector<RgbColor>& palette, uint16_t delay) {
    TGIFSubImage& frame =
        image.Images(image.AddFrame(IndexedBitmap(width, height, indices, palette)));
    AddControl(image, frame, delay);
    return frame;
}

// Looks up each pixel's colour in the palette so far and appends it if it is new, so colours A, B,
// A give indices 0, 1, 0. The picture may show at most 256 colours, because an index is stored in
// one byte.
TGIFSubImage& AddPicture(TGIFImage& image, const Bitmap& picture, MapLayout layout,
                         uint16_t delay) {
    std::vector<RgbColor> palette;
    std::vector<uint8_t> indices;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const RgbColor color = picture.pixel(x, y);
            size_t index = 0;
            while (index < palette.size() && !(palette[index] == color)) ++index;
            if (index == palette.size()) palette.push_back(color);
            indices.push_back(static_cast<uint8_t>(index));
        }
    }
    // Padding comes after the indices are made, so they stay valid. Black may then appear twice,
    // once as a used colour and again as padding.
    if (layout == MapLayout::Full) palette.resize(256, RgbColor{0, 0, 0});
    TGIFSubImage& frame = image.Images(
        image.AddFrame(IndexedBitmap(picture.width(), picture.height(), indices, palette)));
    AddControl(image, frame, delay);
    return frame;
}

// Sizes are compared first, because the loops read both pictures within the bounds of the expected
// one. The scan goes row by row and stops at the first difference.
std::string PictureDifference(const Bitmap& expected, const Bitmap& actual) {
    std::ostringstream out;
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        out << "size " << actual.width() << "x" << actual.height() << ", expected "
            << expected.width() << "x" << expected.height();
        return out.str();
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const RgbColor e = expected.pixel(x, y);
            const RgbColor a = actual.pixel(x, y);
            if (!(e == a)) {
                out << "pixel " << x << "," << y << " is (" << int(a.r) << "," << int(a.g) << ","
                    << int(a.b) << "), expected (" << int(e.r) << "," << int(e.g) << "," << int(e.b)
                    << ")";
                return out.str();
            }
        }
    }
    return "";
}

TempGifFile::TempGifFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/lumaflip-optimizer-XXXXXX";
    // mkstemp creates the file and replaces the X characters in place, so pattern holds the real
    // name afterwards. The descriptor is closed at once, since callers use only the path.
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
}

TempGifFile::~TempGifFile() {
    std::remove(path_.c_str());
}
