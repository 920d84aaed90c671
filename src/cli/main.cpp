#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliRequest request;
    std::string error;
    if (!ParseArguments(args, request, error)) {
        std::fprintf(stderr, "lumaflip: %s\n", error.c_str());
        return kExitUsage;
    }
    if (request.Help) {
        std::fputs(HelpText().c_str(), stdout);
        return kExitOk;
    }
    if (request.Version) {
        std::printf("lumaflip %s\n", LUMAFLIP_VERSION);
        return kExitOk;
    }
    return RunConversion(request);
}
