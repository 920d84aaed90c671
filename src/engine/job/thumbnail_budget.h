#pragma once

#include <cstdint>

#include "engine/job/sampler.h"

// Extraction keeps one strip thumbnail (100 x 75, 24 bits) per sampled picture for as long as the
// output window may show it. A long range at many images per second would keep more than memory
// holds, so such a run is refused before anything is decoded.
inline constexpr int64_t kThumbnailLimit = 40000;

// The most entries extraction can keep for the plan: one every SampleStep of the pictures it may
// decode (lead-in, range and tail).
int64_t MostThumbnails(const SamplingPlan& plan);

// Why a plan cannot be extracted, with what a front end needs to say so.
enum class ThumbnailProblem {
    None,
    TooMany, // about Thumbnails would be kept, above Limit (LimitMiB of memory)
};

struct ThumbnailRefusal {
    ThumbnailProblem Problem = ThumbnailProblem::None;
    int64_t Thumbnails = 0;
    int64_t Limit = 0;
    int64_t LimitMiB = 0;

    explicit operator bool() const { return Problem != ThumbnailProblem::None; }
};

// Whether the plan keeps no more thumbnails than the strip can hold.
ThumbnailRefusal CheckThumbnails(const SamplingPlan& plan);
