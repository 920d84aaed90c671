#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Bits per pixel. 1, 4 and 8 are indexed through the palette; 24 is blue, green, red;
// 32 is blue, green, red and a fourth byte that no colour operation reads.
enum class PixelFormat : int { Indexed1 = 1, Indexed4 = 4, Indexed8 = 8, Bgr24 = 24, Bgra32 = 32 };

struct RgbColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// A size no bitmap may take; the message gives the size asked for.
class BitmapTooLarge : public std::length_error {
public:
    using std::length_error::length_error;
};

// A device-independent bitmap: rows stored top-down, each padded to a multiple of 4 bytes,
// with direct row access. Indexed formats pack pixels most significant bits first.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Bgr24);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    PixelFormat format() const { return format_; }
    int bitsPerPixel() const { return static_cast<int>(format_); }
    bool indexed() const { return bitsPerPixel() <= 8; }
    int bytesPerPixel() const { return bitsPerPixel() / 8; } // 0 for indexed formats below 8 bits
    int stride() const { return stride_; }
    // Throws BitmapTooLarge when a row would not fit the limits below.
    static int strideFor(int width, PixelFormat format);

    // Every size is checked against these before anything is allocated, so that no product of
    // width, height and bits overflows further on: the bits of a row fit an int, and the pixels
    // of the whole picture fit MaxBytes (a ceiling far above any output the program makes, and
    // an error message rather than the out-of-memory killer for a size typed by mistake).
    static constexpr int64_t MaxBytes = int64_t(1) << 32;
    // The byte size of a width x height bitmap; throws BitmapTooLarge past the limits and
    // std::invalid_argument for a negative size.
    static size_t byteSizeFor(int width, int height, PixelFormat format);

    uint8_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }

    // Up to 256 entries; only indexed bitmaps use it.
    std::vector<RgbColor>& palette() { return palette_; }
    const std::vector<RgbColor>& palette() const { return palette_; }

    // New size: the overlapping top-left part keeps its pixels, the rest is zero (black).
    void setSize(int width, int height);
    // Converts the pixels: indexed to direct colour expands through the palette, 32 to 24
    // drops the fourth byte, 24 to 32 sets it to 0, direct colour to indexed takes the nearest
    // palette entry (first on ties), indexed to indexed keeps indices that fit.
    void setFormat(PixelFormat format);

    // Palette index of an indexed pixel / colour of any pixel.
    uint8_t index(int x, int y) const;
    void setIndex(int x, int y, uint8_t index);
    RgbColor pixel(int x, int y) const;
    void setPixel(int x, int y, RgbColor color); // direct-colour formats only

    void fill(RgbColor color);                                  // direct-colour formats
    void fillIndex(uint8_t index);                              // indexed formats
    Bitmap copyRect(int x, int y, int width, int height) const; // clipped to the bitmap
    // Draws src with its top-left at (x, y), clipped; src is converted to this format first
    // when the two differ.
    void draw(const Bitmap& src, int x, int y);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    int stride_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<RgbColor> palette_;
};

// The working form of code that reads pixels in one layout: `picture` itself when it already has
// that layout, else a converted copy, which is kept in `copy`.
const Bitmap& InFormat(const Bitmap& picture, PixelFormat format, Bitmap& copy);
// `picture` itself when it has direct colour (24 or 32 bits), else a 24-bit copy kept in `copy`.
const Bitmap& DirectColor(const Bitmap& picture, Bitmap& copy);
