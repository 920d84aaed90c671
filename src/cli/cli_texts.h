#pragma once

#include <string>

#include "engine/job/job_progress.h"
#include "engine/job/output_job.h"
#include "engine/job/size_limit.h"

// What the command line says about a run that ended early, as one terminal line without the
// "lumaflip: " prefix; empty for an outcome that is told another way (Finished, Stopped).
std::string OutcomeLine(const OutputResult& result);

// "n files could not be written: reason", or empty when none failed.
std::string FailureLine(const OutputResult& result);
// "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written",
// "3 pictures could not be decoded", both joined, or empty for sound input.
std::string DamageLine(const OutputResult& result);

// "8.0 MB limit: 12 images/s, 400 × 225, 128 colours, 7.6 MB", or when nothing fits "even the
// smallest setting gives about 9.1 MB, above the 8.0 MB limit: nothing was written".
std::string SizeLimitLine(const SizeLimitResult& result);

// "the crop WxH+X+Y does not fit inside the picture of W x H pixels"; empty for no refusal.
std::string CropRefusalLine(const CropRefusal& refusal);

// The stage's short name, as a child of a run with several inputs reports it to its parent.
const char* StageWord(JobStage stage);
