/*
 * Checks the memory layout and the editing operations of Bitmap: row alignment, byte and bit
 * order, conversion between formats, resizing, clipped copying and drawing, and size limits. Most
 * tests write through one accessor and read back through another or through the raw row, so both
 * sides must agree on the layout. Bits and bytes beside the changed pixel are checked as well,
 * since packed formats share a byte among pixels.
 */
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "core/bitmap.h"

namespace {
const RgbColor Red{255, 0, 0}, Blue{0, 0, 255}, Green{0, 255, 0};
}

TEST(Bitmap, StrideIsFourByteAligned) {
    // Rows are rounded up to whole bytes, then to a multiple of four: 33 one-bit pixels take 5
    // bytes and become 8, and 6 pixels of 24 bits take 18 and become 20.
    const std::tuple<int, PixelFormat, int> cases[] = {
        {1, PixelFormat::Indexed1, 4}, {33, PixelFormat::Indexed1, 8},
        {9, PixelFormat::Indexed4, 8}, {5, PixelFormat::Indexed8, 8},
        {5, PixelFormat::Bgr24, 16},   {6, PixelFormat::Bgr24, 20},
        {3, PixelFormat::Bgra32, 12},
    };
    for (auto [w, f, stride] : cases) {
        Bitmap b(w, 2, f);
        EXPECT_EQ(b.stride(), stride) << w << " " << static_cast<int>(f);
        EXPECT_EQ(b.byteSize(), static_cast<size_t>(stride) * 2);
    }
}

TEST(Bitmap, PixelsAreBlueGreenRedTopDown) {
    Bitmap b(2, 2, PixelFormat::Bgr24);
    b.setPixel(1, 0, Red);
    // Pixel 1 starts at byte 3 with blue, so its red value sits in byte 5.
    EXPECT_EQ(b.row(0)[3], 0);
    EXPECT_EQ(b.row(0)[5], 255);
    EXPECT_EQ(b.pixel(1, 0), Red);
    EXPECT_EQ(b.pixel(1, 1), RgbColor{});
}

TEST(Bitmap, IndexedPackingMostSignificantFirst) {
    for (PixelFormat f : {PixelFormat::Indexed1, PixelFormat::Indexed4, PixelFormat::Indexed8}) {
        Bitmap b(11, 3, f);
        // The enumerator's value is its number of bits, which gives 1, 15 and 255 as the highest
        // index.
        int maxIndex = (1 << static_cast<int>(f)) - 1;
        // Steps of 7 give neighbours different values (0, 7, 14, 5 for four bits), so a write that
        // spills into the next pixel shows. Eleven pixels also end inside a byte in both packed
        // formats.
        for (int x = 0; x < 11; ++x) b.setIndex(x, 1, static_cast<uint8_t>((x * 7) & maxIndex));
        for (int x = 0; x < 11; ++x) EXPECT_EQ(b.index(x, 1), (x * 7) & maxIndex);
        for (int x = 0; x < 11; ++x) EXPECT_EQ(b.index(x, 0), 0);
    }
    Bitmap one(8, 1, PixelFormat::Indexed1);
    one.setIndex(0, 0, 1);
    EXPECT_EQ(one.row(0)[0], 0x80);
    Bitmap four(2, 1, PixelFormat::Indexed4);
    four.setIndex(0, 0, 0xA);
    four.setIndex(1, 0, 0x5);
    EXPECT_EQ(four.row(0)[0], 0xA5);
}

TEST(Bitmap, FormatChanges) {
    Bitmap b(3, 2, PixelFormat::Bgra32);
    b.fill(Red);
    b.row(0)[3] = 77; // the fourth byte
    b.setFormat(PixelFormat::Bgr24);
    EXPECT_EQ(b.stride(), 12);
    EXPECT_EQ(b.pixel(0, 0), Red);
    EXPECT_EQ(b.pixel(2, 1), Red);

    Bitmap indexed(3, 1, PixelFormat::Indexed8);
    // Leaving an indexed format looks the colours up in the palette, so it has to be filled before
    // the conversion.
    indexed.palette() = {Blue, Green};
    indexed.setIndex(1, 0, 1);
    indexed.setFormat(PixelFormat::Bgr24);
    EXPECT_EQ(indexed.pixel(0, 0), Blue);
    EXPECT_EQ(indexed.pixel(1, 0), Green);

    // The palette can be set while the bitmap holds 24-bit colours, and the next conversion
    // matches against it. Blue is now entry 1, so pixel 0 becomes index 1.
    indexed.palette() = {Green, Blue};
    indexed.setFormat(PixelFormat::Indexed1);
    EXPECT_EQ(indexed.index(0, 0), 1);
    EXPECT_EQ(indexed.index(1, 0), 0);
}

TEST(Bitmap, SetSizeKeepsTopLeftAndClearsTheRest) {
    Bitmap b(3, 3, PixelFormat::Bgr24);
    b.fill(Red);
    // One call widens and shortens the picture, so a row must be moved by its old stride and
    // cleared past its old width.
    b.setSize(5, 2);
    EXPECT_EQ(b.pixel(2, 1), Red);
    EXPECT_EQ(b.pixel(3, 0), RgbColor{});
    b.setSize(5, 4);
    EXPECT_EQ(b.pixel(0, 3), RgbColor{});

    Bitmap bits(8, 1, PixelFormat::Indexed1);
    bits.fillIndex(1);
    // Widths 3 and 8 share the same single byte. The five bits cut off must be cleared, or they
    // would come back as ones when the row widens.
    bits.setSize(3, 1);
    bits.setSize(8, 1);
    EXPECT_EQ(bits.index(2, 0), 1);
    EXPECT_EQ(bits.index(3, 0), 0);
}

TEST(Bitmap, CopyRectAndDrawAreClipped) {
    Bitmap src(6, 5, PixelFormat::Bgr24);
    src.fill(Blue);
    src.setPixel(1, 2, Red);
    // The requested 10x10 is cut to what lies inside: 6 - 1 = 5 wide and 5 - 2 = 3 high.
    Bitmap part = src.copyRect(1, 2, 10, 10);
    EXPECT_EQ(part.width(), 5);
    EXPECT_EQ(part.height(), 3);
    EXPECT_EQ(part.pixel(0, 0), Red);

    Bitmap dst(4, 4, PixelFormat::Bgra32);
    // Target column 0 shows source column 1, and target rows 2 and 3 show source rows 0 and 1. The
    // red pixel in source row 2 falls below the edge, so the drawn part is blue.
    dst.draw(src, -1, 2); // converted to 32 bits and clipped at every edge
    EXPECT_EQ(dst.pixel(0, 0), RgbColor{});
    EXPECT_EQ(dst.pixel(0, 2), Blue);
    EXPECT_EQ(dst.pixel(3, 1), RgbColor{});
    EXPECT_EQ(dst.pixel(3, 3), Blue);

    Bitmap bw(10, 2, PixelFormat::Indexed1);
    Bitmap dot(1, 1, PixelFormat::Indexed1);
    dot.fillIndex(1);
    // Pixels 8 and 9 share a byte, so drawing one must leave the other's bit alone.
    bw.draw(dot, 9, 1);
    EXPECT_EQ(bw.index(9, 1), 1);
    EXPECT_EQ(bw.index(8, 1), 0);
}

TEST(Bitmap, SizesPastTheLimitsAreRefusedBeforeAnythingIsAllocated) {
    const std::tuple<int, int, PixelFormat> tooLarge[] = {
        {70000, 70000, PixelFormat::Bgr24}, // 14.7 GB
        {1 << 26, 1, PixelFormat::Bgra32},  // 2^31 bits in one row
        {std::numeric_limits<int>::max(), 1, PixelFormat::Indexed8},
        {(1 << 20) + 4, 1 << 12, PixelFormat::Indexed8}, // one row of 4 more bytes past 4 GiB
    };
    for (auto [w, h, f] : tooLarge) {
        EXPECT_THROW(Bitmap(w, h, f), BitmapTooLarge) << w << " x " << h;
        EXPECT_THROW(Bitmap::byteSizeFor(w, h, f), BitmapTooLarge) << w << " x " << h;
    }
    EXPECT_THROW(Bitmap(-1, 1), std::invalid_argument);
    // 2^20 bytes a row times 4095 rows stays one row below 2^32. The last case above has rows of
    // 2^20 + 4 bytes, and 4096 of them pass 2^32 by 16384.
    EXPECT_EQ(Bitmap::byteSizeFor(1 << 20, (1 << 12) - 1, PixelFormat::Indexed8),
              (size_t{1} << 32) - (size_t{1} << 20)); // just inside

    // A conversion that would need too large a row leaves the bitmap as it was.
    Bitmap wide(1 << 26, 1, PixelFormat::Indexed1);
    wide.setIndex(5, 0, 1);
    try {
        wide.setFormat(PixelFormat::Bgra32);
        FAIL() << "no error";
    } catch (const BitmapTooLarge& e) {
        EXPECT_STREQ(e.what(), "The picture is too large: 67108864 x 1 pixels");
    }
    EXPECT_EQ(wide.format(), PixelFormat::Indexed1);
    EXPECT_EQ(wide.index(5, 0), 1);
}
