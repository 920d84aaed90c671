// The input's first part is read as a "Setup.ini"; the rest gives new settings to write into it.
// Reading never fails, the format index stays in range, what is written reads back as written,
// and writing the same settings again changes no byte.
#include "engine/job/settings_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/job/output_settings.h"
#include "fuzz_input.h"

namespace {

// A value as the window writes it: one line, no blanks at its ends (the reader trims them).
std::string Value(FuzzInput& in) {
    std::string text = in.Text(24);
    std::string value;
    for (char c : text)
        if (c != '\r' && c != '\n') value += c;
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string file = in.Text(2000);
    const std::string path = "/tmp/lumaflip-fuzz-settings-" + std::to_string(getpid()) + ".ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    const StoredSettings read = ReadSettingsFile(path);
    if (read.OutputFormat < 0 || read.OutputFormat >= kOutputFormatCount)
        FuzzFailure("format index out of range");

    StoredSettings wanted;
    wanted.OutputDir = Value(in);
    wanted.OutputOption = Value(in);
    wanted.OutputFormat = in.Int(0, kOutputFormatCount - 1);
    WriteSettingsFile(path, wanted);
    const StoredSettings back = ReadSettingsFile(path);
    if (back.OutputDir != wanted.OutputDir || back.OutputOption != wanted.OutputOption ||
        back.OutputFormat != wanted.OutputFormat)
        FuzzFailure("the settings written do not read back");
    const std::string once = Bytes(path);
    WriteSettingsFile(path, wanted);
    if (Bytes(path) != once) FuzzFailure("writing the same settings again changed the file");
    unlink(path.c_str());
    return 0;
}
