#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"

// The command line's options as one table: how each is spelled, what its value must be, what
// --help says of it and where the value goes in the request.
namespace cli_options {

// What an option's value must look like; each kind checks its own.
enum class Kind {
    Flag,   // no value
    Text,   // anything
    Time,   // seconds or hh:mm:ss.mmm, up to kLongestTimeSeconds
    Number, // from Low to High
    Whole,  // a whole number from Low to High
    Choice, // one of Choices, in any case; Value::Whole is its index
    Colour, // RRGGBB, with or without '#'; or one of Choices, names of kNamedColours
    Grid,   // ROWSxCOLS, each from Low to High
    Crop,   // WxH+X+Y
    Bytes,  // 8M, 500k or a number of bytes (Value::Bytes)
};

using Formats = std::vector<OutputFormat>;

// One option's value once its kind has checked it.
struct Value {
    std::string Text; // as given
    double Number = 0;
    int Whole = 0;
    int Rows = 0;
    int Cols = 0;
    RgbColor Colour{};
    CropRect Crop;
    int64_t Bytes = 0;
    Formats AppliesTo; // the row's formats; a value may narrow them (empty: every format)
};

// One option: how it is spelled, what its value must be, what --help says of it and where it
// goes. A row with only a Heading starts a group of the help.
struct Option {
    const char* Heading = nullptr;
    const char* Long = nullptr;
    const char* Short = nullptr;
    const char* ValueName = nullptr; // as the help writes the value
    Kind Takes = Kind::Flag;
    double Low = 0;
    double High = 0;
    std::vector<const char*> Choices = {};
    const char* Expected = nullptr; // for Time, Number, Colour and Grid: what a mistake is told
    const char* Default = nullptr;  // as the help writes it
    const char* Help = "";
    Formats AppliesTo = {}; // empty: every format
    void (*Store)(CliRequest&, Value&) = nullptr;
};

// Every option, in the order --help prints them.
const std::vector<Option>& Options();
// The option spelled so (long or short); nullptr for none.
const Option* FindOption(const std::string& name);

// Checks the value against the option's kind and fills v. On a mistake returns false with
// error set.
bool ReadValue(const Option& o, const std::string& arg, Value& v, std::string& error);

// Upper-case ASCII letters made lower.
std::string Lower(std::string s);

} // namespace cli_options
