#pragma once

// The delay presets of the output window, in their order; "0.1 Sec." is chosen at first. The
// window's other lists are in output_choices.h.
inline constexpr const char* kDelayPresetItems[8] = {
    "No Time Delay", "0.05 Sec.", "0.1 Sec.", "0.5 Sec.", "0.8 Sec.", "1 Sec.", "2 Sec.", "5 Sec.",
};
inline constexpr int kDefaultDelayPreset = 2;
