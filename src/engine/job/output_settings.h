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

// The format list, in its order; the index is what "OutputFormat" stores.
enum class OutputFormat { AnimatedGif, StillGif, Jpeg, Bmp, Tga, Tiff, Pcx, Png, Ico };
inline constexpr int kOutputFormatCount = 9;
inline constexpr const char* kOutputFormatItems[kOutputFormatCount] = {
    "Animated GIF (*.gif)", "Still GIF (*.gif)",
    "JPEG Bitmap (*.jpg)",  "Windows Bitmap (*.bmp)",
    "Targa Bitmap (*.tga)", "TIFF Bitmap (*.tif)",
    "PaintBrush (*.pcx)",   "Portable Network Graphics (*.png)",
    "Windows Icon (*.ico)",
};
// Lower case, without the dot.
const char* ExtensionOf(OutputFormat format);

// The animation's quality list, in its order. The last entry came later: a palette of its own
// for each frame.
inline constexpr const char* kGifQualityItems[8] = {
    "Best Quality (slowest)", "Windows 256 Colors",
    "Netscape 216 Colors",    "GrayScale ",
    "Windows 20 Colors",      "Windows 4 GrayScale ",
    "Monochrome B/W",         "Best, Palette per Frame",
};
TReductionKind ReductionKindOf(int gifQuality); // 0 .. 7
inline constexpr int kBestQuality = 0;
inline constexpr int kBestPerFrame = 7;

// The "Smaller file" list: the optimizer's tolerance, how far a block may be from what the
// screen shows and still be left as it is (gif/lossy_frames.h). The index is what "SmallerFile"
// stores.
inline constexpr int kSmallerFileCount = 5;
inline constexpr const char* kSmallerFileItems[kSmallerFileCount] = {"Off", "Low", "Medium", "High",
                                                                     "Maximum"};
inline constexpr int kSmallerFileTolerance[kSmallerFileCount] = {0, 4, 8, 16, 32};

// The cycle list: "Always cycling", "5 Times", "2 Times", "1 Times".
inline constexpr const char* kCycleItems[4] = {"Always cycling", "5 Times", "2 Times", "1 Times"};
uint16_t LoopCountOf(int cycleTimes);
// "1 Times" plays once: the file gets no looping extension at all.
bool WritesLoopExtension(int cycleTimes);

// The radio groups of BMP, TGA and TIFF (TGA and TIFF offer Mono, 256 colours and 24 bits).
enum class StillDepth { Mono, MonoDither, Colors16, Colors256, TrueColor };
enum class IconColors { Colors16, Colors256, Colors16M };

struct OutputSettings {
    OutputFormat Format = OutputFormat::AnimatedGif;
    bool ToFolder = false; // "To Folder " rather than "Original Image Folder"
    std::string Folder;    // the folder edit
    // Animated GIF.
    int GifQuality = kBestQuality;
    bool Dither = true;
    int CycleTimes = 0;
    std::string DelayText = "0.1";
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

// The delay edit read as seconds: a decimal number, or `fallback` when it does not parse.
double ParseDelaySeconds(const std::string& text, double fallback);
// A frame's delay in hundredths: Round(d x 100), kept to what the GIF field holds (0 .. 65535,
// so at most 655.35 s). An unreadable delay counts as 0.1 s.
uint16_t GifDelayHundredths(const std::string& delayText);
// The delay written back into the edit: its shortest decimal text ("0.1" for an unreadable one).
std::string NormalizedDelayText(const std::string& delayText);
// The preview's tick: Round(d x 1000) ms, 0.05 s for an unreadable delay, 30 ms instead of 0.
int PreviewIntervalMs(const std::string& delayText);
// The animation's delay and the pictures it keeps at the settings' speed.
SpeedPlan SpeedPlanOf(const OutputSettings& settings);
// The preview's tick at a speed: the delay the animation gets, in ms (30 instead of 0).
int PreviewIntervalMs(const std::string& delayText, double speed);
