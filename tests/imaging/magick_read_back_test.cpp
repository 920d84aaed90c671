// Files of the formats that only ImageMagick among our readers understands, read back by it.
#include <gtest/gtest.h>

#include "imaging/image_error.h"
#include "imaging/image_writer.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

struct LosslessCase {
    const char* name;
    ImageFormat format;
    int bits;
    bool rle;
    const char* magick; // ImageMagick's name for the file's format (BMP3 Windows, BMP2 OS/2)
    const char* klass;
};

} // namespace

TEST(MagickReadBack, DirectAndPaletteFilesGiveBackThePixels) {
    const LosslessCase cases[] = {
        {"f.bmp", ImageFormat::Bmp, 24, false, "BMP3", "DirectClass"},
        {"f8.bmp", ImageFormat::Bmp, 8, false, "BMP3", "PseudoClass"},
        {"f4.bmp", ImageFormat::Bmp, 4, false, "BMP3", "PseudoClass"},
        {"os2.bmp", ImageFormat::Os2Bmp, 24, false, "BMP2", "DirectClass"},
        {"f.tga", ImageFormat::Tga, 24, false, "TGA", "DirectClass"},
        {"rle.tga", ImageFormat::Tga, 24, true, "TGA", "DirectClass"},
        {"f8.tga", ImageFormat::Tga, 8, false, "TGA", "PseudoClass"},
        {"rle8.tga", ImageFormat::Tga, 8, true, "TGA", "PseudoClass"},
        {"f.pcx", ImageFormat::Pcx, 24, false, "PCX", "DirectClass"},
        {"f8.pcx", ImageFormat::Pcx, 8, false, "PCX", "PseudoClass"},
        {"f.dcx", ImageFormat::Dcx, 24, false, "DCX", "DirectClass"},
        {"f.ppm", ImageFormat::Ppm, 24, false, "PPM", "DirectClass"},
        {"f.pxm", ImageFormat::Pxm, 24, false, "PPM", "DirectClass"},
    };
    TempDir dir;
    const Bitmap f = LetterF();
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOptions o = DefaultOptions(c.format);
        o.bitsPerPixel = c.bits;
        o.tgaRle = c.rle;
        const std::string path = dir.file(c.name);
        WriteImageFile(f, path, c.format, o);
        const std::string typedPath = std::string(c.magick).substr(0, 3) + ":" + path;
        EXPECT_EQ(Identify(typedPath), std::string(c.magick) + " 6 5 " + c.klass + " sRGB");
        EXPECT_EQ(MagickPixels(typedPath), RgbBytes(f));
    }
}

TEST(MagickReadBack, PgmIsGreyOfLuma) {
    TempDir dir;
    Bitmap b(3, 1);
    b.setPixel(0, 0, {255, 0, 0});
    b.setPixel(1, 0, {0, 255, 0});
    b.setPixel(2, 0, {255, 255, 255});
    WriteImageFile(b, dir.file("g.pgm"));
    EXPECT_EQ(Identify("PGM:" + dir.file("g.pgm")), "PGM 3 1 DirectClass Gray");
    EXPECT_EQ(MagickPixels(dir.file("g.pgm")),
              (std::vector<uint8_t>{77, 77, 77, 149, 149, 149, 255, 255, 255}));
}

TEST(MagickReadBack, LongRunsAndBrightBytesSurviveRunLengthCoding) {
    // 300 equal pixels split into runs at the packet limits; 0xC0 and above must be escaped in PCX.
    Bitmap b(300, 2);
    b.fill({200, 250, 193});
    for (int x = 0; x < 300; x += 7) b.setPixel(x, 1, {static_cast<uint8_t>(x), 0xC1, 0xFF});
    TempDir dir;
    for (auto [name, format, magick] : {std::tuple{"r.tga", ImageFormat::Tga, "TGA"},
                                        std::tuple{"r.pcx", ImageFormat::Pcx, "PCX"}}) {
        WriteOptions o = DefaultOptions(format);
        o.tgaRle = true;
        WriteImageFile(b, dir.file(name), format, o);
        EXPECT_EQ(MagickPixels(std::string(magick) + ":" + dir.file(name)), RgbBytes(b)) << name;
    }
}

TEST(MagickReadBack, IconSizesDepthsAndTransparency) {
    // Blue with a red bottom row: after stretching, the blue far from the red is still exactly
    // blue and must be masked out.
    TempDir dir;
    Bitmap flat(10, 7);
    flat.fill(Blue);
    for (int x = 0; x < 10; ++x) flat.setPixel(x, 6, Red);
    for (int size : {16, 32, 64}) {
        for (int bits : {4, 8, 32}) {
            SCOPED_TRACE(std::to_string(size) + "px " + std::to_string(bits) + " bits");
            WriteOptions o = DefaultOptions(ImageFormat::Ico);
            o.iconSize = size;
            o.bitsPerPixel = bits;
            o.transparentColor = Blue;
            const std::string path = dir.file("i.ico");
            WriteImageFile(flat, path, ImageFormat::Ico, o);
            const std::string dims = std::to_string(size) + " " + std::to_string(size);
            EXPECT_EQ(Identify("ICO:" + path).rfind("ICO " + dims + " ", 0), 0u);
            std::vector<uint8_t> rgba = MagickPixels("ICO:" + path, true);
            ASSERT_EQ(rgba.size(), static_cast<size_t>(size * size * 4));
            // The top row is pure blue far from the red bottom: masked out.
            EXPECT_EQ(rgba[3], 0);
            EXPECT_EQ(rgba[(size / 2) * 4 + 3], 0);
            // The bottom row is red: opaque.
            const size_t last = (static_cast<size_t>(size) * size - 1) * 4;
            EXPECT_EQ(rgba[last + 3], 255);
            EXPECT_GT(rgba[last], 200);
        }
    }
}

TEST(MagickReadBack, IconWithoutTransparencyIsOpaque) {
    TempDir dir;
    WriteImageFile(LetterF(), dir.file("f.ico"));
    std::vector<uint8_t> rgba = MagickPixels("ICO:" + dir.file("f.ico"), true);
    ASSERT_EQ(rgba.size(), 32u * 32 * 4);
    for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << i;
}

TEST(MagickReadBack, EveryCaptureTypeWithItsDefaults) {
    // The dialog's fifteen types in order, with ImageMagick's name for what it finds; the two
    // JPEG 2000 files are read by OpenJPEG in their own test.
    const char* expected[15] = {"JPEG", "GIF", "TIFF", "PCX", "PNG",   "BMP3",  "BMP2", "TGA",
                                "PPM",  "PPM", "PGM",  "PBM", nullptr, nullptr, "DCX"};
    const char* extensions[15] = {"jpg", "gif", "tif", "pcx", "png", "bmp", "bmp", "tga",
                                  "pxm", "ppm", "pgm", "pbm", "jp2", "j2k", "dcx"};
    TempDir dir;
    const Bitmap f = LetterF();
    for (int type = 1; type <= 15; ++type) {
        SCOPED_TRACE(type);
        const ImageFormat format = kEveryFormat[static_cast<size_t>(type - 1)];
        const std::string path = dir.file("c" + std::to_string(type) + "." + extensions[type - 1]);
        WriteImageFile(f, path, format, DefaultOptions(format));
        ASSERT_GT(ReadFile(path).size(), 0u);
        if (!expected[type - 1]) continue;
        const std::string magick = expected[type - 1];
        // ".pxm" is no name ImageMagick knows; the others go by their extension.
        const std::string typedPath = type == 9 ? "PPM:" + path : path;
        EXPECT_EQ(Identify(typedPath).rfind(magick + " 6 5 ", 0), 0u) << Identify(typedPath);
    }
}
