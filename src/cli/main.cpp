/*
 * Parses the arguments, then either prints the help or version text or runs the conversion, and
 * returns the exit code.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "core/standard_streams.h"

int main(int argc, char** argv) {
    // Comes before any file is opened: with descriptor 2 closed, a newly opened file could get
    // that number and receive the error messages.
    OpenMissingStandardStreams();
    std::vector<std::string> args(argv + 1, argv + argc);
    CliRequest request;
    std::string error;
    if (!ParseArguments(args, request, error)) {
        std::fprintf(stderr, "lumaflip: %s\n", error.c_str());
        return kExitUsage;
    }
    if (request.Help || request.Version) {
        if (request.Help)
            std::fputs(HelpText().c_str(), stdout);
        else
            std::printf("lumaflip %s\n", LUMAFLIP_VERSION);
        // A full disk or a closed pipe must not pass for a printed text.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "lumaflip: cannot write to standard output: %s\n",
                         std::strerror(errno));
            return kExitFailed;
        }
        return kExitOk;
    }
    return RunConversion(request);
}
