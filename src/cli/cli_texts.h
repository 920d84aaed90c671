#pragma once

#include <string>

#include "engine/job/output_job.h"

// What the command line says about a run that ended early, as one terminal line without the
// "lumaflip: " prefix; empty for an outcome that is told another way (Finished, Stopped).
std::string OutcomeLine(const OutputResult& result);
