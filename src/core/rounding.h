#pragma once

#include <cmath>
#include <cstdint>

// Every rounding of a real number to an integer is to nearest with halves to even; this relies
// on the default floating-point rounding mode, which nothing in the program changes.
inline int64_t RoundHalfEven(double value) {
    return static_cast<int64_t>(std::nearbyint(value));
}
inline int64_t RoundHalfEven(float value) {
    return static_cast<int64_t>(std::nearbyintf(value));
}

// Floor division for integers of either sign ("div" truncates; this one does not).
inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
