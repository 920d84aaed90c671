#pragma once

#include <cstdint>
#include <vector>

// The order the taken pictures are played in, and the speed of the animation.

enum class FrameOrder { Forward, Reverse, Boomerang };

// The pictures 0 .. count - 1 in playing order. A boomerang runs forward and back without
// showing its two turning pictures twice: 0 1 2 3 2 1, and then the loop starts again at 0.
std::vector<int64_t> PlaybackOrder(int64_t count, FrameOrder order);
int64_t PlaybackLength(int64_t count, FrameOrder order);

// The speed list of the output window; the command line takes any factor in the range.
inline constexpr double kSlowestSpeed = 0.25;
inline constexpr double kFastestSpeed = 4;
inline constexpr int kSpeedCount = 9;
inline constexpr const char* kSpeedItems[kSpeedCount] = {
    "0.25 x", "0.5 x", "0.75 x", "1 x", "1.25 x", "1.5 x", "2 x", "3 x", "4 x"};
inline constexpr double kSpeedValues[kSpeedCount] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};
inline constexpr int kNormalSpeed = 3;

// A speed changes the delay, never which pictures are taken, until the delay would fall below
// 2 hundredths: browsers play such frames slowly, so every KeepEvery-th picture is kept instead
// and the delay covers the pictures left out. A delay of 0 (as fast as possible) stays 0.
struct SpeedPlan {
    uint16_t DelayHundredths = 0;
    int64_t KeepEvery = 1;
    friend bool operator==(const SpeedPlan&, const SpeedPlan&) = default;
};
SpeedPlan PlanSpeed(uint16_t delayHundredths, double speed);
// Of this many pictures, how many a KeepEvery of k keeps: the first and every k-th after it.
int64_t KeptPictures(int64_t pictures, int64_t keepEvery);
