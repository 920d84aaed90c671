#pragma once

#include "cli/cli_options.h"
#include "engine/job/job_request.h"

// Runs the conversion the request describes and returns the exit code. Messages go to
// standard error, each error one line beginning "lumaflip: ".
int RunConversion(const CliRequest& request);

// The choices of the request that make a job of one input: its own range, the output size (one
// side given keeps the proportion), the effect, the TV Wall and the crop.
JobChoices ChoicesOf(const CliRequest& request);
