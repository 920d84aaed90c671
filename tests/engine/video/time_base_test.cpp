/*
 * Checks the conversion between stream ticks and microseconds in both directions, with exact
 * halves rounded to the even neighbour.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/video/time_base.h"

namespace {

TEST(TimeBase, RescalesRoundingHalvesToEven) {
    struct Case {
        int64_t ticks;
        int num, den;
        int64_t microseconds;
    };
    // Microseconds are ticks * num * 1000000 / den; the last case reaches about 1.1e18, still
    // within int64_t.
    const Case cases[] = {
        {1, 1, 90000, 11},        // 11.11
        {1001, 1, 30000, 33367},  // 33366.67
        {3, 1, 2000000, 2},       // 1.5
        {5, 1, 2000000, 2},       // 2.5
        {-3, 1, 2000000, -2},     // -1.5
        {-5, 1, 2000000, -2},     // -2.5
        {7, 1001, 24000, 291958}, // 291958.33
        {INT64_C(1) << 40, 1, 1, INT64_C(1099511627776000000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TicksToMicroseconds(c.ticks, c.num, c.den), c.microseconds) << c.ticks;
}

TEST(TimeBase, MicrosecondsToTicksIsTheInverse) {
    EXPECT_EQ(MicrosecondsToTicks(1000000, 1, 90000), 90000);
    // 33367 * 30000 / (1001 * 1000000) is 1.00001, so the rounded time of one tick leads back to
    // it.
    EXPECT_EQ(MicrosecondsToTicks(33367, 1001, 30000), 1);
    EXPECT_EQ(MicrosecondsToTicks(5, 1, 100000), 0);  // 0.5
    EXPECT_EQ(MicrosecondsToTicks(15, 1, 100000), 2); // 1.5
    EXPECT_EQ(MicrosecondsToTicks(-15, 1, 100000), -2);
}

} // namespace
