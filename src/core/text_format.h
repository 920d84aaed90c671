#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A time in microseconds shown as a time of day: the value becomes a fraction of a day
// (hours wrap past 24), rounded to whole milliseconds.
std::string FormatTimeHmsz(int64_t microseconds); // "hh:mm:ss:zzz"
std::string FormatTimeHms(int64_t microseconds);  // "hh:mm:ss"

// The "#.##" number pattern: at most two decimals, no trailing zeros, no forced leading zero
// (1.333 gives "1.33", 2 gives "2", 0.5 gives ".5").
std::string FormatNumber2(double value);

// A plain decimal number ("0.1", "2", ".5", "-3.25"): no exponent, no sign "+", no blanks,
// finite; nothing when the whole text does not read.
std::optional<double> ReadDecimal(const std::string& text);
