#pragma once

#include <cstdint>
#include <string>

// A time in microseconds shown as a time of day: the value becomes a fraction of a day
// (hours wrap past 24), rounded to whole milliseconds.
std::string FormatTimeHmsz(int64_t microseconds); // "hh:mm:ss:zzz"
std::string FormatTimeHms(int64_t microseconds);  // "hh:mm:ss"

// The "#.##" number pattern: at most two decimals, no trailing zeros, no forced leading zero
// (1.333 gives "1.33", 2 gives "2", 0.5 gives ".5").
std::string FormatNumber2(double value);
