/*
 * Turns times and numbers into display text and reads plain decimals back. Both time formats share
 * DecodeTime.
 */
#include "core/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/rounding.h"

namespace {

constexpr double MillisecondsPerDay = 86400000.0;

struct TimeOfDay {
    int hours, minutes, seconds, milliseconds;
};

TimeOfDay DecodeTime(int64_t microseconds) {
    double days = static_cast<double>(microseconds) / 1000.0 / MillisecondsPerDay;
    // The sign is dropped and whole days fall away: 90061001000 microseconds is a day plus 3661001
    // ms, shown as 01:01:01:001.
    double fraction = std::fabs(days - std::trunc(days));
    int64_t ms = RoundHalfEven(fraction * MillisecondsPerDay);
    TimeOfDay t;
    t.milliseconds = static_cast<int>(ms % 1000);
    t.seconds = static_cast<int>(ms / 1000 % 60);
    t.minutes = static_cast<int>(ms / 60000 % 60);
    // Rounding can give a full 86400000 ms, hour 24, which wraps to 0.
    t.hours = static_cast<int>(ms / 3600000 % 24);
    return t;
}

} // namespace

std::string FormatTimeHmsz(int64_t microseconds) {
    TimeOfDay t = DecodeTime(microseconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%03d", t.hours, t.minutes, t.seconds,
                  t.milliseconds);
    return text;
}

std::string FormatTimeHms(int64_t microseconds) {
    TimeOfDay t = DecodeTime(microseconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return text;
}

std::string FormatNumber2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) return "0";
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

std::optional<double> ReadDecimal(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at an exponent or trailing text, which the end test refuses. It also
    // accepts inf and nan, hence isfinite.
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
