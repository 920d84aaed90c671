/*
 * Works out the playing order of the taken pictures and how a speed factor becomes a frame delay
 * plus a thinning step. PlaybackLength has to agree with the sequence PlaybackOrder builds, and
 * KeptPictures counts what the step from PlanSpeed leaves.
 */
#include "engine/job/frame_order.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

int64_t PlaybackLength(int64_t count, FrameOrder order) {
    if (count <= 0) return 0;
    // One or two pictures have nothing between the turning points, so they play as forward; 5 give
    // 8.
    if (order == FrameOrder::Boomerang && count > 2) return 2 * count - 2;
    return count;
}

std::vector<int64_t> PlaybackOrder(int64_t count, FrameOrder order) {
    std::vector<int64_t> sequence;
    sequence.reserve(static_cast<size_t>(PlaybackLength(count, order)));
    if (order == FrameOrder::Reverse) {
        for (int64_t i = count - 1; i >= 0; --i) sequence.push_back(i);
        return sequence;
    }
    for (int64_t i = 0; i < count; ++i) sequence.push_back(i);
    if (order == FrameOrder::Boomerang)
        for (int64_t i = count - 2; i >= 1; --i) sequence.push_back(i);
    return sequence;
}

SpeedPlan PlanSpeed(uint16_t delayHundredths, double speed) {
    // The negated test also catches NaN, which clamp could not order.
    if (!(speed > 0) || !std::isfinite(speed)) speed = 1;
    speed = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
    if (delayHundredths == 0 || speed == 1) return {delayHundredths, 1};
    // A delay already below 2 is the user's choice; the speed only must not shorten it further.
    const int floor = std::min<int>(delayHundredths, 2);
    // Delay 4 at speed 3 rounds to 1 with keep 1, then to 3 with keep 2, giving {3, 2}.
    for (int64_t keep = 1;; ++keep) {
        const int64_t delay = RoundHalfEven(delayHundredths * static_cast<double>(keep) / speed);
        if (delay >= floor) return {static_cast<uint16_t>(std::min<int64_t>(delay, 65535)), keep};
    }
}

int64_t KeptPictures(int64_t pictures, int64_t keepEvery) {
    if (pictures <= 0) return 0;
    keepEvery = std::max<int64_t>(keepEvery, 1);
    // Rounds up, as the first picture always stays: 10 with a step of 3 keep 0, 3, 6 and 9.
    return (pictures + keepEvery - 1) / keepEvery;
}
