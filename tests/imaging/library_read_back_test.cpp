// Files read back by the format's own reference library.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

#include "imaging/image_writer.h"
#include "imaging_test_support.h"

using namespace imaging_test;

namespace {

// What a test needs from a decoded JPEG: components is the count stored in the file, while rgb is
// three bytes a pixel, top-down, whatever that count is.
struct JpegRead {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> app1;
    bool jfif = false;
};

JpegRead ReadJpeg(const std::vector<uint8_t>& bytes) {
    JpegRead r;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    // libjpeg discards APP1 markers unless told beforehand to keep them, so this must precede
    // jpeg_read_header. 0xFFFF is the largest length a marker can state, so the block is not cut
    // short.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    r.jfif = cinfo.saw_JFIF_marker;
    // If the file held several APP1 markers, the last one would win; with none, app1 stays empty,
    // which the plain JFIF test relies on.
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) r.app1.assign(m->data, m->data + m->data_length);
    // jpeg_read_header sets the default output colour space, so the choice has to come after it
    // and before jpeg_start_decompress, which fixes the output size read below.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    r.width = cinfo.output_width;
    r.height = cinfo.output_height;
    r.components = cinfo.num_components;
    r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = r.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * r.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return r;
}

// The value of an ASCII tag of the EXIF block's first directory (little-endian only).
std::string ExifText(const std::vector<uint8_t>& app1, uint16_t tag) {
    // Six bytes of "Exif" with two zeros plus the eight-byte TIFF header make 14, the least that
    // can be read here; "II" marks little-endian.
    if (app1.size() < 14 || std::memcmp(app1.data(), "Exif\0\0II", 8) != 0) return "<no exif>";
    // Offsets inside the block count from the TIFF header, not from the start of APP1.
    const uint8_t* tiff = app1.data() + 6;
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(tiff[at] | tiff[at + 1] << 8); };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(tiff[at] | tiff[at + 1] << 8 | tiff[at + 2] << 16 |
                                     tiff[at + 3] << 24);
    };
    const uint32_t ifd = u32(4);
    for (int i = 0; i < u16(ifd); ++i) {
        // The directory is a two-byte entry count followed by 12-byte entries. With the directory
        // at 8 they start at 10, 22 and 34; each holds tag, type, count and value at +0, +2, +4
        // and +8.
        const size_t e = ifd + 2 + 12 * i;
        if (u16(e) != tag || u16(e + 2) != 2) continue;
        const uint32_t count = u32(e + 4);
        // A value of up to four bytes sits in the entry itself, a longer one behind the offset
        // there. "ZUP" with its zero counts 4 and is read in place; "Lumaflip" counts 9 and is
        // fetched by offset. The count includes the closing zero, hence count - 1 below.
        const uint8_t* text = count <= 4 ? tiff + e + 8 : tiff + u32(e + 8);
        return std::string(reinterpret_cast<const char*>(text), count - 1);
    }
    return "<missing>";
}

struct PngRead {
    int width = 0, height = 0, bitDepth = 0, colorType = 0, paletteSize = 0;
    std::vector<uint8_t> rgb;
};

// Decodes the pixels with libpng's simplified API, then reads the file a second time as raw bytes,
// because the RGB result no longer shows how the file stored its pixels.
PngRead ReadPng(const std::string& path) {
    PngRead r;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    r.width = image.width;
    r.height = image.height;
    r.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, r.rgb.data(), 0, nullptr));
    // The header fields, straight from the IHDR and PLTE chunks.
    std::vector<uint8_t> bytes = ReadFile(path);
    // IHDR comes first: 8 bytes of signature, 4 of length, 4 of type, 4 of width and 4 of height
    // put the bit depth at 24 and the colour type at 25.
    r.bitDepth = bytes[24];
    r.colorType = bytes[25];
    // Walks the chunks after the signature. Length, type and checksum take 12 bytes besides the
    // data, so a PLTE of 6 bytes gives 6 / 3 = 2 colours and moves on by 18.
    for (size_t at = 8; at + 8 < bytes.size();) {
        uint32_t length =
            bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], "PLTE", 4) == 0) r.paletteSize = length / 3;
        at += 12 + length;
    }
    return r;
}

// Mean absolute difference per channel value.
double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // A wrong size or nothing decoded yields an error far beyond the limits the tests compare
    // with, so it fails there instead of passing as 0.
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

// Red rises from 0 to 255 across and green likewise downwards, with blue constant. Both sides must
// be at least 2, since w - 1 and h - 1 are divisors.
Bitmap Gradient(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       {static_cast<uint8_t>(x * 255 / (w - 1)),
                        static_cast<uint8_t>(y * 255 / (h - 1)), 90});
    return b;
}

} // namespace

TEST(JpegWriter, QualitySizeAndExifTexts) {
    TempDir dir;
    const Bitmap picture = Gradient(64, 48);
    size_t previous = 0;
    for (int quality : {1, 50, 100}) {
        WriteOptions o;
        o.jpegQuality = quality;
        o.exif = LumaflipExif();
        WriteImageFile(picture, dir.file("p.jpg"), ImageFormat::Jpeg, o);
        std::vector<uint8_t> bytes = ReadFile(dir.file("p.jpg"));
        EXPECT_GT(bytes.size(), previous) << quality;
        previous = bytes.size();
        JpegRead r = ReadJpeg(bytes);
        EXPECT_EQ(r.width, 64);
        EXPECT_EQ(r.height, 48);
        EXPECT_EQ(r.components, 3);
        EXPECT_EQ(ExifText(r.app1, 0x010F), "ZUP");
        EXPECT_EQ(ExifText(r.app1, 0x0110), "Vemro Digital Studio");
        EXPECT_EQ(ExifText(r.app1, 0x0131), "Lumaflip");
        // The APP1 block comes right after the start marker.
        EXPECT_EQ(bytes[2], 0xFF);
        EXPECT_EQ(bytes[3], 0xE1);
        if (quality == 100) {
            EXPECT_LT(MeanError(r.rgb, RgbBytes(picture)), 1.5);
        }
    }
    // ImageMagick finds the same texts.
    EXPECT_EQ(RunCommand("identify -format '%[EXIF:Make]|%[EXIF:Model]|%[EXIF:Software]' '" +
                         dir.file("p.jpg") + "'"),
              "ZUP|Vemro Digital Studio|Lumaflip");
}

TEST(JpegWriter, WithoutExifIsPlainJfifAndKeepsChannels) {
    TempDir dir;
    Bitmap big(32, 32);
    big.fill(Red);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x) big.setPixel(x, y, Blue);
    WriteImageFile(big, dir.file("rb.jpg"));
    JpegRead r = ReadJpeg(ReadFile(dir.file("rb.jpg")));
    EXPECT_TRUE(r.app1.empty());
    EXPECT_TRUE(r.jfif);
    // Samples on row 16, columns 2 and 29, far from the colour border at column 16, where lossy
    // coding may blend red into blue. The wide limits allow for JPEG loss but not for swapped
    // channels.
    const uint8_t* left = &r.rgb[(16 * 32 + 2) * 3];
    const uint8_t* right = &r.rgb[(16 * 32 + 29) * 3];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 60);
}

TEST(PngWriter, PaletteAndTrueColour) {
    TempDir dir;
    const Bitmap f = LetterF();
    WriteOptions palette;
    palette.bitsPerPixel = 8;
    WriteImageFile(f, dir.file("p8.png"), ImageFormat::Png, palette);
    PngRead p8 = ReadPng(dir.file("p8.png"));
    EXPECT_EQ(p8.width, 6);
    EXPECT_EQ(p8.height, 5);
    EXPECT_EQ(p8.bitDepth, 8);
    EXPECT_EQ(p8.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(p8.paletteSize, 2);
    EXPECT_EQ(p8.rgb, RgbBytes(f));

    WriteImageFile(f, dir.file("p24.png"));
    PngRead p24 = ReadPng(dir.file("p24.png"));
    EXPECT_EQ(p24.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(p24.rgb, RgbBytes(f));
}

namespace {

struct TiffRead {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0;
    std::vector<uint8_t> rgb;
};

TiffRead ReadTiff(const std::string& path) {
    TiffRead r;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) {
        ADD_FAILURE() << "libtiff cannot open " << path;
        return r;
    }
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &r.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &r.height);
    // The Defaulted form fills in the standard's value when the file omits the tag, where a plain
    // call would leave the field as it was.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &r.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &r.samples);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &r.photometric);
    std::vector<uint32_t> raster(static_cast<size_t>(r.width) * r.height);
    // Palette, RGB and YCbCr files all come out as packed RGBA here. libtiff's default origin is
    // the bottom left, so top-left is asked for to match RgbBytes.
    EXPECT_TRUE(
        TIFFReadRGBAImageOriented(t, r.width, r.height, raster.data(), ORIENTATION_TOPLEFT, 0));
    for (uint32_t p : raster)
        r.rgb.insert(r.rgb.end(),
                     {uint8_t(TIFFGetR(p)), uint8_t(TIFFGetG(p)), uint8_t(TIFFGetB(p))});
    TIFFClose(t);
    return r;
}

} // namespace

TEST(TiffWriter, DepthsAndCompressions) {
    // One row of settings and the tags the file must then carry; lossless decides whether pixels
    // are compared exactly or by mean error.
    struct Case {
        int bits;
        TiffCompression compression;
        uint16_t tag;
        uint16_t bitsPerSample, samples, photometric;
        bool lossless;
    };
    // A JPEG-compressed file holds no palette: asking for 8 bits with it gives the same three
    // 8-bit YCbCr samples as 24 bits does.
    const Case cases[] = {
        {24, TiffCompression::None, COMPRESSION_NONE, 8, 3, PHOTOMETRIC_RGB, true},
        {24, TiffCompression::Lzw, COMPRESSION_LZW, 8, 3, PHOTOMETRIC_RGB, true},
        {24, TiffCompression::Zip, COMPRESSION_ADOBE_DEFLATE, 8, 3, PHOTOMETRIC_RGB, true},
        {24, TiffCompression::Jpeg, COMPRESSION_JPEG, 8, 3, PHOTOMETRIC_YCBCR, false},
        {8, TiffCompression::None, COMPRESSION_NONE, 8, 1, PHOTOMETRIC_PALETTE, true},
        {8, TiffCompression::Lzw, COMPRESSION_LZW, 8, 1, PHOTOMETRIC_PALETTE, true},
        {8, TiffCompression::Zip, COMPRESSION_ADOBE_DEFLATE, 8, 1, PHOTOMETRIC_PALETTE, true},
        {8, TiffCompression::Jpeg, COMPRESSION_JPEG, 8, 3, PHOTOMETRIC_YCBCR, false},
    };
    TempDir dir;
    Bitmap big(40, 36); // big enough for the JPEG coder's blocks to keep colours
    big.fill(Blue);
    // Red fills columns 8 to 15 down to the bottom and 16 to 31 in rows 8 to 15, so its edges fall
    // on multiples of 8, the side of a JPEG block, and a flipped picture would not match.
    for (int y = 8; y < 36; ++y)
        for (int x = 8; x < 16; ++x) big.setPixel(x, y, Red);
    for (int x = 16; x < 32; ++x)
        for (int y = 8; y < 16; ++y) big.setPixel(x, y, Red);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, compression " + std::to_string(c.tag));
        WriteOptions o;
        o.bitsPerPixel = c.bits;
        o.tiffCompression = c.compression;
        WriteImageFile(big, dir.file("t.tif"), ImageFormat::Tiff, o);
        TiffRead r = ReadTiff(dir.file("t.tif"));
        EXPECT_EQ(r.width, 40u);
        EXPECT_EQ(r.height, 36u);
        EXPECT_EQ(r.compression, c.tag);
        EXPECT_EQ(r.bits, c.bitsPerSample);
        EXPECT_EQ(r.samples, c.samples);
        EXPECT_EQ(r.photometric, c.photometric);
        if (c.lossless)
            EXPECT_EQ(r.rgb, RgbBytes(big));
        else
            EXPECT_LT(MeanError(r.rgb, RgbBytes(big)), 8.0);
    }
}

namespace {

struct J2kRead {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> rgb;
};

J2kRead ReadJpeg2000(const std::string& path, OPJ_CODEC_FORMAT format) {
    J2kRead r;
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    opj_image_t* image = nullptr;
    // The calls must run in this order, and && stops at the first that fails, so later ones never
    // see a null stream or codec.
    bool ok = stream && codec && opj_setup_decoder(codec, &params) &&
              opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
              opj_end_decompress(codec, stream);
    EXPECT_TRUE(ok) << path;
    if (ok) {
        r.width = image->comps[0].w;
        r.height = image->comps[0].h;
        r.components = image->numcomps;
        for (int i = 0; i < r.width * r.height; ++i)
            for (int c = 0; c < 3 && c < r.components; ++c)
                r.rgb.push_back(static_cast<uint8_t>(image->comps[c].data[i]));
    }
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
    return r;
}

} // namespace

TEST(Jpeg2000Writer, BothContainersAreLossless) {
    TempDir dir;
    const Bitmap f = LetterF();
    const Bitmap g = Gradient(70, 33);
    // The extension selects the container on writing, the constant the one expected on reading, so
    // a mix-up fails to decode.
    for (auto [name, format] :
         {std::pair{"f.jp2", OPJ_CODEC_JP2}, std::pair{"f.j2k", OPJ_CODEC_J2K}}) {
        for (const Bitmap* picture : {&f, &g}) {
            WriteImageFile(*picture, dir.file(name));
            J2kRead r = ReadJpeg2000(dir.file(name), format);
            EXPECT_EQ(r.width, picture->width()) << name;
            EXPECT_EQ(r.height, picture->height()) << name;
            EXPECT_EQ(r.components, 3) << name;
            EXPECT_EQ(r.rgb, RgbBytes(*picture)) << name;
        }
    }
    // The container starts with its signature box; the code stream with its start marker.
    EXPECT_EQ(ReadFile(dir.file("f.jp2"))[4], 'j');
    EXPECT_EQ(ReadFile(dir.file("f.j2k"))[1], 0x4F);
}
