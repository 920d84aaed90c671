#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/effects/effect_operations.h"
#include "engine/job/byte_size.h"
#include "engine/job/output_job.h"
#include "engine/job/output_names.h"
#include "engine/job/output_settings.h"
#include "engine/video/job_settings.h"
#include "engine/video/video_source.h"

// An animated GIF fitted under a byte limit. The search runs on a sample of the range, decoded
// once, and tries, in order: the colours, the dither and the tolerance; then fewer images per
// second, down to half; then a smaller output, down to half the width. At each step it takes
// the setting whose file, decoded again, is closest (by PSNR) to the pictures the asked settings
// would show. The whole range is then converted once; a file that still comes out above the
// limit is never renamed over the target, and the next smaller setting is tried.

struct SizeLimitChoice {
    double ImagesPerSecond = 0;
    int Width = 0;
    int Height = 0;
    GifPalette Palette = GifPalette::Best;
    int Colors = 0; // 0: the quality's own
    bool Dither = true;
    int Lossy = 0;
    uint16_t DelayHundredths = 10;
};

struct SizeLimitResult {
    OutputResult Output; // the last conversion, or what ended the search
    bool Fits = false;   // a file under the limit was written
    int64_t LimitBytes = 0;
    SizeLimitChoice Chosen;
    int64_t Bytes = 0;     // of the file written
    double SamplePsnr = 0; // of the chosen setting, on the sample
    int64_t Smallest = 0;  // nothing fits: the smallest size the search could reach
    int Conversions = 0;   // full-range conversions run (1 unless the estimate was short)
};

// settings must ask for an animated GIF. Progress reports the stage "Fitting" while the sample
// is measured, then the conversion's own stages. frames is the window's strip, or null: a strip
// with frames left out keeps its rate, since its selection is one of the asked rate's pictures.
SizeLimitResult GenerateWithinSize(TVideoSource& source, const JobSettings& job,
                                   const OutputSettings& settings, const OutputNaming& naming,
                                   int64_t limitBytes, const TFrameList* frames, EffectNoise& noise,
                                   const OutputCallbacks& callbacks = {});
