#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "gif/gif_kinds.h"

class TGIFImage;
class TGIFSubImage;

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

// OptimizeFrames with every step, one frame at a time, for an animation whose frames each have
// their own colour map and restore nothing when they end (disposal 0 or 1): the document ends
// as OptimizeFrames over all the frames leaves it, while only the last frame and a copy of the
// one before it are still open to change. Frames before Settled() are final.
class TIncrementalOptimizer {
public:
    explicit TIncrementalOptimizer(TGIFImage& image);
    ~TIncrementalOptimizer();

    // Works on the frame just appended to the document; a frame that shows nothing new is
    // deleted, its time on screen going to the frame before.
    void Add();
    // After the last frame: the frame still open becomes final too.
    void Finish();
    int Settled() const { return settled_; }

private:
    void Settle(int index, bool single);

    TGIFImage& image_;
    std::unique_ptr<TGIFImage> referenceDocument_; // owns the copy of the frame before
    TGIFSubImage* reference_ = nullptr;
    int settled_ = 0;
    struct Lengths;
    std::unique_ptr<Lengths> codedLength_;
};
