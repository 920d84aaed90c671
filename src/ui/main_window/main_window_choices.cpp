/*
 * Translates list positions, button tags and effect names to engine values and back through fixed
 * tables. Position carries the meaning, so reordering a table means reordering the matching list
 * or enum too.
 */
#include "ui/main_window/main_window_choices.h"

namespace {

// In the filter list's order.
constexpr ResampleFilter kFilters[kFilterCount] = {ResampleFilter::BSpline,
                                                   ResampleFilter::Lanczos3, ResampleFilter::None};

// Indexed by Effect, which follows the chooser's buttons.
constexpr const char* kEffectNames[kEffectCount] = {
    "None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
    "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue",
};

} // namespace

ResampleFilter FilterOfListIndex(int index) {
    return index >= 0 && index < kFilterCount ? kFilters[index] : kFilters[0];
}

int ListIndexOf(ResampleFilter filter) {
    for (int i = 0; i < kFilterCount; ++i)
        if (kFilters[i] == filter) return i;
    // A filter missing from the table selects index 1, Lanczos3, whereas FilterOfListIndex turns a
    // bad index into entry 0, BSpline.
    return kDefaultFilterIndex;
}

const char* EffectName(Effect effect) {
    const int index = static_cast<int>(effect);
    return index >= 0 && index < kEffectCount ? kEffectNames[index] : kEffectNames[0];
}

std::optional<Effect> EffectOfTag(int tag) {
    // Checked before the cast, so tag 12 gives nullopt instead of an Effect without a name.
    if (tag < 0 || tag >= kEffectCount) return std::nullopt;
    return static_cast<Effect>(tag);
}

Effect EffectOfName(const std::string& name) {
    for (int i = 0; i < kEffectCount; ++i)
        if (name == kEffectNames[i]) return static_cast<Effect>(i);
    return Effect::None;
}

ImageFormat CaptureFormatOfIndex(int index) {
    // Index -1 or 15 falls back to entry 2, TIFF.
    return kCaptureTypes[index >= 0 && index < kCaptureTypeCount ? index : kCaptureDefaultIndex]
        .Format;
}
