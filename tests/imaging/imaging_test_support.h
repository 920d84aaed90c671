#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "imaging/image_writer.h"
#include "support/temp_dir.h"

namespace imaging_test {

inline const RgbColor Red{255, 0, 0};
inline const RgbColor Blue{0, 0, 255};

// A red "F" on blue, 6 x 5: no symmetry hides a flip, the odd size trips row padding, and red
// against blue shows a channel swap.
Bitmap LetterF(PixelFormat format = PixelFormat::Bgr24);

using ::TempDir;

// Runs a shell command and returns its standard output; fails the test on a non-zero exit.
std::string RunCommand(const std::string& command);

// A typedPath is a file name, optionally preceded by the format ImageMagick is to read it as
// ("PCX:/tmp/a.dcx").
// ImageMagick's view of a file: "<magick> <width> <height> <class> <colour space>", the class
// being DirectClass or PseudoClass (a palette file).
std::string Identify(const std::string& typedPath);
// Pixels decoded by ImageMagick, top-down: three bytes R, G, B (or four with alpha) each.
std::vector<uint8_t> MagickPixels(const std::string& typedPath, bool alpha = false);
// The same layout from one of our bitmaps.
std::vector<uint8_t> RgbBytes(const Bitmap& picture);

std::vector<uint8_t> ReadFile(const std::string& path);
std::string HexDump(const std::vector<uint8_t>& bytes, size_t limit = 64);

// Every still format, the capture's fifteen in its dialog's order, then the icon.
inline const std::vector<ImageFormat> kEveryFormat = {
    ImageFormat::Jpeg, ImageFormat::Gif, ImageFormat::Tiff,   ImageFormat::Pcx,
    ImageFormat::Png,  ImageFormat::Bmp, ImageFormat::Os2Bmp, ImageFormat::Tga,
    ImageFormat::Pxm,  ImageFormat::Ppm, ImageFormat::Pgm,    ImageFormat::Pbm,
    ImageFormat::Jp2,  ImageFormat::J2k, ImageFormat::Dcx,    ImageFormat::Ico,
};

} // namespace imaging_test
