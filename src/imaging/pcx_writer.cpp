#include <algorithm>
#include <vector>

#include "core/little_endian.h"
#include "imaging/colour_reduction.h"
#include "imaging/format_writers.h"
#include "imaging/image_error.h"

namespace {

// Runs stay within one plane of one row; a byte of 0xC0 or more always goes out as a run so it
// is not read as a count.
void EncodeLine(const uint8_t* line, int count, std::vector<uint8_t>& out) {
    int x = 0;
    while (x < count) {
        int run = 1;
        while (x + run < count && run < 63 && line[x + run] == line[x]) ++run;
        if (run > 1 || line[x] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(line[x]);
        x += run;
    }
}

void WritePcx(const Bitmap& picture, ByteSink& sink, int bits) {
    Bitmap p = ConvertToDepth(picture, bits, MonochromeDither::Nearest);
    if (p.width() > 0xFFFF || p.height() > 0xFFFF)
        throw ImageError("The picture is too large for a PCX file");
    const int planes = bits == 24 ? 3 : 1;
    const int bytesPerLine = (p.width() + 1) & ~1;
    std::vector<uint8_t> header(128, 0);
    header[0] = 10; // maker mark
    header[1] = 5;  // version with a 256-colour palette
    header[2] = 1;  // run-length encoding
    header[3] = 8;
    auto put16 = [&](int at, int v) {
        const auto bytes = LittleEndian<2>(static_cast<uint32_t>(v));
        std::copy(bytes.begin(), bytes.end(), header.begin() + at);
    };
    put16(8, p.width() - 1);
    put16(10, p.height() - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = static_cast<uint8_t>(planes);
    put16(66, bytesPerLine);
    put16(68, 1); // colour palette
    sink.bytes(header);

    std::vector<uint8_t> line(bytesPerLine, 0), encoded;
    for (int y = 0; y < p.height(); ++y) {
        encoded.clear();
        const uint8_t* row = p.row(y);
        for (int plane = 0; plane < planes; ++plane) {
            if (planes == 1) {
                std::copy(row, row + p.width(), line.begin());
            } else {
                // Planes are red, green, blue; our pixels are blue, green, red.
                for (int x = 0; x < p.width(); ++x) line[x] = row[x * 3 + 2 - plane];
            }
            EncodeLine(line.data(), bytesPerLine, encoded);
        }
        sink.bytes(encoded);
    }
    if (planes == 1) {
        sink.put(0x0C);
        for (int i = 0; i < 256; ++i) {
            RgbColor c = i < static_cast<int>(p.palette().size()) ? p.palette()[i] : RgbColor{};
            uint8_t rgb[3] = {c.r, c.g, c.b};
            sink.write(rgb, 3);
        }
    }
}

int PcxBits(const WriteOptions& options) {
    return options.bitsPerPixel == 8 ? 8 : 24;
}

} // namespace

namespace pcx_writer {

void write(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    WritePcx(picture, sink, PcxBits(options));
}

// A multi-page PCX of one page: the page table (up to 1023 offsets and a closing 0) then the PCX.
void writeDcx(const Bitmap& picture, ByteSink& sink, const WriteOptions& options) {
    constexpr uint32_t TableBytes = 4 + 1024 * 4;
    sink.le32(987654321);
    sink.le32(TableBytes);
    for (int i = 1; i < 1024; ++i) sink.le32(0);
    WritePcx(picture, sink, PcxBits(options));
}

} // namespace pcx_writer
