/*
 * Writes a one-image icon straight to the sink in the order directory, bitmap header, palette,
 * colour rows, mask rows. The picture is stretched first, and the mask is taken from the stretched
 * 24-bit pixels before any colour reduction, so palette rounding cannot change which pixels match.
 * Everything is prepared before the first byte goes out, because the directory must already state
 * the size of the data behind it.
 */
#include <vector>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"
#include "imaging/resample.h"

namespace ico_writer {

// One image of iconSize x iconSize, stretched from the picture with the Lanczos filter. Pixels of
// exactly the transparent colour (after stretching) are masked out; at 4 and 8 bits they point
// to a black entry kept free for them, as the colour under a masked pixel must be black.
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    const int size = options.iconSize;
    if (size != 16 && size != 32 && size != 64) throw ImageError("Icon size must be 16, 32 or 64");
    // Any depth other than 4 or 8, including the options' default of 24, becomes 32.
    const int bits =
        options.bitsPerPixel == 4 || options.bitsPerPixel == 8 ? options.bitsPerPixel : 32;
    Bitmap square = Resample(picture, size, size, ResampleFilter::Lanczos3);
    // The exact colour test and the three-byte steps of the 32-bit branch rely on this layout.
    square.setFormat(PixelFormat::Bgr24);

    std::vector<uint8_t> masked(static_cast<size_t>(size) * size, 0);
    bool anyMasked = false;
    if (options.transparentColor) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (square.pixel(x, y) == *options.transparentColor) {
                    masked[y * size + x] = 1;
                    anyMasked = true;
                }
    }

    Bitmap colours;
    if (bits == 32) {
        colours = Bitmap(size, size, PixelFormat::Bgra32);
        for (int y = 0; y < size; ++y) {
            const uint8_t* s = square.row(y);
            uint8_t* d = colours.row(y);
            for (int x = 0; x < size; ++x) {
                d[x * 4] = s[x * 3];
                d[x * 4 + 1] = s[x * 3 + 1];
                d[x * 4 + 2] = s[x * 3 + 2];
                d[x * 4 + 3] = masked[y * size + x] ? 0 : 255;
            }
        }
    } else {
        const int entries = 1 << bits;
        // With masked pixels at 4 bits, at most 15 colours are asked for. If all 15 come back,
        // black is appended as index 15 and the palette is exactly full.
        colours = ReduceToPalette(square, anyMasked ? entries - 1 : entries);
        if (anyMasked) {
            const uint8_t black = static_cast<uint8_t>(colours.palette().size());
            colours.palette().push_back(RgbColor{});
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (masked[y * size + x]) colours.setIndex(x, y, black);
        }
        // The header promises a full table, so a shorter palette is padded to 16 or 256 entries.
        colours.palette().resize(entries);
        if (bits == 4) colours.setFormat(PixelFormat::Indexed4);
    }

    const int maskStride = Bitmap::strideFor(size, PixelFormat::Indexed1);
    const int paletteEntries = bits == 32 ? 0 : 1 << bits;
    // For example, 32 pixels at 8 bits with a mask stride of 4 give 40 + 1024 + 1024 + 128 = 2216
    // bytes.
    const uint32_t imageBytes =
        40 + paletteEntries * 4 + static_cast<uint32_t>(colours.byteSize()) + maskStride * size;
    sink.le16(0);
    sink.le16(1); // icon
    sink.le16(1); // one image
    sink.put(static_cast<uint8_t>(size));
    sink.put(static_cast<uint8_t>(size));
    // The colour count is one byte; 0 stands for 256 colours or for no palette.
    sink.put(bits == 4 ? 16 : 0);
    sink.put(0);
    sink.le16(1);
    sink.le16(bits);
    sink.le32(imageBytes);
    // The data begins at byte 22, after the 6-byte header and the single 16-byte directory entry.
    sink.le32(6 + 16);

    sink.le32(40);
    sink.le32(size);
    sink.le32(size * 2); // colour rows and mask rows
    sink.le16(1);
    sink.le16(bits);
    sink.le32(0);
    sink.le32(imageBytes - 40 - paletteEntries * 4);
    sink.le32(0);
    sink.le32(0);
    sink.le32(0);
    sink.le32(0);
    for (int i = 0; i < paletteEntries; ++i) {
        const RgbColor& c = colours.palette()[i];
        uint8_t quad[4] = {c.b, c.g, c.r, 0};
        sink.write(quad, 4);
    }
    // Rows are stored bottom up, and the mask below must follow the same order to line up with
    // them.
    for (int y = size - 1; y >= 0; --y) sink.write(colours.row(y), colours.stride());
    std::vector<uint8_t> maskRow(maskStride);
    for (int y = size - 1; y >= 0; --y) {
        std::fill(maskRow.begin(), maskRow.end(), 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < size; ++x)
            if (masked[y * size + x]) maskRow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        sink.bytes(maskRow);
    }
}

} // namespace ico_writer
