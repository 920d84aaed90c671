#pragma once

#include <optional>
#include <string>

#include "core/bitmap.h"
#include "imaging/byte_sink.h"

// The still-picture formats: the capture's fifteen file types and the icon of the output.
enum class ImageFormat {
    Jpeg,
    Gif,
    Tiff,
    Pcx,
    Png,
    Bmp,
    Os2Bmp,
    Tga,
    Pxm,
    Ppm,
    Pgm,
    Pbm,
    Jp2,
    J2k,
    Dcx,
    Ico,
};

enum class MonochromeDither { Nearest, Stucki };
enum class TiffCompression { None, Lzw, Jpeg, Zip };

struct ExifTexts {
    std::string make;
    std::string model;
    std::string software;
};

// The texts every JPEG of the program carries once the output has switched EXIF on.
ExifTexts LumaflipExif();

struct WriteOptions {
    // Colour depth of the written picture: 1 (black and white), 4, 8 (palette) or 24. The icon
    // uses 4, 8 or 32. Formats with a single depth ignore it.
    int bitsPerPixel = 24;
    MonochromeDither monochromeDither = MonochromeDither::Nearest;
    int jpegQuality = 80;
    std::optional<ExifTexts> exif; // JPEG: an APP1 block with Make, Model and Software
    bool tgaRle = false;
    TiffCompression tiffCompression = TiffCompression::None;
    int tiffJpegQuality = 90;
    int iconSize = 32;                        // 16, 32 or 64
    std::optional<RgbColor> transparentColor; // icon: pixels of exactly this colour get alpha 0
};

// Settings a writer uses when the caller sets none (the capture).
WriteOptions DefaultOptions(ImageFormat format);

// The capture's file type chosen by the name's extension, case-insensitive; nothing for an
// unknown extension. ".bmp" is the Windows bitmap.
std::optional<ImageFormat> FormatFromExtension(const std::string& path);
// The format's usual extension, lower case and without the dot ("bmp" for both bitmaps).
const char* FormatExtension(ImageFormat format);

// Writes a picture of any layout; direct colour is reduced as the options ask. Throws ImageError,
// also for an empty picture.
void WriteImage(const Bitmap& picture, ByteSink& sink, ImageFormat format,
                const WriteOptions& options);
// Writes the file through a temporary beside it, so a failure leaves neither a partial file nor
// a damaged older one. Throws ImageError naming the file.
void WriteImageFile(const Bitmap& picture, const std::string& path, ImageFormat format,
                    const WriteOptions& options);
// The capture's save: format from the extension, default settings.
void WriteImageFile(const Bitmap& picture, const std::string& path);
