#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "8M", "500k", "1.5MB", "2000000": K and M count in 1024s, with or without a "B"; a bare
// number is bytes. Nothing for anything else or for a size below 1 KB.
std::optional<int64_t> ParseByteSize(const std::string& text);
// "8.0 MB" in units of 1024 × 1024 bytes, or "500 KB" below one of them.
std::string SizeText(int64_t bytes);
