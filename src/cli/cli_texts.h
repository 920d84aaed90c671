#pragma once

#include <string>

#include "engine/job/job_progress.h"
#include "engine/job/output_job.h"

// What the command line says about a run that ended early, as one terminal line without the
// "lumaflip: " prefix; empty for an outcome that is told another way (Finished, Stopped).
std::string OutcomeLine(const OutputResult& result);

// "n files could not be written: reason", or empty when none failed.
std::string FailureLine(const OutputResult& result);
// "the video ends at 4.97 s, before the range's end (10 s); 5 of 10 pictures written",
// "3 pictures could not be decoded", both joined, or empty for sound input.
std::string DamageLine(const OutputResult& result);

// The stage's short name, as a child of a run with several inputs reports it to its parent.
const char* StageWord(JobStage stage);
