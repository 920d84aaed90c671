// A small picture and writer settings from the input, written in one format and read back by an
// independent reader. The writer may refuse a setting with an ImageError; anything it writes must
// read back at its size, and where the format keeps pixels exactly, with the pixels of the
// picture at the depth the settings asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "fuzz_input.h"
#include "image_readers.h"
#include "imaging/colour_reduction.h"
#include "imaging/image_error.h"
#include "imaging/image_writer.h"

namespace {

// The order decides which input number means which format, so a change gives saved inputs another
// meaning. The 16 entries must match the range drawn in the entry point.
constexpr ImageFormat kFormats[] = {
    ImageFormat::Jpeg, ImageFormat::Gif, ImageFormat::Tiff,   ImageFormat::Pcx,
    ImageFormat::Png,  ImageFormat::Bmp, ImageFormat::Os2Bmp, ImageFormat::Tga,
    ImageFormat::Pxm,  ImageFormat::Ppm, ImageFormat::Pgm,    ImageFormat::Pbm,
    ImageFormat::Jp2,  ImageFormat::J2k, ImageFormat::Dcx,    ImageFormat::Ico};

Bitmap Picture(FuzzInput& in) {
    constexpr PixelFormat kLayouts[] = {PixelFormat::Indexed1, PixelFormat::Indexed4,
                                        PixelFormat::Indexed8, PixelFormat::Bgr24,
                                        PixelFormat::Bgra32};
    Bitmap picture(in.Int(1, 20), in.Int(1, 20), kLayouts[in.Int(0, 4)]);
    if (picture.indexed()) {
        // The palette may be shorter than the depth allows, even empty: 4 bits get 0 to 16
        // colours, so pixels can name missing entries.
        picture.palette().resize(in.Int(0, 1 << picture.bitsPerPixel()));
        for (RgbColor& c : picture.palette()) c = RgbColor{in.Byte(), in.Byte(), in.Byte()};
    }
    // Few distinct values, so that runs and repeats appear.
    const bool few = in.Bool();
    // The mask leaves just 0, 64, 128 and 192.
    for (size_t i = 0; i < picture.byteSize(); ++i)
        picture.data()[i] = few ? static_cast<uint8_t>(in.Byte() & 0xC0) : in.Byte();
    return picture;
}

WriteOptions Options(FuzzInput& in) {
    // Expected has no case for 2 and 32: it counts them as 24, or as 8 for GIF.
    constexpr int kDepths[] = {1, 4, 8, 24, 32, 2};
    WriteOptions o;
    o.bitsPerPixel = kDepths[in.Int(0, 5)];
    o.monochromeDither = in.Bool() ? MonochromeDither::Stucki : MonochromeDither::Nearest;
    // The range includes 0 and 101, one step outside the usual 1 to 100.
    o.jpegQuality = in.Int(0, 101);
    if (in.Bool()) o.exif = ExifTexts{in.Text(40), in.Text(40), in.Text(40)};
    o.tgaRle = in.Bool();
    o.tiffCompression = static_cast<TiffCompression>(in.Int(0, 3));
    o.tiffJpegQuality = in.Int(0, 101);
    constexpr int kIconSizes[] = {16, 32, 64, 48};
    o.iconSize = kIconSizes[in.Int(0, 3)];
    if (in.Bool()) o.transparentColor = RgbColor{in.Byte(), in.Byte(), in.Byte()};
    return o;
}

// Uses the layout of ReadPicture::rgb, top row first, so the two vectors compare directly.
std::vector<uint8_t> Rgb(const Bitmap& picture) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const RgbColor c = picture.pixel(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

// The pixels the format must keep: the picture at the depth the writer brings it to.
std::vector<uint8_t> Expected(const Bitmap& picture, ImageFormat format, const WriteOptions& o) {
    const int bits = o.bitsPerPixel;
    // Keeps a depth the format can hold and answers 24 for the rest: 4 stays 4 for PNG but becomes
    // 24 for TGA. 8 is kept by all its callers.
    auto depth = [&](bool withFour, bool withOne) {
        if (bits == 8 || (bits == 4 && withFour) || (bits == 1 && withOne)) return bits;
        return 24;
    };
    switch (format) {
    case ImageFormat::Bmp:
    case ImageFormat::Os2Bmp:
    case ImageFormat::Png:
        return Rgb(ConvertToDepth(picture, depth(true, true), o.monochromeDither));
    case ImageFormat::Tga:
    case ImageFormat::Tiff:
        return Rgb(ConvertToDepth(picture, depth(false, true), o.monochromeDither));
    case ImageFormat::Pcx:
    case ImageFormat::Dcx:
        return Rgb(ConvertToDepth(picture, depth(false, false), o.monochromeDither));
    case ImageFormat::Gif:
        // GIF has no true colour, so all depths but 1 become 8.
        return Rgb(ConvertToDepth(picture, bits == 1 ? 1 : 8, o.monochromeDither));
    case ImageFormat::Pgm: {
        std::vector<uint8_t> rgb = Rgb(picture);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            // The weights add up to 256, so the shift divides by their sum, and 128 rounds. Pure
            // red gives (77 * 255 + 128) >> 8 = 77, white stays 255.
            const auto grey =
                static_cast<uint8_t>((29 * rgb[i + 2] + 150 * rgb[i + 1] + 77 * rgb[i] + 128) >> 8);
            rgb[i] = rgb[i + 1] = rgb[i + 2] = grey;
        }
        return rgb;
    }
    case ImageFormat::Pbm: return Rgb(ReduceToMonochrome(picture, o.monochromeDither));
    // JPEG and icons end here too, but their result goes unused because rgb comes back empty.
    default: return Rgb(picture);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const ImageFormat format = kFormats[in.Int(0, 15)];
    // Format, picture and options are drawn in this order; swapping them would change what saved
    // inputs describe.
    const Bitmap picture = Picture(in);
    const WriteOptions options = Options(in);
    MemorySink sink;
    try {
        WriteImage(picture, sink, format, options);
    } catch (const ImageError&) {
        // A refusal is an allowed outcome. Other exception types are not caught and end the run as
        // a failure.
        return 0;
    }
    // Passed for every format, though ReadBack uses it for TIFF alone.
    const bool tiffJpeg = options.tiffCompression == TiffCompression::Jpeg;
    const ReadPicture read = ReadBack(format, sink.buffer(), tiffJpeg);
    const std::string name = std::to_string(static_cast<int>(format));
    // Checked before the size, since a failed read is usually 0 by 0 and would be reported as a
    // wrong size.
    if (!read.error.empty()) FuzzFailure("format " + name + " reads back badly: " + read.error);
    // An icon takes its size from the options, not from the picture.
    const int width = format == ImageFormat::Ico ? options.iconSize : picture.width();
    const int height = format == ImageFormat::Ico ? options.iconSize : picture.height();
    if (read.width != width || read.height != height) FuzzFailure("format " + name + ": size");
    // An empty rgb means there is nothing exact to compare, so the size check has to do.
    if (!read.rgb.empty() && read.rgb != Expected(picture, format, options))
        FuzzFailure("format " + name + ": pixels");
    return 0;
}
