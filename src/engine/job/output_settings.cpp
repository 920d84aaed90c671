#include "engine/job/output_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/rounding.h"

const char* ExtensionOf(OutputFormat format) {
    static const char* const Extensions[kOutputFormatCount] = {"gif", "gif", "jpg", "bmp", "tga",
                                                               "tif", "pcx", "png", "ico"};
    return Extensions[static_cast<int>(format)];
}

TReductionKind ReductionKindOf(int gifQuality) {
    static const TReductionKind Kinds[8] = {rkQuantize,     rkWindows256, rkNetscape216,
                                            rkGrayScale256, rkWindows20,  rkWindowsGray4,
                                            rkMonochrome,   rkQuantize};
    return Kinds[std::clamp(gifQuality, 0, 7)];
}

uint16_t LoopCountOf(int cycleTimes) {
    static const uint16_t Loops[4] = {0, 4, 1, 0};
    return Loops[std::clamp(cycleTimes, 0, 3)];
}

bool WritesLoopExtension(int cycleTimes) {
    return cycleTimes != 3;
}

ImageFormat StillImageFormat(OutputFormat format) {
    switch (format) {
    case OutputFormat::AnimatedGif:
    case OutputFormat::StillGif: return ImageFormat::Gif;
    case OutputFormat::Jpeg: return ImageFormat::Jpeg;
    case OutputFormat::Bmp: return ImageFormat::Bmp;
    case OutputFormat::Tga: return ImageFormat::Tga;
    case OutputFormat::Tiff: return ImageFormat::Tiff;
    case OutputFormat::Pcx: return ImageFormat::Pcx;
    case OutputFormat::Png: return ImageFormat::Png;
    case OutputFormat::Ico: return ImageFormat::Ico;
    }
    return ImageFormat::Png;
}

namespace {

int BitsOf(StillDepth depth) {
    switch (depth) {
    case StillDepth::Mono:
    case StillDepth::MonoDither: return 1;
    case StillDepth::Colors16: return 4;
    case StillDepth::Colors256: return 8;
    case StillDepth::TrueColor: return 24;
    }
    return 24;
}

} // namespace

WriteOptions StillWriteOptions(const OutputSettings& s) {
    WriteOptions o;
    switch (s.Format) {
    case OutputFormat::Jpeg:
        o.jpegQuality = std::clamp(s.JpegQuality, 1, 100);
        o.exif = LumaflipExif();
        break;
    case OutputFormat::Bmp:
        o.bitsPerPixel = BitsOf(s.BmpDepth);
        o.monochromeDither = s.BmpDepth == StillDepth::MonoDither ? MonochromeDither::Stucki
                                                                  : MonochromeDither::Nearest;
        break;
    case OutputFormat::Tga:
        o.bitsPerPixel = BitsOf(s.TgaDepth);
        o.tgaRle = s.TgaRle;
        break;
    case OutputFormat::Tiff:
        o.bitsPerPixel = BitsOf(s.TiffDepth);
        o.tiffCompression = s.TiffCompress;
        o.tiffJpegQuality = 90;
        break;
    case OutputFormat::Ico:
        o.iconSize = s.IconSize == 16 || s.IconSize == 64 ? s.IconSize : 32;
        o.bitsPerPixel = s.IconDepth == IconColors::Colors16    ? 4
                         : s.IconDepth == IconColors::Colors16M ? 32
                                                                : 8;
        o.transparentColor = s.IconTransparent;
        break;
    default: o.bitsPerPixel = 8; // still GIF, PCX and PNG are written with a 256-colour palette
    }
    return o;
}

double ParseDelaySeconds(const std::string& text, double fallback) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return fallback;
    return value;
}

uint16_t GifDelayHundredths(const std::string& delayText) {
    const double d = ParseDelaySeconds(delayText, 0.1);
    return static_cast<uint16_t>(std::clamp<double>(RoundHalfEven(d * 100), 0, 65535));
}

std::string NormalizedDelayText(const std::string& delayText) {
    const double d = ParseDelaySeconds(delayText, 0.1);
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, d);
    return error == std::errc() ? std::string(text, end) : "0.1";
}

int PreviewIntervalMs(const std::string& delayText) {
    const double d = ParseDelaySeconds(delayText, 0.05);
    const int64_t ms = std::clamp<int64_t>(RoundHalfEven(d * 1000), 0, 3600000);
    return ms == 0 ? 30 : static_cast<int>(ms);
}

SpeedPlan SpeedPlanOf(const OutputSettings& settings) {
    return PlanSpeed(GifDelayHundredths(settings.DelayText), settings.Speed);
}

int PreviewIntervalMs(const std::string& delayText, double speed) {
    if (speed == 1) return PreviewIntervalMs(delayText);
    const int delay = PlanSpeed(GifDelayHundredths(delayText), speed).DelayHundredths;
    return delay == 0 ? 30 : delay * 10;
}
