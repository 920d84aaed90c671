/*
 * Byte-level helpers for the GIF tests. Strings become byte vectors, which are compared with a hex
 * dump on failure, and LZW image data can be split into its codes. The code reader tracks only
 * code widths and builds no string table, so it shows how data was coded, not which pixels it
 * holds.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline std::string HexDump(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        out += buf;
        out += (i % 16 == 15) ? '\n' : ' ';
    }
    return out;
}

// Byte comparison that shows both sides as hex when they differ.
inline ::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return ::testing::AssertionFailure() << "first difference at byte " << at << "\nexpected:\n"
                                         << HexDump(expected) << "\nactual:\n"
                                         << HexDump(actual);
}

// Reads the codes of GIF image data (minimum code size byte, sub-blocks, terminator) with the
// width rules of a decoder; records each code with the width it was read at.
struct CodeRead {
    int code;
    int width;
};

inline std::vector<CodeRead> ReadLzwCodes(const Bytes& imageData) {
    std::vector<CodeRead> codes;
    const int minSize = imageData.at(0);
    Bytes data;
    size_t at = 1;
    // A missing terminator makes at() throw instead of reading past the end.
    while (imageData.at(at) != 0) {
        int n = imageData[at];
        data.insert(data.end(), imageData.begin() + at + 1, imageData.begin() + at + 1 + n);
        at += 1 + n;
    }
    // With a minimum size of 2, clear is 4, end is 5, the first free entry is 6 and codes start 3
    // bits wide.
    const int clear = 1 << minSize, end = clear + 1;
    int width = minSize + 1;
    int next = clear + 2;
    bool first = true;
    uint64_t bits = 0;
    int count = 0;
    size_t in = 0;
    for (;;) {
        while (count < width && in < data.size()) {
            bits |= uint64_t{data[in++]} << count;
            count += 8;
        }
        if (count < width) break;
        int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        count -= width;
        codes.push_back({code, width});
        if (code == end) break;
        if (code == clear) {
            width = minSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        // The first code after a clear adds no entry, each later one adds one until 4096. From 6,
        // the third code brings next to 8, so the fourth is read with 4 bits.
        if (!first && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        first = false;
    }
    return codes;
}
