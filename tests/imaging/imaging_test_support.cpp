/*
 * Holds the fixtures and readers shared by the imaging tests: a small test picture, pixel and file
 * bytes as vectors, and ImageMagick run through the shell as an independent decoder. Identify and
 * MagickPixels build a command line and hand it to RunCommand, which collects the output and
 * records a test failure when the command fails. RgbBytes puts a bitmap into the same byte order
 * as MagickPixels without alpha, so the two can be compared directly.
 */
#include "imaging_test_support.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace imaging_test {

Bitmap LetterF(PixelFormat format) {
    static const char* rows[5] = {".####.", ".#....", ".###..", ".#....", ".#...."};
    Bitmap b(6, 5, PixelFormat::Bgr24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) b.setPixel(x, y, rows[y][x] == '#' ? Red : Blue);
    // Painted in 24 bits first and converted last, so setPixel never has to work on an indexed
    // bitmap.
    b.setFormat(format);
    return b;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

std::string Identify(const std::string& typedPath) {
    // Error text is merged into the result, so a failed comparison shows ImageMagick's own
    // message. The path sits in single quotes and must not contain one.
    std::string out = RunCommand("identify -format '%m %w %h %r' '" + typedPath + "' 2>&1");
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

std::vector<uint8_t> MagickPixels(const std::string& typedPath, bool alpha) {
    // Error text is dropped here, because the output is raw pixel bytes.
    std::string out = RunCommand("convert '" + typedPath + "' -depth 8 " +
                                 (alpha ? "rgba" : "rgb") + ":- 2>/dev/null");
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> RgbBytes(const Bitmap& picture) {
    std::vector<uint8_t> out;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            RgbColor c = picture.pixel(x, y);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string HexDump(const std::vector<uint8_t>& bytes, size_t limit) {
    std::ostringstream s;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        s << (i % 16 == 0 ? "\n" : " ") << b;
    }
    if (bytes.size() > limit) s << " ... (" << bytes.size() << " bytes)";
    return s.str();
}

} // namespace imaging_test
