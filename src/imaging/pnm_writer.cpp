/*
 * Writes the binary portable formats: a short text header followed by rows from top to bottom with
 * no padding between them beyond whole bytes. Each writer first brings the picture to one known
 * layout, then fills a single line buffer that it reuses for every row.
 */
#include <string>
#include <vector>

#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"

namespace {

// A 640 x 480 colour picture gets "P6", "640 480" and "255" on separate lines. The bitmap format
// has no maximum value, so that line is left out.
void Header(ByteSink& sink, const char* magic, const Bitmap& p, bool maxValue) {
    std::string h = std::string(magic) + "\n" + std::to_string(p.width()) + " " +
                    std::to_string(p.height()) + "\n" + (maxValue ? "255\n" : "");
    sink.write(h.data(), h.size());
}

} // namespace

namespace pnm_writer {

void writePpm(const Bitmap& picture, ByteSink& sink, const WriteOptions&) {
    Bitmap copy;
    const Bitmap& p = InFormat(picture, PixelFormat::Bgr24, copy);
    Header(sink, "P6", p, true);
    std::vector<uint8_t> line(static_cast<size_t>(p.width()) * 3);
    for (int y = 0; y < p.height(); ++y) {
        const uint8_t* s = p.row(y);
        for (int x = 0; x < p.width(); ++x) {
            // The file stores red first, the row blue first.
            line[x * 3] = s[x * 3 + 2];
            line[x * 3 + 1] = s[x * 3 + 1];
            line[x * 3 + 2] = s[x * 3];
        }
        sink.bytes(line);
    }
}

// Grey with the luma weights the monochrome reduction also uses.
void writePgm(const Bitmap& picture, ByteSink& sink, const WriteOptions&) {
    Bitmap copy;
    const Bitmap& p = InFormat(picture, PixelFormat::Bgr24, copy);
    Header(sink, "P5", p, true);
    // The weights 29, 150 and 77 add up to 256, so white gives (65280 + 128) >> 8 = 255 and cannot
    // overflow the byte.
    std::vector<uint8_t> line(p.width());
    for (int y = 0; y < p.height(); ++y) {
        const uint8_t* s = p.row(y);
        for (int x = 0; x < p.width(); ++x, s += 3)
            line[x] = static_cast<uint8_t>((29 * s[0] + 150 * s[1] + 77 * s[2] + 128) >> 8);
        sink.bytes(line);
    }
}

void writePbm(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    Bitmap p = ReduceToMonochrome(picture, options.monochromeDither);
    Header(sink, "P4", p, false);
    // Rows are rounded up to whole bytes: 10 pixels take 2 bytes, with the last 6 bits left at 0.
    std::vector<uint8_t> line((p.width() + 7) / 8);
    for (int y = 0; y < p.height(); ++y) {
        std::fill(line.begin(), line.end(), 0);
        // In this format a set bit is black.
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y).g < 128) line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        sink.bytes(line);
    }
}

} // namespace pnm_writer
