#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "engine/job/size_limit.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<double> Number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> Whole(const std::string& text) {
    long long value = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

constexpr double kLongestTimeSeconds = 1e9;
// Every positive double is at least this: a lower bound that reads "above 0".
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();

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
constexpr OutputFormat Gif = OutputFormat::AnimatedGif;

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

const OutputFormat kFormatChoices[] = {
    OutputFormat::AnimatedGif, OutputFormat::StillGif, OutputFormat::Jpeg,
    OutputFormat::Bmp,         OutputFormat::Tga,      OutputFormat::Tiff,
    OutputFormat::Pcx,         OutputFormat::Png,      OutputFormat::Ico,
};
const char* const kEffectNames[] = {"None",     "Black/White", "GrayScale", "Emboss",
                                    "Invert",   "Blur",        "Sharpen",   "Noise",
                                    "Brighten", "Red",         "Green",     "Blue"};
const StillDepth kDepthChoices[] = {StillDepth::Mono, StillDepth::MonoDither, StillDepth::Colors16,
                                    StillDepth::Colors256, StillDepth::TrueColor};
const TiffCompression kTiffChoices[] = {TiffCompression::None, TiffCompression::Lzw,
                                        TiffCompression::Jpeg, TiffCompression::Zip};
const int kIconSizes[] = {16, 32, 64};
const std::map<std::string, RgbColor> kNamedColours = {
    {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},
    {"green", {0, 255, 0}},     {"blue", {0, 0, 255}},      {"yellow", {255, 255, 0}},
    {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
};
const IconColors kIconDepths[] = {IconColors::Colors16, IconColors::Colors256,
                                  IconColors::Colors16M};

// In the order --help prints them.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {.Heading = "Range and sampling:"},
        {.Long = "--start",
         .ValueName = "T",
         .Takes = Kind::Time,
         .Expected = "a time (seconds, or hh:mm:ss.mmm)",
         .Default = "0",
         .Help = "start of the range (seconds, or hh:mm:ss.mmm)",
         .Store = [](CliRequest& r, Value& v) { r.StartSeconds = v.Number; }},
        {.Long = "--end",
         .ValueName = "T",
         .Takes = Kind::Time,
         .Expected = "a time (seconds, or hh:mm:ss.mmm)",
         .Default = "the end of the video",
         .Help = "end of the range",
         .Store = [](CliRequest& r, Value& v) { r.EndSeconds = v.Number; }},
        {.Long = "--fps",
         .ValueName = "N",
         .Takes = Kind::Number,
         .Low = kAboveZero,
         .High = 1000,
         .Expected = "a number above 0 and up to 1000",
         .Default = "1",
         .Help = "images per second taken from the range",
         .Store = [](CliRequest& r, Value& v) { r.ImagesPerSecond = v.Number; }},

        {.Heading = "Size and look:"},
        {.Long = "--width",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 0,
         .High = 10000,
         .Help = "output width, 0 = the source's; giving only the width or only the height keeps "
                 "the proportion",
         .Store = [](CliRequest& r, Value& v) { r.Width = v.Whole; }},
        {.Long = "--height",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 0,
         .High = 10000,
         .Help = "output height, 0 = the source's",
         .Store = [](CliRequest& r, Value& v) { r.Height = v.Whole; }},
        {.Long = "--crop",
         .ValueName = "WxH+X+Y",
         .Takes = Kind::Crop,
         .Expected = "WxH+X+Y in pixels, e.g. 320x240+16+8",
         .Help = "keep only W x H pixels from X, Y of the upright picture, cut before the resize; "
                 "the width, height and proportion then count from the crop",
         .Store = [](CliRequest& r, Value& v) { r.Crop = v.Crop; }},
        {.Long = "--filter",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"smooth", "sharpen", "sawtooth"},
         .Default = "sharpen",
         .Help = "smooth, sharpen or sawtooth",
         .Store = [](CliRequest& r, Value& v) { r.Filter = v.Whole; }},
        {.Long = "--effect",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"none", "black/white", "grayscale", "emboss", "invert", "blur", "sharpen",
                     "noise", "brighten", "red", "green", "blue"},
         .Default = "none",
         .Help = "none, black/white, grayscale, emboss, invert, blur, sharpen, noise, brighten, "
                 "red, green, blue",
         .Store = [](CliRequest& r, Value& v) { r.Effect = kEffectNames[v.Whole]; }},

        {.Heading = "Caption:"},
        {.Long = "--text",
         .ValueName = "TEXT",
         .Takes = Kind::Text,
         .Help = "a caption drawn on every frame, after the effect; any script, with an outline; "
                 "a text too long for the width wraps and is never cut",
         .Store = [](CliRequest& r, Value& v) { r.Settings.Caption.Text = v.Text; }},
        {.Long = "--text-size",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 0,
         .High = kCaptionMaxSizePx,
         .Default = "0, a twelfth of the output's height",
         .Help = "its size in pixels of the output, smaller when the text would not fit",
         .Store = [](CliRequest& r, Value& v) { r.Settings.Caption.SizePx = v.Whole; }},
        {.Long = "--text-position",
         .ValueName = "WHERE",
         .Takes = Kind::Choice,
         .Choices = {"bottom", "top"},
         .Default = "bottom",
         .Help = "bottom or top; more lines grow away from that edge",
         .Store =
             [](CliRequest& r, Value& v) {
                 r.Settings.Caption.Position =
                     v.Whole == 1 ? CaptionPosition::Top : CaptionPosition::Bottom;
             }},
        {.Long = "--text-colour",
         .ValueName = "COLOUR",
         .Takes = Kind::Colour,
         .Choices = {"white", "black", "red", "green", "blue", "yellow", "cyan", "magenta"},
         .Expected = "a colour written RRGGBB or one of white, black, red, green, blue, yellow, "
                     "cyan, magenta",
         .Default = "white",
         .Help = "RRGGBB or white, black, red, green, blue, yellow, cyan, magenta; the outline is "
                 "black under light text, white under dark",
         .Store = [](CliRequest& r, Value& v) { r.Settings.Caption.Colour = v.Colour; }},

        {.Heading = "Format:"},
        {.Long = "--output",
         .Short = "-o",
         .ValueName = "OUTPUT",
         .Takes = Kind::Text,
         .Help = "the file to write; still pictures are numbered before its extension",
         .Store = [](CliRequest& r, Value& v) { r.Output = v.Text; }},
        {.Long = "--format",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"gif", "still-gif", "jpg", "bmp", "tga", "tif", "pcx", "png", "ico"},
         .Default = "the output's extension",
         .Help = "gif, still-gif, jpg, bmp, tga, tif, pcx, png or ico",
         .Store = [](CliRequest& r, Value& v) { r.Format = kFormatChoices[v.Whole]; }},

        {.Heading = "Animated GIF:"},
        {.Long = "--gif-quality",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"best", "windows256", "netscape216", "gray", "windows20", "gray4", "mono",
                     "best-per-frame"},
         .Default = "best",
         .Help = "best, windows256, netscape216, gray, windows20, gray4, mono, best-per-frame (a "
                 "palette of its own for each frame)",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.Settings.GifQuality = v.Whole; }},
        {.Long = "--dither",
         .Default = "on",
         .Help = "dither the colours (\"best\" always dithers)",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value&) { r.Settings.Dither = true; }},
        {.Long = "--no-dither",
         .Help = "do not dither the colours",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value&) { r.Settings.Dither = false; }},
        {.Long = "--lossy",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 0,
         .High = 255,
         .Default = "0, exact",
         .Help = "0 to 255; leave an 8 x 8 square as the screen shows it when its mean changed by "
                 "at most N/2 and no pixel by more than 2N: a smaller file, with every quality",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.Settings.Lossy = v.Whole; }},
        {.Long = "--max-size",
         .ValueName = "SIZE",
         .Takes = Kind::Bytes,
         .Expected = "a size such as 8M, 500k or 2000000 (at least 1 KB)",
         .Help = "the largest the GIF may be, e.g. 8M or 500k (K and M count in 1024s): fewer "
                 "colours, then fewer images a second (down to half), then a smaller size (down "
                 "to half the width) until it fits; nothing is written (exit 1) when even the "
                 "smallest setting is too large",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.MaxBytes = v.Bytes; }},
        {.Long = "--loop",
         .ValueName = "N",
         .Takes = Kind::Choice,
         .Choices = {"always", "5", "2", "1"},
         .Default = "always",
         .Help = "always, 5, 2 or 1 plays",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.Settings.CycleTimes = v.Whole; }},
        {.Long = "--delay",
         .ValueName = "SECONDS",
         .Takes = Kind::Number,
         .Low = 0,
         .High = 655.35,
         .Expected = "a number of seconds from 0 to 655.35",
         .Default = "0.1",
         .Help = "time each frame shows, 0 to 655.35",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.Settings.DelayText = v.Text; }},

        {.Heading = "Order and speed:"},
        {.Long = "--speed",
         .ValueName = "F",
         .Takes = Kind::Number,
         .Low = kSlowestSpeed,
         .High = kFastestSpeed,
         .Expected = "a number from 0.25 to 4",
         .Default = "1",
         .Help = "play the animation F times as fast: the delay is divided by F, the pictures "
                 "stay; where a delay would fall below 0.02 s (browsers slow such frames down) "
                 "fewer pictures are kept instead",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r, Value& v) { r.Settings.Speed = v.Number; }},
        {.Long = "--reverse",
         .Help = "the frames from the last to the first, in the animation and in the numbering "
                 "of stills",
         .Store = [](CliRequest& r, Value&) { r.Settings.Order = FrameOrder::Reverse; }},
        {.Long = "--boomerang",
         .Help = "the frames forward, then back without repeating the turning frames",
         .Store = [](CliRequest& r, Value&) { r.Settings.Order = FrameOrder::Boomerang; }},

        {.Heading = "Still pictures:"},
        {.Long = "--jpeg-quality",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 1,
         .High = 100,
         .Default = "80",
         .Help = "1 to 100",
         .AppliesTo = {OutputFormat::Jpeg},
         .Store = [](CliRequest& r, Value& v) { r.Settings.JpegQuality = v.Whole; }},
        {.Long = "--depth",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"mono", "mono-dither", "16", "256", "24"},
         .Default = "24",
         .Help = "bmp: mono, mono-dither, 16, 256, 24; tga, tif: mono, 256, 24",
         .AppliesTo = {OutputFormat::Bmp, OutputFormat::Tga, OutputFormat::Tiff},
         .Store =
             [](CliRequest& r, Value& v) {
                 const StillDepth depth = kDepthChoices[v.Whole];
                 if (depth == StillDepth::MonoDither || depth == StillDepth::Colors16)
                     v.AppliesTo = {OutputFormat::Bmp};
                 r.Settings.BmpDepth = r.Settings.TgaDepth = r.Settings.TiffDepth = depth;
             }},
        {.Long = "--tiff-compression",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"none", "lzw", "jpeg", "zip"},
         .Default = "none",
         .Help = "none, lzw, jpeg or zip",
         .AppliesTo = {OutputFormat::Tiff},
         .Store = [](CliRequest& r, Value& v) { r.Settings.TiffCompress = kTiffChoices[v.Whole]; }},
        {.Long = "--tga-rle",
         .Help = "run-length compressed TGA",
         .AppliesTo = {OutputFormat::Tga},
         .Store = [](CliRequest& r, Value&) { r.Settings.TgaRle = true; }},
        {.Long = "--icon-size",
         .ValueName = "N",
         .Takes = Kind::Choice,
         .Choices = {"16", "32", "64"},
         .Default = "32",
         .Help = "16, 32 or 64",
         .AppliesTo = {OutputFormat::Ico},
         .Store = [](CliRequest& r, Value& v) { r.Settings.IconSize = kIconSizes[v.Whole]; }},
        {.Long = "--icon-depth",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"16", "256", "16m"},
         .Default = "256",
         .Help = "16, 256 or 16m",
         .AppliesTo = {OutputFormat::Ico},
         .Store = [](CliRequest& r, Value& v) { r.Settings.IconDepth = kIconDepths[v.Whole]; }},
        {.Long = "--icon-transparent",
         .ValueName = "RRGGBB",
         .Takes = Kind::Colour,
         .Expected = "a colour written RRGGBB",
         .Help = "pixels of exactly this colour become transparent in the icon",
         .AppliesTo = {OutputFormat::Ico},
         .Store = [](CliRequest& r, Value& v) { r.Settings.IconTransparent = v.Colour; }},

        {.Heading = "TV Wall:"},
        {.Long = "--tv-wall",
         .ValueName = "ROWSxCOLS",
         .Takes = Kind::Grid,
         .Low = 1,
         .High = 10000,
         .Expected = "ROWSxCOLS with each from 1 to 10000 (5x5)",
         .Help = "one picture with the frames in a grid, e.g. 5x5",
         .Store =
             [](CliRequest& r, Value& v) {
                 r.TVWall = true;
                 r.Rows = v.Rows;
                 r.Cols = v.Cols;
             }},
        {.Long = "--spacing",
         .ValueName = "N",
         .Takes = Kind::Whole,
         .Low = 0,
         .High = 10000,
         .Default = "8",
         .Help = "pixels between the cells and at the edges (with --tv-wall)",
         .Store = [](CliRequest& r, Value& v) { r.Spacing = v.Whole; }},

        {.Heading = "Other:"},
        {.Short = "-y",
         .Help = "overwrite existing files without asking",
         .Store = [](CliRequest& r, Value&) { r.OverwriteMode = CliRequest::Overwrite::Always; }},
        {.Short = "-n",
         .Help = "never overwrite: existing files are skipped (without either, lumaflip asks on "
                 "a terminal and refuses otherwise)",
         .Store = [](CliRequest& r, Value&) { r.OverwriteMode = CliRequest::Overwrite::Never; }},
        {.Long = "--quiet",
         .Short = "-q",
         .Help = "no progress, only errors",
         .Store = [](CliRequest& r, Value&) { r.Quiet = true; }},
        {.Long = "--version",
         .Help = "print the version",
         .Store = [](CliRequest& r, Value&) { r.Version = true; }},
        {.Long = "--help",
         .Short = "-h",
         .Help = "print this help",
         .Store = [](CliRequest& r, Value&) { r.Help = true; }},
    };
    return options;
}

const Option* FindOption(const std::string& name) {
    for (const Option& o : Options())
        if ((o.Long && name == o.Long) || (o.Short && name == o.Short)) return &o;
    return nullptr;
}

// "a, b or c"; a longer list reads "one of a, b, ..., z".
std::string ChoiceList(const std::vector<const char*>& choices) {
    std::string s = choices.size() > 5 ? "one of " : "";
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) s += i + 1 == choices.size() && choices.size() <= 5 ? " or " : ", ";
        s += choices[i];
    }
    return s;
}

std::string RangeText(double low, double high) {
    return "a whole number from " + std::to_string(static_cast<long long>(low)) + " to " +
           std::to_string(static_cast<long long>(high));
}

// Checks the value against the option's kind and fills v. On a mistake returns false with
// error set.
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
        std::optional<double> n = Number(v.Text);
        if (!n || *n < o.Low || *n > o.High) return bad(o.Expected);
        v.Number = *n;
        return true;
    }
    case Kind::Whole: {
        std::optional<long long> n = Whole(v.Text);
        if (!n || *n < o.Low || *n > o.High) return bad(RangeText(o.Low, o.High));
        v.Whole = static_cast<int>(*n);
        return true;
    }
    case Kind::Choice: {
        const std::string lower = Lower(v.Text);
        for (size_t i = 0; i < o.Choices.size(); ++i)
            if (lower == o.Choices[i]) {
                v.Whole = static_cast<int>(i);
                return true;
            }
        return bad(ChoiceList(o.Choices));
    }
    case Kind::Colour: {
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
        if (!crop) return bad(o.Expected);
        v.Crop = *crop;
        return true;
    }
    }
    return true;
}

// The checks that need every option: run once the arguments are read.
bool CheckWhole(CliRequest& r, const std::vector<std::string>& positional,
                const std::vector<std::pair<std::string, Formats>>& formatOptions,
                const std::vector<const Option*>& given, std::string& error) {
    auto gave = [&](const char* name) {
        return std::any_of(given.begin(), given.end(), [&](const Option* o) {
            return (o->Long && std::string(o->Long) == name) ||
                   (o->Short && std::string(o->Short) == name);
        });
    };
    if (gave("-y") && gave("-n")) {
        error = "-y and -n contradict each other";
        return false;
    }
    if (gave("--reverse") && gave("--boomerang")) {
        error = "--reverse and --boomerang contradict each other";
        return false;
    }
    if (positional.empty()) {
        error = "no input video given (see lumaflip --help)";
        return false;
    }
    r.Input = positional[0];
    r.Inputs = positional;
    if (r.Output.empty()) {
        error = "no output given: add -o OUTPUT";
        return false;
    }
    const bool several = positional.size() > 1;
    const bool toFolder = r.Output.back() == '/';
    if (several && !toFolder && r.Output.find("{name}") == std::string::npos) {
        error = "with several inputs, -o is a folder ending in \"/\" or a name holding {name}, "
                "such as out/ or 'out/{name}.gif'";
        return false;
    }
    if (toFolder && !several) {
        error = "-o names a folder; give a file name such as " + r.Output + "frame.png";
        return false;
    }
    // A folder takes the animation unless --format says otherwise.
    if (!r.Format && toFolder) r.Format = OutputFormat::AnimatedGif;
    if (!r.Format) r.Format = FormatOfFileName(r.Output);
    if (!r.Format) {
        error = "cannot tell the format from \"" + r.Output + "\": add --format";
        return false;
    }
    r.Settings.Format = *r.Format;
    if (r.MaxBytes > 0 && r.TVWall) {
        error = "option --max-size does not apply to a TV Wall";
        return false;
    }
    if (gave("--spacing") && !r.TVWall) {
        error = "option --spacing needs --tv-wall";
        return false;
    }
    for (const char* style : {"--text-size", "--text-position", "--text-colour"})
        if (gave(style) && r.Settings.Caption.Text.empty()) {
            error = std::string("option ") + style + " needs --text";
            return false;
        }
    if (r.StartSeconds && r.EndSeconds && *r.StartSeconds >= *r.EndSeconds) {
        error = "--start must be before --end";
        return false;
    }
    for (const auto& [option, formats] : formatOptions) {
        if (std::find(formats.begin(), formats.end(), *r.Format) != formats.end()) continue;
        error = "option " + option + " does not apply to " +
                (*r.Format == OutputFormat::StillGif ? std::string("still-gif")
                                                     : std::string(ExtensionOf(*r.Format))) +
                " output";
        return false;
    }
    return true;
}

} // namespace

std::optional<double> ParseTimeArgument(const std::string& text) {
    // "-0:0:5" would read as 0, then 5: a minus anywhere is refused, not dropped.
    if (text.find_first_of("-+") != std::string::npos) return std::nullopt;
    double seconds = 0;
    size_t start = 0;
    int parts = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string part =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (colon == std::string::npos) {
            std::optional<double> s = Number(part);
            if (!s || *s < 0 || (parts > 0 && *s >= 60)) return std::nullopt;
            return seconds * 60 + *s;
        }
        std::optional<long long> whole = Whole(part);
        if (!whole || *whole < 0 || (parts > 0 && *whole >= 60) || ++parts > 2) return std::nullopt;
        seconds = seconds * 60 + static_cast<double>(*whole);
        start = colon + 1;
    }
}

std::optional<OutputFormat> FormatOfFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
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

bool ParseArguments(const std::vector<std::string>& args, CliRequest& r, std::string& error) {
    // Options that only some formats read, checked once the format is known.
    std::vector<std::pair<std::string, Formats>> formatOptions;
    std::vector<const Option*> given;
    std::vector<std::string> positional;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1,
                              args.end());
            break;
        }
        if (arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
            continue;
        }
        Value v;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            v.Text = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Option* o = FindOption(arg);
        if (!o) {
            error = "unknown option " + arg + " (see lumaflip --help)";
            return false;
        }
        if (o->Takes == Kind::Flag && inlineValue) {
            error = "option " + arg + " takes no value";
            return false;
        }
        if (o->Takes != Kind::Flag && !inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            v.Text = args[++i];
        }
        if (!ReadValue(*o, arg, v, error)) return false;
        v.AppliesTo = o->AppliesTo;
        o->Store(r, v);
        given.push_back(o);
        if (!v.AppliesTo.empty()) formatOptions.emplace_back(arg, v.AppliesTo);
    }
    if (r.Help || r.Version) return true;
    return CheckWhole(r, positional, formatOptions, given, error);
}

std::string HelpText() {
    constexpr size_t kNameColumn = 28; // where the option's text starts
    constexpr size_t kWidth = 100;
    std::string help = R"(Usage: lumaflip INPUT -o OUTPUT [options]
       lumaflip INPUT INPUT ... -o FOLDER/ | -o 'FOLDER/{name}.gif' [options]

Turns a stretch of a video into an animated GIF, numbered still pictures or one TV Wall picture.
The format comes from OUTPUT's extension (.gif is an animation) unless --format says otherwise.
Still pictures are numbered: -o out/frame.png writes out/frame00.png, out/frame01.png ...
Several inputs are converted with the same settings, several at once: into a folder ending in
"/" as NAME.EXT (an animated GIF unless --format says otherwise), or to a name where {name}
stands for each input's name without its extension. A failing input is told and the others go
on; the exit code is the worst of them. Without -y or -n existing targets are not overwritten.
)";
    for (const Option& o : Options()) {
        if (o.Heading) {
            help += std::string("\n") + o.Heading + "\n";
            continue;
        }
        std::string line = "  ";
        if (o.Short) line += std::string(o.Short) + (o.Long ? ", " : "");
        if (o.Long) line += o.Long;
        if (o.ValueName) line += std::string(" ") + o.ValueName;
        line.resize(std::max(kNameColumn, line.size() + 1), ' ');
        std::string text = o.Help;
        // "default" stays on the line of the value it names.
        if (o.Default) text += std::string("; default\x1f") + o.Default;
        // Words go on while they fit; the rest continues under the text's column.
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(at, end - at);
            std::replace(word.begin(), word.end(), '\x1f', ' ');
            if (line.size() > kNameColumn && line.size() + word.size() >= kWidth) {
                help += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
                line = std::string(kNameColumn, ' ');
            }
            line += word + " ";
            at = end + 1;
        }
        help += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    help += R"(
Exit codes: 0 done, 1 nothing written (or not enough memory), 2 bad arguments, 3 input cannot
be read, 4 output cannot be written (or exists), 128 + signal when stopped by SIGINT (Ctrl-C,
130), SIGTERM, SIGHUP or SIGQUIT (existing files are kept).

Examples:
  lumaflip clip.mp4 -o clip.gif
  lumaflip clip.mp4 -o clip.gif --start 12 --end 18.5 --fps 10 --width 480
  lumaflip clip.mp4 -o stills/shot.jpg --fps 2 --jpeg-quality 90
  lumaflip clip.mp4 -o wall.png --tv-wall 4x6 --spacing 4 --width 320
  lumaflip clip.mp4 -o hello.gif --width 480 --text "Hello!" --text-colour yellow
  lumaflip "holiday 2024.mkv" -o small.gif --gif-quality windows256 --no-dither --loop 1 -y
  lumaflip clip.mp4 -o clip.gif --fps 15 --width 640 --max-size 8M
  lumaflip a.mp4 b.mkv c.mov -o out/ --fps 10 -y
)";
    return help;
}
