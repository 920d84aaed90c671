#pragma once

#include <cstdint>

#include "engine/job/output_settings.h"

// Why the pictures of a run would be too large to make, with the numbers a front end needs to
// say so. Each front end writes its own sentence from these.
enum class SizeProblem {
    None,
    WallSide,          // the TV Wall passes what Format holds a side (SideLimit)
    WallBmpFile,       // the TV Wall's BMP file would pass the 4 GiB its header can count
    WallMemory,        // the TV Wall (Bytes at 24 bits) needs more than half of the memory
    BestQualityMemory, // "Best Quality" would keep Frames frames (Bytes) above StripLimit
};

struct SizeRefusal {
    SizeProblem Problem = SizeProblem::None;
    int64_t Width = 0; // the TV Wall's, or one frame's for BestQualityMemory
    int64_t Height = 0;
    OutputFormat Format = OutputFormat::AnimatedGif;
    int64_t SideLimit = 0;
    double Bytes = 0; // may pass what 64 bits count, for an absurd wall
    int64_t Frames = 0;
    int64_t StripLimit = 0;

    explicit operator bool() const { return Problem != SizeProblem::None; }
};
