/*
 * Both directions build the full 128-bit product first and divide only once, so a conversion is
 * rounded a single time.
 */
#include "engine/video/time_base.h"

#include <limits>

namespace {

// a / b rounded to nearest, halves to even; b > 0.
int64_t DivideRoundHalfEven(__int128 a, __int128 b) {
    __int128 q = a / b;
    __int128 r = a % b;
    // Division truncates toward zero, so a negative remainder is moved to 0 .. b-1 and q becomes
    // the floor: -7 / 2 gives q -3, r -1, then -4 and 1, a tie that stays at even -4.
    if (r < 0) {
        r += b;
        q -= 1;
    }
    __int128 twice = 2 * r;
    if (twice > b || (twice == b && (q & 1) != 0)) q += 1;
    if (q > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (q < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

} // namespace

int64_t TicksToMicroseconds(int64_t ticks, int num, int den) {
    if (num <= 0 || den <= 0) return 0;
    return DivideRoundHalfEven(static_cast<__int128>(ticks) * num * 1000000, den);
}

int64_t MicrosecondsToTicks(int64_t microseconds, int num, int den) {
    if (num <= 0 || den <= 0) return 0;
    return DivideRoundHalfEven(static_cast<__int128>(microseconds) * den,
                               static_cast<__int128>(num) * 1000000);
}
