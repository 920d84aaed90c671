/*
 * Converts a picture to 1, 8 or 24 bits per pixel and streams it as a Targa file: header, colour
 * map, rows, footer. Nothing written is revisited, so the size check, type, depth and map length
 * are settled before the first byte goes out. Rows then go out raw or through WriteRle; 1-bit rows
 * are first spread to one byte per pixel.
 */
#include <cstring>
#include <vector>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// Run-length packets never cross a row, as the format's guide asks.
void WriteRle(const uint8_t* row, int width, int bpp, ByteSink& sink) {
    int x = 0;
    while (x < width) {
        int run = 1;
        // The count byte has seven bits for the length minus one, so a packet holds at most 128
        // pixels: a run of 3 is sent as 0x82 and one of 128 as 0xFF.
        while (x + run < width && run < 128 &&
               std::memcmp(row + (x + run) * bpp, row + x * bpp, bpp) == 0)
            ++run;
        if (run > 1) {
            sink.put(static_cast<uint8_t>(0x80 | (run - 1)));
            sink.write(row + x * bpp, bpp);
            x += run;
            continue;
        }
        int raw = 1;
        // A raw packet ends before a pixel that equals its successor, leaving the pair to a run
        // packet: A A A B C C becomes 0x82 A, 0x00 B, 0x81 C.
        while (x + raw < width && raw < 128 &&
               !(x + raw + 1 < width &&
                 std::memcmp(row + (x + raw) * bpp, row + (x + raw + 1) * bpp, bpp) == 0))
            ++raw;
        sink.put(static_cast<uint8_t>(raw - 1));
        sink.write(row + x * bpp, static_cast<size_t>(raw) * bpp);
        x += raw;
    }
}

} // namespace

namespace tga_writer {

// Black and white is stored as an 8-bit grey picture of 0 and 255: one bit per pixel is not a
// depth that readers of the format accept.
void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    const int bits =
        options.bitsPerPixel == 1 || options.bitsPerPixel == 8 ? options.bitsPerPixel : 24;
    Bitmap p = ConvertToDepth(picture, bits, options.monochromeDither);
    if (p.width() > 0xFFFF || p.height() > 0xFFFF)
        throw ImageError("The picture is too large for a Targa file");
    const bool mapped = bits == 8;
    // 1 is colour-mapped, 2 true colour and 3 grey; adding 8 marks run-length coding, so a mapped
    // picture with it is type 9.
    const int type = (bits == 24 ? 2 : mapped ? 1 : 3) + (options.tgaRle ? 8 : 0);
    const int bpp = bits == 24 ? 3 : 1;
    const int mapLength = mapped ? static_cast<int>(p.palette().size()) : 0;
    const uint8_t head[3] = {0, static_cast<uint8_t>(mapped ? 1 : 0), static_cast<uint8_t>(type)};
    sink.write(head, sizeof head);
    sink.le16(0); // first map entry
    sink.le16(static_cast<uint16_t>(mapLength));
    sink.put(mapped ? 24 : 0);
    sink.le16(0); // origin
    sink.le16(0);
    sink.le16(static_cast<uint16_t>(p.width()));
    sink.le16(static_cast<uint16_t>(p.height()));
    sink.put(static_cast<uint8_t>(bpp * 8));
    sink.put(0x20); // rows top-down: readers disagree on the bottom-up default
    for (int i = 0; i < mapLength; ++i) {
        const RgbColor& c = p.palette()[i];
        uint8_t entry[3] = {c.b, c.g, c.r};
        sink.write(entry, 3);
    }
    std::vector<uint8_t> grey(bits == 1 ? p.width() : 0);
    for (int y = 0; y < p.height(); ++y) {
        const uint8_t* row = p.row(y);
        if (bits == 1) {
            for (int x = 0; x < p.width(); ++x) grey[x] = p.pixel(x, y).g;
            row = grey.data();
        }
        if (options.tgaRle)
            WriteRle(row, p.width(), bpp, sink);
        else
            sink.write(row, static_cast<size_t>(p.width()) * bpp);
    }
    // Eight zeros and 17 characters make 25 bytes; the literal's own terminating zero is the 26th.
    static const char footer[26] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    sink.write(footer, 26);
}

} // namespace tga_writer
