#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/bitmap.h"
#include "engine/job/frame_order.h"
#include "engine/text/caption.h"
#include "gif/gif_kinds.h"
#include "imaging/image_writer.h"

// The output window's settings as the writer reads them, taken once when a run starts.

// What the run writes: an animation, or still pictures in one of eight formats.
enum class OutputFormat { AnimatedGif, StillGif, Jpeg, Bmp, Tga, Tiff, Pcx, Png, Ico };
inline constexpr int kOutputFormatCount = 9;
// Lower case, without the dot.
const char* ExtensionOf(OutputFormat format);

// The palette an animation takes. Best and BestPerFrame are reduced from the pictures
// themselves; BestPerFrame gives each frame a palette of its own.
enum class GifPalette {
    Best,
    Windows256,
    Netscape216,
    Gray256,
    Windows20,
    Gray4,
    Monochrome,
    BestPerFrame,
};
// A fixed palette's name as the quality list and the size limit's summary give it, without
// the list's trailing blanks; the best palettes are "Best Quality (slowest)".
const char* PaletteName(GifPalette palette);
TReductionKind ReductionKindOf(GifPalette palette);

// How often the animation plays: 0 for ever, N for N times.
inline constexpr int kPlayForever = 0;
// The count the looping extension stores: the plays after the first (0 stays "for ever").
uint16_t LoopExtensionCount(int loopCount);
// A single play needs no looping extension at all.
bool WritesLoopExtension(int loopCount);

// The radio groups of BMP, TGA and TIFF (TGA and TIFF offer Mono, 256 colours and 24 bits).
enum class StillDepth { Mono, MonoDither, Colors16, Colors256, TrueColor };
enum class IconColors { Colors16, Colors256, Colors16M };

struct OutputSettings {
    OutputFormat Format = OutputFormat::AnimatedGif;
    bool ToFolder = false; // "To Folder " rather than "Original Image Folder"
    std::string Folder;    // the folder edit
    // Animated GIF.
    GifPalette Palette = GifPalette::Best;
    bool Dither = true;
    int LoopCount = kPlayForever;
    // Each frame's delay in hundredths of a second, as the GIF stores it (0 .. 65535).
    int DelayCentiseconds = 10;
    // The optimizer's tolerance: 0 keeps every frame exactly as reduced.
    int Lossy = 0;
    // Stills.
    int JpegQuality = 80;
    StillDepth BmpDepth = StillDepth::TrueColor;
    StillDepth TgaDepth = StillDepth::TrueColor;
    bool TgaRle = false;
    StillDepth TiffDepth = StillDepth::TrueColor;
    TiffCompression TiffCompress = TiffCompression::None;
    int IconSize = 32;
    IconColors IconDepth = IconColors::Colors256;
    std::optional<RgbColor> IconTransparent; // "TranspColor " with the swatch's colour
    // Threads for the animation's per-frame work; 0 uses every core. The file is the same.
    int Threads = 0;
    // The animation's speed (kSlowestSpeed .. kFastestSpeed) and the order of the pictures, for
    // the animation and the numbering of stills. Neither is kept in "Setup.ini".
    double Speed = 1;
    FrameOrder Order = FrameOrder::Forward;
    // Drawn on every frame after the effect, before the colours are reduced; no text, none.
    CaptionStyle Caption;
    // "Best Quality"'s palette size; 0 keeps its own (256, or 255 with a tolerance).
    int Colors = 0;
    // An animation larger than this many bytes is not written (0: no limit).
    int64_t MaxBytes = 0;
};

// The still formats' writer and options. Not for AnimatedGif.
ImageFormat StillImageFormat(OutputFormat format);
WriteOptions StillWriteOptions(const OutputSettings& settings);

// A delay in seconds as the GIF stores it: Round(seconds x 100), kept to 0 .. 65535 (at most
// 655.35 s).
int CentisecondsOf(double seconds);
// The animation's delay and the pictures it keeps at the settings' speed.
SpeedPlan SpeedPlanOf(const OutputSettings& settings);
// The preview's tick at a speed: the delay the animation gets, in ms (30 instead of 0).
int PreviewIntervalMs(int delayCentiseconds, double speed);
