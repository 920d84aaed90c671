#pragma once

#include "cli/cli_options.h"

// Runs the conversion the request describes and returns the exit code. Messages go to
// standard error, each error one line beginning "lumaflip: ".
int RunConversion(const CliRequest& request);
