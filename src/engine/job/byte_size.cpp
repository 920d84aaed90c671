/*
 * Reads a typed size into bytes and writes bytes as a short text. The two are not inverses:
 * SizeText puts a space before the unit, which ParseByteSize refuses.
 */
#include "engine/job/byte_size.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int64_t kMegabyte = 1024 * 1024;

} // namespace

std::optional<int64_t> ParseByteSize(const std::string& text) {
    char* end = nullptr;
    // Keeps out signs, leading spaces and words such as "inf", which strtod would accept.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return std::nullopt;
    const double value = std::strtod(text.c_str(), &end);
    std::string unit(end);
    if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b')) unit.pop_back();
    double factor = 1;
    if (unit == "k" || unit == "K")
        factor = 1024;
    else if (unit == "m" || unit == "M")
        factor = kMegabyte;
    else if (unit == "g" || unit == "G")
        factor = 1024.0 * kMegabyte;
    else if (!unit.empty())
        return std::nullopt;
    const double bytes = value * factor;
    // The upper bound also keeps the cast below within int64_t.
    if (!std::isfinite(bytes) || bytes < 1024 || bytes > 1e15) return std::nullopt;
    return static_cast<int64_t>(std::floor(bytes));
}

std::string SizeText(int64_t bytes) {
    char text[32];
    // The unit is picked before rounding, so 1048575 bytes read as "1024 KB".
    if (bytes < kMegabyte)
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / kMegabyte);
    return text;
}
