#pragma once

#include <cstdint>
#include <string>

#include "engine/job/sampler.h"

// Extraction keeps one strip thumbnail (100 x 75, 24 bits) per sampled picture for as long as the
// output window may show it. A long range at many images per second would keep more than memory
// holds, so such a run is refused before anything is decoded.
inline constexpr int64_t kThumbnailLimit = 40000;

// The most entries extraction can keep for the plan: one every SampleStep of the pictures it may
// decode (lead-in, range and tail).
int64_t MostThumbnails(const SamplingPlan& plan);

// Why the plan keeps too many thumbnails, naming the limit; empty when it fits.
std::string ThumbnailRefusal(const SamplingPlan& plan);
