/*
 * Writes Windows and OS/2 bitmap files: file header, picture header, palette, then the rows. Both
 * writers convert the picture first, because the offsets and sizes in the headers are computed
 * from the converted bitmap. All size checks come before the first byte goes out, so a picture
 * that is too large leaves the sink untouched.
 */
#include <cstdint>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// Our rows already have the bitmap file's packing and 4-byte padding; the file stores them
// bottom-up.
void WriteRows(const Bitmap& p, ByteSink& sink) {
    // Whole strides are written, padding included, to match the byteSize announced in the headers.
    for (int y = p.height() - 1; y >= 0; --y) sink.write(p.row(y), p.stride());
}

// Any depth other than 1, 4 or 8 becomes 24, so a request for 32 bits gives a 24-bit file.
Bitmap Prepare(const Bitmap& picture, const WriteOptions& options) {
    int bits = options.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8) bits = 24;
    return ConvertToDepth(picture, bits, options.monochromeDither);
}

// Counts the full table for the depth, 16 for a 4-bit picture even if its palette is shorter, and
// 0 for direct colour.
int PaletteEntries(const Bitmap& p) {
    return p.indexed() ? 1 << p.bitsPerPixel() : 0;
}

// The header holds the file's size in 32 bits.
void CheckFileSize(uint32_t pixelOffset, const Bitmap& p) {
    // Added in 64 bits so the sum cannot wrap before the comparison; the 32-bit casts in the
    // writers rely on this check.
    if (uint64_t{pixelOffset} + static_cast<uint64_t>(p.byteSize()) > UINT32_MAX)
        throw ImageError("The picture is too large for a BMP file (4 GiB at most)");
}

void WriteFileHeader(ByteSink& sink, uint32_t pixelOffset, uint32_t fileSize) {
    sink.put('B');
    sink.put('M');
    sink.le32(fileSize);
    sink.le32(0);
    sink.le32(pixelOffset);
}

// Windows bitmaps store blue, green, red and a reserved byte; OS/2 bitmaps only the three.
void WritePalette(const Bitmap& p, ByteSink& sink, int bytesPerEntry) {
    for (int i = 0; i < PaletteEntries(p); ++i) {
        // Missing entries are written as black, which keeps the palette as long as the pixel
        // offset assumes.
        RgbColor c = i < static_cast<int>(p.palette().size()) ? p.palette()[i] : RgbColor{};
        const uint8_t entry[4] = {c.b, c.g, c.r, 0};
        sink.write(entry, bytesPerEntry);
    }
}

} // namespace

namespace bmp_writer {

void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    Bitmap p = Prepare(picture, options);
    const uint32_t paletteBytes = PaletteEntries(p) * 4;
    // An 8-bit picture has 256 * 4 = 1024 palette bytes, so its pixels start at 1078; at 24 bits
    // they start at 54.
    const uint32_t offset = 14 + 40 + paletteBytes;
    CheckFileSize(offset, p);
    const uint32_t imageBytes = static_cast<uint32_t>(p.byteSize());
    WriteFileHeader(sink, offset, offset + imageBytes);
    sink.le32(40);
    sink.le32(p.width());
    // A positive height declares the rows to be bottom-up, as WriteRows stores them.
    sink.le32(p.height());
    sink.le16(1);
    sink.le16(p.bitsPerPixel());
    sink.le32(0); // no compression
    sink.le32(imageBytes);
    sink.le32(2835); // 72 dots per inch
    sink.le32(2835);
    sink.le32(PaletteEntries(p));
    sink.le32(0);
    WritePalette(p, sink, 4);
    WriteRows(p, sink);
}

void writeOs2(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    Bitmap p = Prepare(picture, options);
    // This header has 16-bit dimensions; a width of 65536 would be stored as 0.
    if (p.width() > 0xFFFF || p.height() > 0xFFFF)
        throw ImageError("The picture is too large for an OS/2 bitmap");
    const uint32_t paletteBytes = PaletteEntries(p) * 3;
    const uint32_t offset = 14 + 12 + paletteBytes;
    CheckFileSize(offset, p);
    WriteFileHeader(sink, offset, offset + static_cast<uint32_t>(p.byteSize()));
    sink.le32(12);
    sink.le16(p.width());
    sink.le16(p.height());
    sink.le16(1);
    sink.le16(p.bitsPerPixel());
    WritePalette(p, sink, 3);
    WriteRows(p, sink);
}

} // namespace bmp_writer
