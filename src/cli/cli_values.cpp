/*
 * Turns the text of option values into typed values. ReadValue chooses a parser by the kind of the
 * option, checks the result against the limits or choices in the option's table entry and stores
 * it in the matching field, or builds the error line. Number parsing goes through Whole and
 * ReadDecimal, which times share, and a text with anything left over is refused by Whole.
 * FormatOfFileName works separately, on an output's name.
 */
#include <charconv>
#include <cmath>
#include <map>

#include "cli/cli_option_table.h"
#include "core/text_format.h"
#include "engine/job/size_limit.h"

namespace cli_options {

// Changes ASCII letters alone, so the result does not depend on the locale and the bytes of UTF-8
// characters pass through untouched.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

// The number must fill the whole text: "12x", " 12" and "+12" give nothing, as does a value too
// large for long long. A minus is accepted, so callers check the range themselves.
std::optional<long long> Whole(const std::string& text) {
    long long value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

// As microseconds this is 1e15, far below the 9.2e18 a signed 64-bit number can hold.
constexpr double kLongestTimeSeconds = 1e9;
// The keys are in lower case. A name listed in the choices of a colour option must also be here,
// or the lookup with at() in ReadValue throws.
const std::map<std::string, RgbColor> kNamedColours = {
    {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},
    {"green", {0, 255, 0}},     {"blue", {0, 0, 255}},      {"yellow", {255, 255, 0}},
    {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
};

// "a, b or c"; a longer list reads "one of a, b, ..., z".
std::string ChoiceList(const std::vector<const char*>& choices) {
    std::string s = choices.size() > 5 ? "one of " : "";
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) s += i + 1 == choices.size() && choices.size() <= 5 ? " or " : ", ";
        s += choices[i];
    }
    return s;
}

// The limits are stored as double; the casts print "1" instead of "1.000000".
std::string RangeText(double low, double high) {
    return "a whole number from " + std::to_string(static_cast<long long>(low)) + " to " +
           std::to_string(static_cast<long long>(high));
}

} // namespace

// Expects the raw text in v.Text and the option as the user wrote it in arg. On failure error is
// set and the typed fields keep their former values.
bool ReadValue(const Option& o, const std::string& arg, Value& v, std::string& error) {
    auto bad = [&](const std::string& expected) {
        error = "option " + arg + ": \"" + v.Text + "\" is not " + expected;
        return false;
    };
    switch (o.Takes) {
    case Kind::Flag:
    case Kind::Text: return true;
    case Kind::Time: {
        std::optional<double> t = ParseTimeArgument(v.Text);
        if (!t) return bad(o.Expected);
        // Microseconds of a longer time would not fit the job's 64-bit times.
        if (*t > kLongestTimeSeconds) {
            error = "option " + arg + ": \"" + v.Text + "\" is out of range (at most " +
                    std::to_string(static_cast<long long>(kLongestTimeSeconds)) + " seconds)";
            return false;
        }
        v.Number = *t;
        return true;
    }
    case Kind::Number: {
        std::optional<double> n = ReadDecimal(v.Text);
        if (!n || *n < o.Low || *n > o.High) return bad(o.Expected);
        v.Number = *n;
        return true;
    }
    case Kind::Whole: {
        std::optional<long long> n = Whole(v.Text);
        // Compared before the cast to int: 4294967297 is refused here, whereas cast first it would
        // become 1. The table's limits therefore have to lie within int.
        if (!n || *n < o.Low || *n > o.High) return bad(RangeText(o.Low, o.High));
        v.Whole = static_cast<int>(*n);
        return true;
    }
    case Kind::Choice: {
        const std::string lower = Lower(v.Text);
        for (size_t i = 0; i < o.Choices.size(); ++i)
            if (lower == o.Choices[i]) {
                // The position in the list is the result, so the order of an option's choices
                // carries meaning for whoever reads the value.
                v.Whole = static_cast<int>(i);
                return true;
            }
        return bad(ChoiceList(o.Choices));
    }
    case Kind::Colour: {
        // Names count only for options that list them, and are tried before the hexadecimal form.
        if (!o.Choices.empty()) {
            const std::string lower = Lower(v.Text);
            for (const char* name : o.Choices)
                if (lower == name) {
                    v.Colour = kNamedColours.at(name);
                    return true;
                }
        }
        const std::string hex = !v.Text.empty() && v.Text[0] == '#' ? v.Text.substr(1) : v.Text;
        unsigned rgb = 0;
        auto [stop, e] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
        // Exactly six digits, with or without "#": "#ff8000" gives 255, 128, 0, while "fff" is
        // refused for its length.
        if (hex.size() != 6 || e != std::errc() || stop != hex.data() + hex.size())
            return bad(o.Expected);
        v.Colour = RgbColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb)};
        return true;
    }
    case Kind::Bytes: {
        std::optional<int64_t> bytes = ParseByteSize(v.Text);
        if (!bytes) return bad(o.Expected);
        v.Bytes = *bytes;
        return true;
    }
    case Kind::Grid: {
        // "4x6" means 4 rows and 6 columns, and a capital X works too. Without an x the columns
        // stay empty, and in "4x6x2" the rest "6x2" is no whole number; both are refused.
        const size_t x = Lower(v.Text).find('x');
        std::optional<long long> rows = Whole(v.Text.substr(0, x));
        std::optional<long long> cols =
            x == std::string::npos ? std::nullopt : Whole(v.Text.substr(x + 1));
        if (!rows || !cols || *rows < o.Low || *rows > o.High || *cols < o.Low || *cols > o.High)
            return bad(o.Expected);
        v.Rows = static_cast<int>(*rows);
        v.Cols = static_cast<int>(*cols);
        return true;
    }
    case Kind::Crop: {
        std::optional<CropRect> crop = ParseCrop(v.Text);
        // Whether the crop fits the picture is not known yet; RunConversion checks that once the
        // video is open.
        if (!crop) return bad(o.Expected);
        v.Crop = *crop;
        return true;
    }
    }
    return true;
}
} // namespace cli_options

using cli_options::Lower;
using cli_options::Whole;

std::optional<double> ParseTimeArgument(const std::string& text) {
    // "-0:0:5" would read as 0, then 5: a minus anywhere is refused, not dropped.
    if (text.find_first_of("-+") != std::string::npos) return std::nullopt;
    double seconds = 0;
    size_t start = 0;
    int parts = 0;
    // Each colon moves the sum up by a factor of 60. "1:02.5" first makes seconds 1, then 1 * 60 +
    // 2.5 = 62.5. The last part alone may have a fraction.
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string part =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (colon == std::string::npos) {
            std::optional<double> s = ReadDecimal(part);
            // The limit of 60 holds only after a colon: "90" is accepted and "1:90" is not.
            if (!s || *s < 0 || (parts > 0 && *s >= 60)) return std::nullopt;
            return seconds * 60 + *s;
        }
        std::optional<long long> whole = Whole(part);
        // The first part may exceed 59, so "90:00" is valid. A third colon raises parts to 3 and
        // is refused, and so is an empty part.
        if (!whole || *whole < 0 || (parts > 0 && *whole >= 60) || ++parts > 2) return std::nullopt;
        seconds = seconds * 60 + static_cast<double>(*whole);
        start = colon + 1;
    }
}

std::optional<OutputFormat> FormatOfFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "out.d/clip" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    static const std::map<std::string, OutputFormat> byExtension = {
        {"gif", OutputFormat::AnimatedGif}, {"jpg", OutputFormat::Jpeg},
        {"jpeg", OutputFormat::Jpeg},       {"bmp", OutputFormat::Bmp},
        {"tga", OutputFormat::Tga},         {"tif", OutputFormat::Tiff},
        {"tiff", OutputFormat::Tiff},       {"pcx", OutputFormat::Pcx},
        {"png", OutputFormat::Png},         {"ico", OutputFormat::Ico},
    };
    auto found = byExtension.find(Lower(path.substr(dot + 1)));
    if (found == byExtension.end()) return std::nullopt;
    return found->second;
}
