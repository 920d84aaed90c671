/*
 * Turns the output settings into what the writers take: extensions, reduction and image kinds,
 * write options, GIF loop counts and delays. The functions keep no state between calls, so they
 * can be called in any order. Numbers out of range are clamped here rather than refused.
 * SpeedPlanOf and PreviewIntervalMs both go through PlanSpeed, which keeps the preview's tick in
 * step with the delay the animation gets.
 */
#include "engine/job/output_settings.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

const char* ExtensionOf(OutputFormat format) {
    // Indexed by the enum's value, so the entries must stay in OutputFormat's order; a format
    // added without its entry would return a null pointer.
    static const char* const Extensions[kOutputFormatCount] = {"gif", "gif", "jpg", "bmp", "tga",
                                                               "tif", "pcx", "png", "ico"};
    return Extensions[static_cast<int>(format)];
}

TReductionKind ReductionKindOf(GifPalette palette) {
    switch (palette) {
    case GifPalette::Best:
    case GifPalette::BestPerFrame: return rkQuantize;
    case GifPalette::Windows256: return rkWindows256;
    case GifPalette::Netscape216: return rkNetscape216;
    case GifPalette::Gray256: return rkGrayScale256;
    case GifPalette::Windows20: return rkWindows20;
    case GifPalette::Gray4: return rkWindowsGray4;
    case GifPalette::Monochrome: return rkMonochrome;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // of an enumerator left out.
    return rkQuantize;
}

uint16_t LoopExtensionCount(int loopCount) {
    // 3 plays are stored as 2, and 65536 or more as 65535. A count of 1 also gives 0, which would
    // be read as "for ever", so WritesLoopExtension has to be asked first.
    return static_cast<uint16_t>(loopCount <= 0 ? 0 : std::min(loopCount - 1, 65535));
}

bool WritesLoopExtension(int loopCount) {
    return loopCount != 1;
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
        // Any size but 16 and 64 becomes 32.
        o.iconSize = s.IconSize == 16 || s.IconSize == 64 ? s.IconSize : 32;
        o.bitsPerPixel = s.IconDepth == IconColors::Colors16    ? 4
                         : s.IconDepth == IconColors::Colors16M ? 32
                                                                : 8;
        o.transparentColor = s.IconTransparent;
        break;
    // 8 bits also make WriteStillFile reduce a direct-colour picture to at most 256 colours.
    default: o.bitsPerPixel = 8; // still GIF, PCX and PNG are written with a 256-colour palette
    }
    return o;
}

int CentisecondsOf(double seconds) {
    // NaN would pass through the clamp, and casting it to int is undefined. Infinity gives 0 too,
    // while a finite 700 s gives 70000 and is held at 65535.
    if (!std::isfinite(seconds)) return 0;
    return static_cast<int>(std::clamp<double>(RoundHalfEven(seconds * 100), 0, 65535));
}

SpeedPlan SpeedPlanOf(const OutputSettings& settings) {
    // The clamp comes before the narrowing: 65536 would otherwise wrap to 0.
    return PlanSpeed(static_cast<uint16_t>(std::clamp(settings.DelayCentiseconds, 0, 65535)),
                     settings.Speed);
}

int PreviewIntervalMs(int delayCentiseconds, double speed) {
    const int delay =
        PlanSpeed(static_cast<uint16_t>(std::clamp(delayCentiseconds, 0, 65535)), speed)
            .DelayHundredths;
    // Hundredths to milliseconds: a delay of 10 ticks every 100 ms.
    return delay == 0 ? 30 : delay * 10;
}

const char* PaletteName(GifPalette palette) {
    switch (palette) {
    case GifPalette::Windows256: return "Windows 256 Colors";
    case GifPalette::Netscape216: return "Netscape 216 Colors";
    case GifPalette::Gray256: return "GrayScale";
    case GifPalette::Windows20: return "Windows 20 Colors";
    case GifPalette::Gray4: return "Windows 4 GrayScale";
    case GifPalette::Monochrome: return "Monochrome B/W";
    case GifPalette::Best:
    case GifPalette::BestPerFrame: break;
    }
    return "Best Quality (slowest)";
}
