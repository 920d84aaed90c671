/*
 * Translates between list rows and engine values through tables held in row order, and reads the
 * delay edit's text as a time. Going from row to value, an index out of range falls back to a
 * default instead of reading past the table. Going back is a search by value. The tables must stay
 * in step with the item texts in the header, since a row number is the only link between them.
 */
#include "ui/output_window/output_choices.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/rounding.h"
#include "core/text_format.h"

namespace {

// In the format list's order.
constexpr OutputFormat kFormats[kOutputFormatCount] = {
    OutputFormat::AnimatedGif, OutputFormat::StillGif, OutputFormat::Jpeg,
    OutputFormat::Bmp,         OutputFormat::Tga,      OutputFormat::Tiff,
    OutputFormat::Pcx,         OutputFormat::Png,      OutputFormat::Ico,
};
// In the quality list's order.
constexpr GifPalette kPalettes[kGifQualityCount] = {
    GifPalette::Best,       GifPalette::Windows256,   GifPalette::Netscape216,
    GifPalette::Gray256,    GifPalette::Windows20,    GifPalette::Gray4,
    GifPalette::Monochrome, GifPalette::BestPerFrame,
};
constexpr int kSmallerFileTolerance[kSmallerFileCount] = {0, 4, 8, 16, 32};
// In the cycle list's order.
constexpr int kLoopCounts[kCycleCount] = {kPlayForever, 5, 2, 1};

} // namespace

OutputFormat FormatOfListIndex(int index) {
    return index >= 0 && index < kOutputFormatCount ? kFormats[index] : OutputFormat::AnimatedGif;
}

// A format missing from the table would give kOutputFormatCount, one past the last row.
int ListIndexOf(OutputFormat format) {
    const auto* found = std::find(std::begin(kFormats), std::end(kFormats), format);
    return static_cast<int>(found - std::begin(kFormats));
}

GifPalette PaletteOfListIndex(int index) {
    return index >= 0 && index < kGifQualityCount ? kPalettes[index] : GifPalette::Best;
}

int ListIndexOf(GifPalette palette) {
    const auto* found = std::find(std::begin(kPalettes), std::end(kPalettes), palette);
    return static_cast<int>(found - std::begin(kPalettes));
}

int LoopCountOfCycleIndex(int index) {
    return index >= 0 && index < kCycleCount ? kLoopCounts[index] : kPlayForever;
}

// Unlike the other searches, this one reports a miss: 5 plays give row 1, but 3 plays give -1.
// Feeding that -1 to LoopCountOfCycleIndex gives endless play, not 3.
int CycleIndexOf(int loopCount) {
    const auto* found = std::find(std::begin(kLoopCounts), std::end(kLoopCounts), loopCount);
    return found == std::end(kLoopCounts) ? -1 : static_cast<int>(found - std::begin(kLoopCounts));
}

int ToleranceOfSmallerFileIndex(int index) {
    return index >= 0 && index < kSmallerFileCount ? kSmallerFileTolerance[index] : 0;
}

int DelayCentisecondsOf(const std::string& text) {
    return CentisecondsOf(ReadDecimal(text).value_or(0.1));
}

// Without a precision, to_chars writes the shortest text that reads back as the same number, so
// "0.50" becomes "0.5".
std::string NormalizedDelayText(const std::string& text) {
    const double d = ReadDecimal(text).value_or(0.1);
    char written[64];
    auto [end, error] = std::to_chars(written, written + sizeof written, d);
    return error == std::errc() ? std::string(written, end) : "0.1";
}

int PreviewIntervalMs(const std::string& text, double speed) {
    // The whole-number delay selects a different overload, so this is not a recursive call.
    if (speed != 1) return PreviewIntervalMs(DelayCentisecondsOf(text), speed);
    // At normal speed the preview keeps the edit's milliseconds, finer than the file's delay.
    const double d = ReadDecimal(text).value_or(0.05);
    // "0.033" gives 33 ms, which hundredths could not express. A negative delay is clamped to 0
    // and one above an hour to 3600000. "0.0004" rounds to 0 and so ticks every 30 ms.
    const int64_t ms = std::clamp<int64_t>(RoundHalfEven(d * 1000), 0, 3600000);
    return ms == 0 ? 30 : static_cast<int>(ms);
}
