/*
 * Holds a picture as one block of rows and resizes, converts, clips and draws it. Sizes pass
 * through byteSizeFor before setSize allocates, so the sizing constructor, setFormat and copyRect
 * inherit its limits. Fast paths copy bytes directly; the rest goes pixel by pixel through index,
 * setIndex, pixel and setPixel, where the first two hold the packing of 1- and 4-bit pixels.
 */
#include "core/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// Closeness is the sum of the three channel differences, at most 765, so any entry beats the start
// value. An empty palette gives 0.
int nearestPaletteIndex(const std::vector<RgbColor>& palette, RgbColor c) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RgbColor& p = palette[i];
        int d = std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
    setSize(width, height);
}

int Bitmap::strideFor(int width, PixelFormat format) {
    return static_cast<int>(byteSizeFor(width, 1, format));
}

size_t Bitmap::byteSizeFor(int width, int height, PixelFormat format) {
    if (width < 0 || height < 0) throw std::invalid_argument("Bitmap size must not be negative");
    // Rounds up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, 271 / 32 is 8, so the
    // stride is 32 bytes.
    const int64_t rowBits = static_cast<int64_t>(width) * static_cast<int>(format);
    const int64_t stride = (rowBits + 31) / 32 * 4;
    // The row test must come first: it bounds the stride at 2^28, so stride * height cannot
    // overflow 64 bits.
    if (rowBits > std::numeric_limits<int>::max() || stride * height > MaxBytes)
        throw BitmapTooLarge("The picture is too large: " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
    return static_cast<size_t>(stride * height);
}

void Bitmap::setSize(int width, int height) {
    const size_t bytes = byteSizeFor(width, height, format_);
    if (width == width_ && height == height_) return;
    const int newStride = strideFor(width, format_);
    // The copy below still reads through row() with the old stride_, so the members change only
    // after it.
    std::vector<uint8_t> pixels(bytes);
    int keepRows = std::min(height, height_);
    int keepBytes =
        std::min(strideFor(std::min(width, width_), format_), std::min(stride_, newStride));
    for (int y = 0; y < keepRows; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * newStride, row(y), keepBytes);
    // The bits of a partly kept last byte that lie past the new width must read as zero.
    int tailBits = (width * bitsPerPixel()) % 8;
    if (width < width_ && tailBits != 0) {
        uint8_t mask = static_cast<uint8_t>(0xFF << (8 - tailBits));
        int last = width * bitsPerPixel() / 8;
        for (int y = 0; y < keepRows; ++y)
            pixels[static_cast<size_t>(y) * newStride + last] &= mask;
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    stride_ = newStride;
}

// x and y must lie inside the bitmap; nothing checks them here. Pixel 10 at 1 bit is in byte 10 >>
// 3 = 1, shifted by 7 - 2 = 5. At 4 bits an even x is the high half.
uint8_t Bitmap::index(int x, int y) const {
    const uint8_t* r = row(y);
    switch (format_) {
    case PixelFormat::Indexed1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case PixelFormat::Indexed4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case PixelFormat::Indexed8: return r[x];
    default: throw std::logic_error("Bitmap::index needs an indexed bitmap");
    }
}

// Keeps the neighbours that share the byte. A value too large for the format loses its high bits,
// so 2 written at 1 bit stores 0.
void Bitmap::setIndex(int x, int y, uint8_t value) {
    uint8_t* r = row(y);
    switch (format_) {
    case PixelFormat::Indexed1: {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        r[x >> 3] = (value & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
        break;
    }
    case PixelFormat::Indexed4:
        if (x & 1)
            r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0) | (value & 0x0F));
        else
            r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0F) | (value << 4));
        break;
    case PixelFormat::Indexed8: r[x] = value; break;
    default: throw std::logic_error("Bitmap::setIndex needs an indexed bitmap");
    }
}

RgbColor Bitmap::pixel(int x, int y) const {
    if (indexed()) {
        uint8_t i = index(x, y);
        // An index past the end of the palette reads as black.
        return i < palette_.size() ? palette_[i] : RgbColor{};
    }
    const uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
    return RgbColor{p[2], p[1], p[0]};
}

void Bitmap::setPixel(int x, int y, RgbColor c) {
    if (indexed()) throw std::logic_error("Bitmap::setPixel needs a direct-colour bitmap");
    uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// Builds the result apart and moves it in last, so an exception on the way leaves this bitmap
// unchanged. Direct colour to indexed matches against this bitmap's own palette, which the caller
// must fill beforehand; a direct-colour result carries no palette.
void Bitmap::setFormat(PixelFormat format) {
    if (format == format_) return;
    Bitmap out(width_, height_, format);
    if (out.indexed()) out.palette_ = palette_;
    // For Indexed4 this is 15, so index 200 becomes 15 instead of being cut to its low bits, 8.
    const int maxIndex = out.indexed() ? (1 << static_cast<int>(format)) - 1 : 0;
    for (int y = 0; y < height_; ++y) {
        if (!indexed() && !out.indexed()) {
            // The common case (32 <-> 24) without per-pixel calls.
            const uint8_t* s = row(y);
            uint8_t* d = out.row(y);
            int sb = bytesPerPixel(), db = out.bytesPerPixel();
            for (int x = 0; x < width_; ++x, s += sb, d += db) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            if (!out.indexed())
                out.setPixel(x, y, pixel(x, y));
            else if (indexed())
                out.setIndex(x, y, static_cast<uint8_t>(std::min<int>(index(x, y), maxIndex)));
            else
                out.setIndex(x, y,
                             static_cast<uint8_t>(nearestPaletteIndex(palette_, pixel(x, y))));
        }
    }
    *this = std::move(out);
}

void Bitmap::fill(RgbColor c) {
    if (indexed()) throw std::logic_error("Bitmap::fill needs a direct-colour bitmap");
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
}

void Bitmap::fillIndex(uint8_t value) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setIndex(x, y, value);
}

Bitmap Bitmap::copyRect(int x, int y, int width, int height) const {
    int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    // The lower bound x0 turns a negative width into an empty result. In a bitmap 10 wide, x = -2
    // and width 5 give x0 = 0 and x1 = 3.
    int x1 = std::clamp(x + width, x0, width_), y1 = std::clamp(y + height, y0, height_);
    Bitmap out(x1 - x0, y1 - y0, format_);
    out.palette_ = palette_;
    out.draw(*this, -x0, -y0);
    return out;
}

void Bitmap::draw(const Bitmap& src, int x, int y) {
    if (src.format_ != format_) {
        Bitmap converted = src;
        // A palette of this bitmap wins over that of src. Direct colours are matched against it,
        // while indices from another indexed format are kept without comparing colours.
        if (indexed()) converted.palette_ = palette_.empty() ? src.palette_ : palette_;
        converted.setFormat(format_);
        draw(converted, x, y);
        return;
    }
    // The visible part in source coordinates: 10 columns drawn at x = -3 into a width of 5 give
    // sx0 = 3 and sx1 = 8.
    int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    int sx1 = std::min(src.width_, width_ - x), sy1 = std::min(src.height_, height_ - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    if (bitsPerPixel() >= 8) {
        int bpp = bytesPerPixel();
        for (int sy = sy0; sy < sy1; ++sy)
            std::memcpy(row(sy + y) + static_cast<size_t>(sx0 + x) * bpp,
                        src.row(sy) + static_cast<size_t>(sx0) * bpp,
                        static_cast<size_t>(sx1 - sx0) * bpp);
        return;
    }
    // Pixels of 1 and 4 bits may sit at different places within a byte in the two bitmaps, so they
    // move singly.
    for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) setIndex(sx + x, sy + y, src.index(sx, sy));
}

// The result refers to one of the two arguments, so both must outlive its use.
const Bitmap& InFormat(const Bitmap& picture, PixelFormat format, Bitmap& copy) {
    if (picture.format() == format) return picture;
    copy = picture;
    copy.setFormat(format);
    return copy;
}

const Bitmap& DirectColor(const Bitmap& picture, Bitmap& copy) {
    return picture.indexed() ? InFormat(picture, PixelFormat::Bgr24, copy) : picture;
}
