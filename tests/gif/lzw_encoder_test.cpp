/*
 * Checks the LZW image data the encoder writes against four sources: bytes worked out by hand, the
 * codes read back one by one, giflib's decoder and giflib's encoder. Compress turns pixels into
 * image data, and DecodeImageData wraps that data in a small GIF so giflib can give the pixels
 * back. The same encoder template is also run with a plain hash table, and the bytes must match.
 * Noise comes from fixed seeds, so a failing case repeats. Further tests cover table resets,
 * sub-block ends, bad pixels and reuse of one encoder.
 */
#include <random>
#include <sstream>

#include "gif/gif_exception.h"
#include "gif/lzw_encoder.h"
#include "gif_test_util.h"
#include "lzw_reference_table.h"
#include "support/gif_reader.h"

namespace {

// Each call builds a fresh encoder, so no table state passes between calls. The helper takes width
// before height, while the encoder's own Compress takes height first.
template <class Encoder = TLZWEncoder>
Bytes Compress(const Bytes& pixels, int bitsPerPixel, int colorLimit, int width, int height,
               bool interlace = false) {
    std::ostringstream out;
    Encoder encoder;
    encoder.Compress(out, bitsPerPixel, colorLimit, pixels.data(), interlace, height, width);
    return ToBytes(out.str());
}

// The same seed gives the same sequence, so a larger count only extends a shorter run. Values lie
// in 0..colors - 1, and colors must be 1..256 to fit a byte.
Bytes RandomPixels(size_t count, int colors, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes pixels(count);
    for (auto& p : pixels) p = static_cast<uint8_t>(rng() % colors);
    return pixels;
}

// Decodes image data with giflib by wrapping it in a minimal one-frame file.
Bytes DecodeImageData(const Bytes& imageData, int width, int height, int bitsPerPixel) {
    Bytes file = {'G', 'I', 'F', '8', '7', 'a'};
    // The size field holds tableBits - 1, so a depth of 0 has to be raised to 1 or the field would
    // go negative.
    int tableBits = std::max(1, bitsPerPixel);
    // Sizes are stored low byte first. The flag byte announces a global map of 2^tableBits
    // entries: 8 bits give 0x87.
    Bytes screen = {static_cast<uint8_t>(width),
                    static_cast<uint8_t>(width >> 8),
                    static_cast<uint8_t>(height),
                    static_cast<uint8_t>(height >> 8),
                    static_cast<uint8_t>(0x80 | (tableBits - 1)),
                    0,
                    0};
    file.insert(file.end(), screen.begin(), screen.end());
    // Three bytes per entry, 768 at 8 bits. The map can be all black because only indices are
    // compared.
    file.insert(file.end(), 3u << tableBits, 0);
    // The last byte is 0: no local map and no interlace, so giflib returns rows in the order they
    // were stored.
    Bytes descriptor = {0x2C, 0, 0, 0, 0, screen[0], screen[1], screen[2], screen[3], 0};
    file.insert(file.end(), descriptor.begin(), descriptor.end());
    file.insert(file.end(), imageData.begin(), imageData.end());
    file.push_back(0x3B);
    DecodedGif gif = DecodeGif(file);
    // A failed decode yields an empty result, which cannot equal the pixels of a non-empty frame.
    if (!gif || gif->ImageCount != 1) return {};
    const SavedImage& image = gif->SavedImages[0];
    return Bytes(image.RasterBits, image.RasterBits + width * height);
}

} // namespace

TEST(LzwEncoder, SmallFramesGiveTheExactBytes) {
    struct Case {
        const char* name;
        Bytes pixels;
        int bitsPerPixel, colorLimit, width, height;
        Bytes expected;
    };
    // Expected bytes are the minimum code size, a sub-block length, the packed codes and a 0
    // terminator. Codes fill bytes from the low bit up: "two colours" is 4 + (1 << 3) + (5 << 6) =
    // 0x14C, stored as 4C 01.
    const Case cases[] = {
        // clear 4, 0, end 5 at 3 bits: 100 000 101 -> 0x44 0x01.
        {"one pixel", {0}, 2, 4, 1, 1, {0x02, 0x02, 0x44, 0x01, 0x00}},
        // Two colours still use minimum code size 2.
        {"two colours", {1}, 1, 2, 1, 1, {0x02, 0x02, 0x4C, 0x01, 0x00}},
        // 256 colours: clear 256, 7, end 257, each 9 bits.
        {"256 colours", {7}, 8, 256, 1, 1, {0x08, 0x04, 0x00, 0x0F, 0x04, 0x04, 0x00}},
        // Without pixels there is no LZW loop, so no clear code: only the end code.
        {"no pixels", {}, 2, 4, 0, 0, {0x02, 0x01, 0x05, 0x00}},
        // 0 0 0 0: clear, 0, 6, 0 at 3 bits; then code 8 would not fit, so the end code 5 is
        // written at 4 bits.
        {"growth", {0, 0, 0, 0}, 2, 4, 4, 1, {0x02, 0x02, 0x84, 0x51, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameBytes(c.expected,
                              Compress(c.pixels, c.bitsPerPixel, c.colorLimit, c.width, c.height)));
    }
}

TEST(LzwEncoder, FullTableResetsAt4095WithA12BitClear) {
    // Noise over 256 colours repeats few strings, so the table fills quickly.
    const int width = 200, height = 100;
    Bytes pixels = RandomPixels(width * height, 256, 7);
    Bytes data = Compress(pixels, 8, 256, width, height);
    std::vector<CodeRead> codes = ReadLzwCodes(data);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(256, codes[0].code);
    EXPECT_EQ(9, codes[0].width);
    // 0 can stand for "not found" because index 0 is the opening clear code.
    size_t second = 0;
    for (size_t i = 1; i < codes.size() && !second; ++i)
        if (codes[i].code == 256) second = i;
    ASSERT_NE(0u, second) << "no second clear code";
    // Codes 258..4094 are assigned, one per code emitted after the first.
    EXPECT_EQ(4094 - 258 + 2, static_cast<int>(second - 1));
    // The clear code is still written at the old width; only the code after it drops back to 9
    // bits.
    EXPECT_EQ(12, codes[second].width);
    EXPECT_EQ(9, codes[second + 1].width);
    EXPECT_EQ(257, codes.back().code);
    EXPECT_EQ(pixels, DecodeImageData(data, width, height, 8));
}

TEST(LzwEncoder, ExactlyFullSubBlockIsFollowedByTheTerminator) {
    // Find a run of noise whose compressed data is exactly 255 bytes.
    for (int n = 100; n < 400; ++n) {
        Bytes pixels = RandomPixels(n, 256, 11);
        Bytes data = Compress(pixels, 8, 256, n, 1);
        // Code size byte, length byte, 255 data bytes and terminator. At 9 bits a code, 255 bytes
        // hold 226 codes, so a match is expected near n = 224.
        if (data.size() != 1 + 1 + 255 + 1) continue;
        EXPECT_EQ(255, data[1]);
        EXPECT_EQ(0, data.back());
        EXPECT_EQ(pixels, DecodeImageData(data, n, 1, 8));
        return;
    }
    FAIL() << "no length gave 255 data bytes";
}

TEST(LzwEncoder, PixelAtTheColourLimitFails) {
    Bytes pixels = {0, 1, 2, 3};
    try {
        // The limit is exclusive: with 3, pixel 3 is refused even though it fits in 2 bits.
        Compress(pixels, 2, 3, 4, 1);
        FAIL() << "no exception";
    } catch (const GIFException& e) {
        EXPECT_STREQ("Color not in color table", e.what());
    }
    EXPECT_NO_THROW(Compress(pixels, 2, 4, 4, 1));
}

TEST(LzwEncoder, WriterRefusesReadAndSeek) {
    std::ostringstream out;
    TGIFWriter writer(out);
    char buffer[4];
    EXPECT_THROW(
        {
            try {
                writer.Read(buffer, 4);
            } catch (const GIFException& e) {
                EXPECT_STREQ("Invalid stream operation", e.what());
                // Rethrown so that the outer check still sees the exception type after the message
                // has been compared.
                throw;
            }
        },
        GIFException);
    EXPECT_THROW(writer.Seek(0, 0), GIFException);
}

TEST(LzwEncoder, CompactTableMatchesHashTableAndGiflibDecodes) {
    struct Case {
        int width, height, colors, bitsPerPixel;
        bool interlace;
    };
    const Case cases[] = {
        {1, 1, 2, 1, false},      {17, 3, 2, 1, false},      {64, 64, 5, 3, false},
        {300, 200, 16, 4, false}, {640, 120, 256, 8, false}, {33, 29, 200, 8, true},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Noise, long runs, and bands of both: many misses, long matches, and the encoder
        // switching between its ways of looking strings up within a frame.
        for (int pattern = 0; pattern < 3; ++pattern) {
            Bytes pixels = RandomPixels(size_t(c.width) * c.height, c.colors, seed++);
            for (size_t i = 0; i < pixels.size(); ++i) {
                bool flat = pattern == 1 || (pattern == 2 && (i / c.width) % 32 < 16);
                // Copies the first pixel of each 97-pixel run, so pixel 100 takes pixel 97.
                // Working in place is fine because a run's first pixel maps to itself.
                if (flat) pixels[i] = pixels[i / 97 * 97];
            }
            Bytes direct = Compress<TLZWEncoder>(pixels, c.bitsPerPixel, c.colors, c.width,
                                                 c.height, c.interlace);
            Bytes hashed = Compress<TLZWHashEncoder>(pixels, c.bitsPerPixel, c.colors, c.width,
                                                     c.height, c.interlace);
            EXPECT_TRUE(SameBytes(hashed, direct));
            // Decoded as a plain frame, interlaced data gives the rows in pass order.
            Bytes rows;
            for (int pass = 0; pass < (c.interlace ? 4 : 1); ++pass) {
                // GIF's four interlace passes: for 29 rows, 0, 8, 16, 24, then 4, 12, 20, 28, then
                // 2, 6, 10 and so on, then the odd rows.
                const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                for (int y = c.interlace ? start[pass] : 0; y < c.height;
                     y += c.interlace ? step[pass] : 1)
                    rows.insert(rows.end(), pixels.begin() + y * c.width,
                                pixels.begin() + (y + 1) * c.width);
            }
            EXPECT_EQ(rows, DecodeImageData(direct, c.width, c.height, c.bitsPerPixel));
        }
    }
}

namespace {

// giflib's encoder follows the same code size, growth and reset rules, so its image data is a
// second, independent source of the exact bytes.
Bytes GiflibImageData(const Bytes& pixels, int bitsPerPixel, int width, int height) {
    Bytes file;
    // giflib hands over its output in pieces; UserData is the address of file, so each piece is
    // appended there.
    auto write = [](GifFileType* gif, const GifByteType* bytes, int count) -> int {
        auto* sink = static_cast<Bytes*>(gif->UserData);
        sink->insert(sink->end(), bytes, bytes + count);
        return count;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&file, write, &error);
    std::vector<GifColorType> colors(size_t{1} << bitsPerPixel);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    EGifPutScreenDesc(gif, width, height, bitsPerPixel, 0, nullptr);
    EGifPutImageDesc(gif, 0, 0, width, height, false, map);
    for (int y = 0; y < height; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data()) + y * width, width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // Signature, screen descriptor, image descriptor with its separator, then the local map: 29
    // bytes at 1 bit, 791 at 8. This holds only while no global map or extension is written. The
    // final byte dropped below is the file trailer.
    const size_t start = 6 + 7 + 10 + 3 * colors.size();
    return Bytes(file.begin() + start, file.end() - 1);
}

} // namespace

TEST(LzwEncoder, SameImageDataAsGiflibsEncoder) {
    uint32_t seed = 100;
    for (int bits = 1; bits <= 8; ++bits)
        for (auto [width, height] : {std::pair{1, 1}, {7, 5}, {320, 240}}) {
            SCOPED_TRACE(std::to_string(bits) + " bits " + std::to_string(width) + "x" +
                         std::to_string(height));
            Bytes pixels = RandomPixels(size_t(width) * height, 1 << bits, seed++);
            // seed has already advanced here, so the first case, drawn from 100, gets runs of 50.
            // With three sizes per depth the parity flips at the next depth, so each size meets
            // both noise and runs.
            if (seed % 2)
                for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pixels[i / 50 * 50];
            EXPECT_TRUE(SameBytes(GiflibImageData(pixels, bits, width, height),
                                  Compress(pixels, bits, 1 << bits, width, height)));
        }
}

// Each frame of noise fills the table several times over, so strings left from one frame would
// change the next frame's bytes.
TEST(LzwEncoder, OneEncoderCompressesManyFramesAlike) {
    TLZWEncoder reused;
    for (uint32_t seed = 0; seed < 3; ++seed) {
        Bytes pixels = RandomPixels(50000, 256, seed);
        std::ostringstream out;
        reused.Compress(out, 8, 256, pixels.data(), false, 100, 500);
        EXPECT_EQ(Compress(pixels, 8, 256, 500, 100), ToBytes(out.str()));
    }
}
