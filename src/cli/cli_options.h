#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/effects/effect.h"
#include "engine/job/output_settings.h"
#include "engine/video/crop.h"
#include "imaging/resample.h"

// One conversion as the command line asks for it.
struct CliRequest {
    std::string Input;
    std::string Output;
    std::optional<OutputFormat> Format; // from --format, else from the output's extension
    std::optional<double> StartSeconds;
    std::optional<double> EndSeconds;
    double ImagesPerSecond = 1.0;
    int Width = 0; // 0: the source's; one of the two alone keeps the proportion
    int Height = 0;
    ResampleFilter Filter = ResampleFilter::Lanczos3;
    ::Effect Effect = ::Effect::None;
    bool TVWall = false;
    int Rows = 5;
    int Cols = 5;
    int Spacing = 8;
    OutputSettings Settings; // format options; Format is filled in once known
    enum class Overwrite { Ask, Always, Never } OverwriteMode = Overwrite::Ask;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;
    CropRect Crop; // --crop, empty for the whole picture
    // Every input, in order; Input is the first. Several share the settings, and Output is then
    // a folder ending in "/" or a name holding "{name}".
    std::vector<std::string> Inputs;
    // --max-size: an animated GIF is fitted under this many bytes (0: no limit).
    int64_t MaxBytes = 0;
    // A child of a run with several inputs sends its progress here as "stage\tposition\tmaximum"
    // lines (-1: none).
    int ProgressFd = -1;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the run wrote nothing for another reason
inline constexpr int kExitUsage = 2;       // bad arguments
inline constexpr int kExitInput = 3;       // the input cannot be read as a video
inline constexpr int kExitOutput = 4;      // an output cannot be written, or exists
inline constexpr int kExitInterrupt = 130; // Ctrl-C: 128 + SIGINT

// Parses the arguments (without the program name). On a mistake returns false with one line
// saying what is wrong.
bool ParseArguments(const std::vector<std::string>& args, CliRequest& request, std::string& error);

// "12.5", "90", "1:02.5" or "00:01:02.500" as seconds; nothing for anything else.
std::optional<double> ParseTimeArgument(const std::string& text);

// The format a file name's extension stands for (".gif" is the animation).
std::optional<OutputFormat> FormatOfFileName(const std::string& path);

std::string HelpText();
