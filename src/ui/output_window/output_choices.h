#pragma once

#include <optional>
#include <string>

#include "engine/job/output_settings.h"
#include "engine/job/settings_file.h"

// The output window's lists and edits and the engine values they stand for. The list indexes
// are also what "Setup.ini" stores, so an entry never moves.

// The format list; its index is what "OutputFormat" stores.
static_assert(kStoredFormatCount == kOutputFormatCount);
inline constexpr const char* kOutputFormatItems[kOutputFormatCount] = {
    "Animated GIF (*.gif)", "Still GIF (*.gif)",
    "JPEG Bitmap (*.jpg)",  "Windows Bitmap (*.bmp)",
    "Targa Bitmap (*.tga)", "TIFF Bitmap (*.tif)",
    "PaintBrush (*.pcx)",   "Portable Network Graphics (*.png)",
    "Windows Icon (*.ico)",
};
// An index outside the list is the animation.
OutputFormat FormatOfListIndex(int index);
int ListIndexOf(OutputFormat format);

// The animation's quality list. The last entry came later: a palette of its own for each frame.
inline constexpr int kGifQualityCount = 8;
inline constexpr const char* kGifQualityItems[kGifQualityCount] = {
    "Best Quality (slowest)", "Windows 256 Colors",
    "Netscape 216 Colors",    "GrayScale ",
    "Windows 20 Colors",      "Windows 4 GrayScale ",
    "Monochrome B/W",         "Best, Palette per Frame",
};
// An index outside the list is "Best Quality".
GifPalette PaletteOfListIndex(int index);
int ListIndexOf(GifPalette palette);

// The cycle list: how often the animation plays.
inline constexpr int kCycleCount = 4;
inline constexpr const char* kCycleItems[kCycleCount] = {"Always cycling", "5 Times", "2 Times",
                                                         "1 Times"};
// An index outside the list cycles for ever.
int LoopCountOfCycleIndex(int index);
// The entry of a loop count; one the list does not offer is -1.
int CycleIndexOf(int loopCount);

// The "Smaller file" list: the optimizer's tolerance, how far a block may be from what the
// screen shows and still be left as it is (gif/lossy_frames.h). Its index is what
// "SmallerFile" stores.
inline constexpr const char* kSmallerFileItems[kSmallerFileCount] = {"Off", "Low", "Medium", "High",
                                                                     "Maximum"};
// An index outside the list is "Off".
int ToleranceOfSmallerFileIndex(int index);

// The delay the animation gets, in hundredths; an unreadable text counts as 0.1 s.
int DelayCentisecondsOf(const std::string& text);
// The text written back into the edit after a run: its shortest decimal ("0.1" for an
// unreadable one).
std::string NormalizedDelayText(const std::string& text);
// The preview's tick: at normal speed Round(d x 1000) ms, 0.05 s for an unreadable text; at
// another speed the animation's delay. 30 ms instead of 0.
int PreviewIntervalMs(const std::string& text, double speed);
