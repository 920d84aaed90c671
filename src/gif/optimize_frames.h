#pragma once

#include <cstdint>
#include <initializer_list>

#include "gif/gif_kinds.h"

class TGIFImage;

enum TOptimizeStep : uint8_t {
    osCrop = 0,
    osMergeUnchanged = 1,
    osCleanup = 2,
    osColorMaps = 3,
    osReduceColors = 4,
};

// A set of optimizer steps, one bit per step (osCrop is bit 0).
class TOptimizeSteps {
public:
    constexpr TOptimizeSteps() = default;
    constexpr TOptimizeSteps(std::initializer_list<TOptimizeStep> steps) {
        for (TOptimizeStep step : steps) bits_ = static_cast<uint8_t>(bits_ | (1u << step));
    }
    static constexpr TOptimizeSteps FromValue(uint8_t value) {
        TOptimizeSteps steps;
        steps.bits_ = value & 0x1F;
        return steps;
    }

    constexpr bool Contains(TOptimizeStep step) const { return (bits_ >> step) & 1u; }
    constexpr uint8_t Value() const { return bits_; }

private:
    uint8_t bits_ = 0;
};

// Shrinks the document in place before it is saved: sorts and trims colour maps, turns pixels
// that repeat the frame before into transparent ones, crops frames to what changed (folding an
// emptied frame's delay into the frame before) and drops extensions that have no effect. The
// steps always run in one fixed order. Progress goes to the document's OnProgress.
// osReduceColors reduces nothing; with rkCustomPalette and without osCleanup it fails with
// "Invalid reduction method" after the other steps are done.
void OptimizeFrames(TGIFImage& image, TOptimizeSteps steps, TReductionKind reduction,
                    TDitherKind dither, int32_t bits);
