#pragma once

#include <string>

#include "cli/cli_options.h"

// Several inputs with the same settings: each is converted by a child process of its own, as
// many at once as there are cores while the animations' strips fit one memory limit together.
// A failing input is told and the others go on; the exit code is the worst of them.
int RunSeveralInputs(const CliRequest& request);

// The output of one input: "{name}" in the output becomes the input's name without its
// extension; an output ending in "/" is a folder that gets NAME.EXT.
std::string OutputForInput(const std::string& output, const std::string& input,
                           OutputFormat format);
