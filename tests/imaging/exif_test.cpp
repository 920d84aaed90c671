#include <gtest/gtest.h>

#include "imaging/exif.h"
#include "imaging_test_support.h"

using imaging_test::HexDump;

TEST(Exif, App1BlockToTheByte) {
    // Make fits in the entry itself; Model and Software follow the directory on even offsets.
    const std::vector<uint8_t> expected = {
        'E',  'x',  'i', 'f', 0,   0,   'I', 'I', 42,  0,   8,   0,   0,   0, // TIFF header
        3,    0,                                                              // three entries
        0x0F, 0x01, 2,   0,   4,   0,   0,   0,   'Z', 'U', 'P', 0,           // Make
        0x10, 0x01, 2,   0,   21,  0,   0,   0,   50,  0,   0,   0,           // Model
        0x31, 0x01, 2,   0,   9,   0,   0,   0,   72,  0,   0,   0,           // Software
        0,    0,    0,   0,                                                   // no next directory
        'V',  'e',  'm', 'r', 'o', ' ', 'D', 'i', 'g', 'i', 't', 'a', 'l', ' ', 'S', 't',
        'u',  'd',  'i', 'o', 0,   0,   'L', 'u', 'm', 'a', 'f', 'l', 'i', 'p', 0,   0,
    };
    const std::vector<uint8_t> actual = BuildExifApp1(LumaflipExif());
    EXPECT_EQ(actual, expected) << "got" << HexDump(actual, 128) << "\nwanted"
                                << HexDump(expected, 128);
}
