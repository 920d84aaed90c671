/*
 * Pins down the number rules behind displayed text: rounding, division, time stamps, short
 * decimals and strict number reading. The tests are tables of input and expected result, and the
 * rows sit where a simpler rule would give another answer.
 */
#include <gtest/gtest.h>

#include "core/rounding.h"
#include "core/text_format.h"

TEST(Rounding, HalvesGoToEven) {
    // The halves are exact in float as well as double, so both overloads see true ties.
    const std::pair<double, int64_t> cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},   {-0.5, 0},
                                                {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
        EXPECT_EQ(RoundHalfEven(static_cast<float>(value)), expected) << value;
    }
}

TEST(Rounding, FloorDivRoundsDown) {
    EXPECT_EQ(FloorDiv(7, 2), 3);
    // Plain integer division cuts towards zero and would give -3.
    EXPECT_EQ(FloorDiv(-7, 2), -4);
    EXPECT_EQ(FloorDiv(-8, 2), -4);
    EXPECT_EQ(FloorDiv(7, -2), -4);
}

TEST(TextFormat, TimesAsFractionOfADay) {
    struct Case {
        int64_t us;
        const char* hmsz;
        const char* hms;
    };
    // Both texts start from rounded milliseconds: 1234567 becomes 1235 ms, shown as 1 s and 235,
    // while the short form drops the 235 without rounding again.
    const Case cases[] = {
        {0, "00:00:00:000", "00:00:00"},
        {1'234'567, "00:00:01:235", "00:00:01"},
        {(3600LL * 1 + 60 * 2 + 3) * 1'000'000 + 4000, "01:02:03:004", "01:02:03"},
        {25LL * 3600 * 1'000'000, "01:00:00:000", "01:00:00"}, // hours wrap past 24
        {999'600, "00:00:01:000", "00:00:01"},                 // rounds to whole ms first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeHmsz(c.us), c.hmsz) << c.us;
        EXPECT_EQ(FormatTimeHms(c.us), c.hms) << c.us;
    }
}

TEST(TextFormat, NumberWithAtMostTwoDecimals) {
    // After rounding to two decimals, trailing zeros and a bare point go, so 1.999 becomes 2. A
    // zero before the point goes too, but zero itself stays 0.
    const std::pair<double, const char*> cases[] = {
        {4.0 / 3.0, "1.33"},  {1.5, "1.5"}, {2.0, "2"},   {0.5, ".5"},
        {16.0 / 9.0, "1.78"}, {0.0, "0"},   {0.001, "0"}, {1.999, "2"},
    };
    for (auto [value, expected] : cases) EXPECT_EQ(FormatNumber2(value), expected) << value;
}

TEST(TextFormat, DecimalNumbersReadWholeOrNotAtAll) {
    // The whole text must be a number with an optional minus. Exponents, a plus sign, spaces,
    // units, a comma and special values give no value instead of a partial one.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0.1", 0.1},
        {"2", 2.0},
        {".5", 0.5},
        {"-3.25", -3.25},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1.5s", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0,5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ReadDecimal(text), expected) << text;
}
