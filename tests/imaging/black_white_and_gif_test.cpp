// The paths through the GIF document: black and white at 1 bit and the single-image GIF.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include "imaging/colour_reduction.h"
#include "imaging/image_writer.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

// Greys 0..255 left to right; the monochrome rule makes v > 127 white.
Bitmap GreyRamp() {
    Bitmap b(256, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t v = static_cast<uint8_t>(x);
            b.setPixel(x, y, {v, v, v});
        }
    return b;
}

// The expected bytes come from the rule itself and not from the code under test: 127 gives 0, 128
// gives 255, three equal channels per pixel.
std::vector<uint8_t> ThresholdedRamp() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t v = x > 127 ? 255 : 0;
            rgb.insert(rgb.end(), {v, v, v});
        }
    return rgb;
}

} // namespace

TEST(BlackAndWhite, NearestFollowsTheThresholdAndStuckiDithers) {
    Bitmap nearest = ReduceToMonochrome(GreyRamp(), MonochromeDither::Nearest);
    EXPECT_EQ(nearest.format(), PixelFormat::Indexed1);
    EXPECT_EQ(RgbBytes(nearest), ThresholdedRamp());

    Bitmap grey(40, 40);
    grey.fill({128, 128, 128});
    // One step darker than its neighbours and on the other side of the threshold. Index 0 is black
    // and 1 is white, and without dithering the neighbours have no say.
    grey.setPixel(0, 0, {127, 127, 127});
    Bitmap flat = ReduceToMonochrome(grey, MonochromeDither::Nearest);
    EXPECT_EQ(flat.index(0, 0), 0);
    EXPECT_EQ(flat.index(1, 0), 1);
    grey.fill({100, 100, 100});
    Bitmap dithered = ReduceToMonochrome(grey, MonochromeDither::Stucki);
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) white += dithered.index(x, y);
    // 100 / 255 is about 0.39, so between 500 and 755 of the 1600 pixels may be white. The nearest
    // colour alone would make all of them black.
    EXPECT_NEAR(white / 1600.0, 100 / 255.0, 0.08);
}

TEST(BlackAndWhite, OneBitFilesReadBack) {
    TempDir dir;
    const Bitmap ramp = GreyRamp();
    struct Case {
        const char* name;
        ImageFormat format;
        const char* magick;
    };
    for (const Case& c : {Case{"bw.bmp", ImageFormat::Bmp, "BMP3 256 3 PseudoClass"},
                          Case{"bw.tga", ImageFormat::Tga, "TGA 256 3 DirectClass Gray"},
                          Case{"bw.pbm", ImageFormat::Pbm, "PBM 256 3 DirectClass Gray"}}) {
        SCOPED_TRACE(c.name);
        WriteOptions o = DefaultOptions(c.format);
        o.bitsPerPixel = 1;
        WriteImageFile(ramp, dir.file(c.name), c.format, o);
        // The first three letters become a prefix that tells ImageMagick which reader to use; BMP3
        // is cut to BMP.
        const std::string typedPath = std::string(c.magick).substr(0, 3) + ":" + dir.file(c.name);
        // rfind from position 0 tests whether the text starts with the expected words; what
        // Identify prints after them is not compared.
        EXPECT_EQ(Identify(typedPath).rfind(c.magick, 0), 0u) << Identify(typedPath);
        EXPECT_EQ(MagickPixels(typedPath), ThresholdedRamp());
    }
    // The bitmap is 1 bit deep, not a two-colour 8-bit file.
    EXPECT_EQ(ReadFile(dir.file("bw.bmp"))[28], 1);

    for (TiffCompression compression : {TiffCompression::None, TiffCompression::Lzw,
                                        TiffCompression::Zip, TiffCompression::Jpeg}) {
        WriteOptions o;
        o.bitsPerPixel = 1;
        o.tiffCompression = compression;
        WriteImageFile(ramp, dir.file("bw.tif"), ImageFormat::Tiff, o);
        TIFF* t = TIFFOpen(dir.file("bw.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint16_t bits = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
        // JPEG works on 8-bit samples here, so the request for 1 bit holds for the other
        // compressions but not for this one.
        EXPECT_EQ(bits, compression == TiffCompression::Jpeg ? 8 : 1);
        std::vector<uint32_t> raster(256 * 3);
        // Asks for the top row first, so that raster[256 + x] below is column x of the middle row.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(t, 256, 3, raster.data(), ORIENTATION_TOPLEFT, 0));
        TIFFClose(t);
        int wrong = 0;
        // Black and white have equal channels, so green is enough. Comparing sides of 128 instead
        // of exact values leaves room for JPEG's small deviations.
        for (int x = 0; x < 256; ++x) wrong += (TIFFGetG(raster[256 + x]) >= 128) != (x > 127);
        // JPEG may blur the edge between columns 127 and 128, hence up to four wrong pixels; the
        // lossless compressions get none.
        EXPECT_LE(wrong, compression == TiffCompression::Jpeg ? 4 : 0);
    }
}

TEST(StillGif, OneImageWithThePictureColours) {
    TempDir dir;
    const Bitmap f = LetterF();
    WriteImageFile(f, dir.file("f.gif"));
    int error = 0;
    GifFileType* gif = DGifOpenFileName(dir.file("f.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 1);
    EXPECT_EQ(gif->SWidth, 6);
    EXPECT_EQ(gif->SHeight, 5);
    const SavedImage& image = gif->SavedImages[0];
    // An image's own colour table takes precedence over the one shared by the file, and either is
    // a valid place for the palette.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    EXPECT_LE(map->ColorCount, 256);
    std::vector<uint8_t> rgb;
    // 6 x 5 pixels, one index byte each, row after row from the top.
    for (int i = 0; i < 30; ++i) {
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
    }
    EXPECT_EQ(rgb, RgbBytes(f));
    // Closing frees the slurped image and its colour table, so both are read before this.
    DGifCloseFile(gif, &error);
}
