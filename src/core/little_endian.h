#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The low N bytes of value, least significant first: the byte order of every binary header the
// program writes (GIF, BMP, TGA, PCX, ICO, EXIF).
template <size_t N> constexpr std::array<uint8_t, N> LittleEndian(uint32_t value) {
    static_assert(N >= 1 && N <= 4);
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}
