#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <map>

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

template <class T>
bool Choice(const std::map<std::string, T>& choices, const std::string& value, T& out) {
    auto found = choices.find(Lower(value));
    if (found == choices.end()) return false;
    out = found->second;
    return true;
}

std::string Names(const std::vector<const char*>& names) {
    std::string s;
    for (const char* n : names) {
        if (!s.empty()) s += '|';
        s += n;
    }
    return s;
}

const std::map<std::string, OutputFormat> kFormats = {
    {"gif", OutputFormat::AnimatedGif}, {"still-gif", OutputFormat::StillGif},
    {"jpg", OutputFormat::Jpeg},        {"bmp", OutputFormat::Bmp},
    {"tga", OutputFormat::Tga},         {"tif", OutputFormat::Tiff},
    {"pcx", OutputFormat::Pcx},         {"png", OutputFormat::Png},
    {"ico", OutputFormat::Ico},
};

const std::map<std::string, std::string> kEffects = {
    {"none", "None"},           {"black/white", "Black/White"},
    {"grayscale", "GrayScale"}, {"emboss", "Emboss"},
    {"invert", "Invert"},       {"blur", "Blur"},
    {"sharpen", "Sharpen"},     {"noise", "Noise"},
    {"brighten", "Brighten"},   {"red", "Red"},
    {"green", "Green"},         {"blue", "Blue"},
};

constexpr double kLongestTimeSeconds = 1e9;

// RRGGBB (with or without "#") or one of a few names.
std::optional<RgbColor> Colour(const std::string& text) {
    static const std::map<std::string, RgbColor> named = {
        {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},
        {"green", {0, 255, 0}},     {"blue", {0, 0, 255}},      {"yellow", {255, 255, 0}},
        {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
    };
    RgbColor colour;
    if (Choice(named, text, colour)) return colour;
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned rgb = 0;
    auto [stop, e] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
    if (hex.size() != 6 || e != std::errc() || stop != hex.data() + hex.size()) return std::nullopt;
    return RgbColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                    static_cast<uint8_t>(rgb)};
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
    OutputFormat format;
    if (!Choice(byExtension, path.substr(dot + 1), format)) return std::nullopt;
    return format;
}

bool ParseArguments(const std::vector<std::string>& args, CliRequest& r, std::string& error) {
    // Options that only some formats read, checked once the format is known.
    std::vector<std::pair<std::string, std::vector<OutputFormat>>> formatOptions;
    std::optional<StillDepth> depth;
    bool sawSpacing = false, sawYes = false, sawNo = false;
    std::string textStyleOption; // the last --text-… option, which needs --text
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
        std::string value;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto take = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto bad = [&](const std::string& expected) {
            error = "option " + arg + ": \"" + value + "\" is not " + expected;
            return false;
        };
        auto wholeIn = [&](long long low, long long high, int& out) {
            std::optional<long long> v = Whole(value);
            if (!v || *v < low || *v > high)
                return bad("a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high));
            out = static_cast<int>(*v);
            return true;
        };
        auto forFormats = [&](std::vector<OutputFormat> formats) {
            formatOptions.emplace_back(arg, std::move(formats));
        };
        auto flag = [&]() {
            if (!inlineValue) return true;
            error = "option " + arg + " takes no value";
            return false;
        };

        if (arg == "-h" || arg == "--help") {
            r.Help = true;
        } else if (arg == "--version") {
            r.Version = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!take()) return false;
            r.Output = value;
        } else if (arg == "--start" || arg == "--end") {
            if (!take()) return false;
            std::optional<double> t = ParseTimeArgument(value);
            if (!t) return bad("a time (seconds, or hh:mm:ss.mmm)");
            // Microseconds of a longer time would not fit the job's 64-bit times.
            if (*t > kLongestTimeSeconds) {
                error = "option " + arg + ": \"" + value + "\" is out of range (at most " +
                        std::to_string(static_cast<long long>(kLongestTimeSeconds)) + " seconds)";
                return false;
            }
            (arg == "--start" ? r.StartSeconds : r.EndSeconds) = *t;
        } else if (arg == "--fps") {
            if (!take()) return false;
            std::optional<double> v = Number(value);
            if (!v || *v <= 0 || *v > 1000) return bad("a number above 0 and up to 1000");
            r.ImagesPerSecond = *v;
        } else if (arg == "--width" || arg == "--height") {
            if (!take() || !wholeIn(0, 10000, arg == "--width" ? r.Width : r.Height)) return false;
        } else if (arg == "--filter") {
            if (!take()) return false;
            if (!Choice<int>({{"smooth", 0}, {"sharpen", 1}, {"sawtooth", 2}}, value, r.Filter))
                return bad("smooth, sharpen or sawtooth");
        } else if (arg == "--effect") {
            if (!take()) return false;
            if (!Choice(kEffects, value, r.Effect))
                return bad("one of none, black/white, grayscale, emboss, invert, blur, sharpen, "
                           "noise, brighten, red, green, blue");
        } else if (arg == "--format") {
            if (!take()) return false;
            OutputFormat f;
            if (!Choice(kFormats, value, f))
                return bad("one of gif, still-gif, jpg, bmp, tga, tif, pcx, png, ico");
            r.Format = f;
        } else if (arg == "--gif-quality") {
            if (!take()) return false;
            if (!Choice<int>({{"best", 0},
                              {"windows256", 1},
                              {"netscape216", 2},
                              {"gray", 3},
                              {"windows20", 4},
                              {"gray4", 5},
                              {"mono", 6},
                              {"best-per-frame", 7}},
                             value, r.Settings.GifQuality))
                return bad(Names({"best", "windows256", "netscape216", "gray", "windows20", "gray4",
                                  "mono", "best-per-frame"}));
            forFormats({OutputFormat::AnimatedGif});
        } else if (arg == "--dither" || arg == "--no-dither") {
            if (!flag()) return false;
            r.Settings.Dither = arg == "--dither";
            forFormats({OutputFormat::AnimatedGif});
        } else if (arg == "--lossy") {
            if (!take() || !wholeIn(0, 255, r.Settings.Lossy)) return false;
            forFormats({OutputFormat::AnimatedGif});
        } else if (arg == "--loop") {
            if (!take()) return false;
            if (!Choice<int>({{"always", 0}, {"5", 1}, {"2", 2}, {"1", 3}}, value,
                             r.Settings.CycleTimes))
                return bad("always, 5, 2 or 1");
            forFormats({OutputFormat::AnimatedGif});
        } else if (arg == "--delay") {
            if (!take()) return false;
            std::optional<double> v = Number(value);
            if (!v || *v < 0 || *v > 655.35) return bad("a number of seconds from 0 to 655.35");
            r.Settings.DelayText = value;
            forFormats({OutputFormat::AnimatedGif});
        } else if (arg == "--jpeg-quality") {
            if (!take() || !wholeIn(1, 100, r.Settings.JpegQuality)) return false;
            forFormats({OutputFormat::Jpeg});
        } else if (arg == "--depth") {
            if (!take()) return false;
            StillDepth d;
            if (!Choice<StillDepth>({{"mono", StillDepth::Mono},
                                     {"mono-dither", StillDepth::MonoDither},
                                     {"16", StillDepth::Colors16},
                                     {"256", StillDepth::Colors256},
                                     {"24", StillDepth::TrueColor}},
                                    value, d))
                return bad("mono, mono-dither, 16, 256 or 24");
            depth = d;
            if (d == StillDepth::MonoDither || d == StillDepth::Colors16)
                forFormats({OutputFormat::Bmp});
            else
                forFormats({OutputFormat::Bmp, OutputFormat::Tga, OutputFormat::Tiff});
        } else if (arg == "--tiff-compression") {
            if (!take()) return false;
            if (!Choice<TiffCompression>({{"none", TiffCompression::None},
                                          {"lzw", TiffCompression::Lzw},
                                          {"jpeg", TiffCompression::Jpeg},
                                          {"zip", TiffCompression::Zip}},
                                         value, r.Settings.TiffCompress))
                return bad("none, lzw, jpeg or zip");
            forFormats({OutputFormat::Tiff});
        } else if (arg == "--tga-rle") {
            if (!flag()) return false;
            r.Settings.TgaRle = true;
            forFormats({OutputFormat::Tga});
        } else if (arg == "--icon-size") {
            if (!take()) return false;
            if (!Choice<int>({{"16", 16}, {"32", 32}, {"64", 64}}, value, r.Settings.IconSize))
                return bad("16, 32 or 64");
            forFormats({OutputFormat::Ico});
        } else if (arg == "--icon-depth") {
            if (!take()) return false;
            if (!Choice<IconColors>({{"16", IconColors::Colors16},
                                     {"256", IconColors::Colors256},
                                     {"16m", IconColors::Colors16M}},
                                    value, r.Settings.IconDepth))
                return bad("16, 256 or 16m");
            forFormats({OutputFormat::Ico});
        } else if (arg == "--icon-transparent") {
            if (!take()) return false;
            std::string hex = value[0] == '#' ? value.substr(1) : value;
            unsigned rgb = 0;
            auto [stop, e] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
            if (hex.size() != 6 || e != std::errc() || stop != hex.data() + hex.size())
                return bad("a colour written RRGGBB");
            r.Settings.IconTransparent =
                RgbColor{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb)};
            forFormats({OutputFormat::Ico});
        } else if (arg == "--tv-wall") {
            if (!take()) return false;
            const size_t x = Lower(value).find('x');
            std::optional<long long> rows = Whole(value.substr(0, x));
            std::optional<long long> cols =
                x == std::string::npos ? std::nullopt : Whole(value.substr(x + 1));
            if (!rows || !cols || *rows < 1 || *rows > 10000 || *cols < 1 || *cols > 10000)
                return bad("ROWSxCOLS with each from 1 to 10000 (5x5)");
            r.TVWall = true;
            r.Rows = static_cast<int>(*rows);
            r.Cols = static_cast<int>(*cols);
        } else if (arg == "--spacing") {
            if (!take() || !wholeIn(0, 10000, r.Spacing)) return false;
            sawSpacing = true;
        } else if (arg == "--text") {
            if (!take()) return false;
            r.Settings.Caption.Text = value;
        } else if (arg == "--text-size") {
            if (!take() || !wholeIn(0, kCaptionMaxSizePx, r.Settings.Caption.SizePx)) return false;
            textStyleOption = arg;
        } else if (arg == "--text-position") {
            if (!take()) return false;
            if (!Choice<CaptionPosition>(
                    {{"top", CaptionPosition::Top}, {"bottom", CaptionPosition::Bottom}}, value,
                    r.Settings.Caption.Position))
                return bad("top or bottom");
            textStyleOption = arg;
        } else if (arg == "--text-colour") {
            if (!take()) return false;
            std::optional<RgbColor> colour = Colour(value);
            if (!colour)
                return bad("a colour written RRGGBB or one of white, black, red, green, blue, "
                           "yellow, cyan, magenta");
            r.Settings.Caption.Colour = *colour;
            textStyleOption = arg;
        } else if (arg == "-y") {
            sawYes = true;
            r.OverwriteMode = CliRequest::Overwrite::Always;
        } else if (arg == "-n") {
            sawNo = true;
            r.OverwriteMode = CliRequest::Overwrite::Never;
        } else if (arg == "-q" || arg == "--quiet") {
            if (!flag()) return false;
            r.Quiet = true;
        } else {
            error = "unknown option " + arg + " (see lumaflip --help)";
            return false;
        }
    }
    if (r.Help || r.Version) return true;
    if (sawYes && sawNo) {
        error = "-y and -n contradict each other";
        return false;
    }
    if (positional.size() != 1) {
        error = positional.empty() ? "no input video given (see lumaflip --help)"
                                   : "more than one input given: \"" + positional[1] + "\"";
        return false;
    }
    r.Input = positional[0];
    if (r.Output.empty()) {
        error = "no output given: add -o OUTPUT";
        return false;
    }
    if (r.Output.back() == '/') {
        error = "-o names a folder; give a file name such as " + r.Output + "frame.png";
        return false;
    }
    if (!r.Format) r.Format = FormatOfFileName(r.Output);
    if (!r.Format) {
        error = "cannot tell the format from \"" + r.Output + "\": add --format";
        return false;
    }
    r.Settings.Format = *r.Format;
    if (sawSpacing && !r.TVWall) {
        error = "option --spacing needs --tv-wall";
        return false;
    }
    if (!textStyleOption.empty() && r.Settings.Caption.Text.empty()) {
        error = "option " + textStyleOption + " needs --text";
        return false;
    }
    if (r.StartSeconds && r.EndSeconds && *r.StartSeconds >= *r.EndSeconds) {
        error = "--start must be before --end";
        return false;
    }
    for (const auto& [option, formats] : formatOptions) {
        bool applies = false;
        for (OutputFormat f : formats) applies = applies || f == *r.Format;
        if (!applies) {
            error = "option " + option + " does not apply to " +
                    (*r.Format == OutputFormat::StillGif ? std::string("still-gif")
                                                         : std::string(ExtensionOf(*r.Format))) +
                    " output";
            return false;
        }
    }
    if (depth) {
        r.Settings.BmpDepth = r.Settings.TgaDepth = r.Settings.TiffDepth = *depth;
    }
    return true;
}

std::string HelpText() {
    return R"(Usage: lumaflip INPUT -o OUTPUT [options]

Turns a stretch of a video into an animated GIF, numbered still pictures or one TV Wall picture.
The format comes from OUTPUT's extension (.gif is an animation) unless --format says otherwise.
Still pictures are numbered: -o out/frame.png writes out/frame00.png, out/frame01.png ...

Range and sampling:
  --start T                 start of the range (seconds, or hh:mm:ss.mmm); default 0
  --end T                   end of the range; default the end of the video
  --fps N                   images per second taken from the range; default 1

Size and look:
  --width N, --height N     output size, 0 = the source's; giving one keeps the proportion
  --filter NAME             smooth, sharpen (default) or sawtooth
  --effect NAME             none (default), black/white, grayscale, emboss, invert, blur,
                            sharpen, noise, brighten, red, green, blue
  --text TEXT               a caption drawn on every frame, after the effect; any script, with
                            an outline; too long a text wraps and is never cut
  --text-size N             its size in pixels of the output, 0 to 1000; 0 (the default) is a
                            twelfth of the output's height; smaller when the text would not fit
  --text-position WHERE     bottom (default) or top; more lines grow away from that edge
  --text-colour COLOUR      RRGGBB or white (default), black, red, green, blue, yellow, cyan,
                            magenta; the outline is black under light text, white under dark

Format:
  --format NAME             gif, still-gif, jpg, bmp, tga, tif, pcx, png or ico

Animated GIF:
  --gif-quality NAME        best (default), windows256, netscape216, gray, windows20, gray4, mono,
                            best-per-frame (a palette of its own for each frame)
  --dither, --no-dither     dither the colours (default on; "best" always dithers)
  --lossy N                 0 to 255; leave an 8 x 8 square as the screen shows it when its mean
                            changed by at most N/2 and no pixel by more than 2N: a smaller file;
                            default 0, exact; with "best" only, the other qualities stay exact
  --loop N                  always (default), 5, 2 or 1 plays
  --delay SECONDS           time each frame shows, 0 to 655.35; default 0.1

Still pictures:
  --jpeg-quality N          1 to 100; default 80
  --depth NAME              bmp: mono, mono-dither, 16, 256, 24 (default); tga, tif: mono, 256, 24
  --tiff-compression NAME   none (default), lzw, jpeg or zip
  --tga-rle                 run-length compressed TGA
  --icon-size N             16, 32 (default) or 64
  --icon-depth NAME         16, 256 (default) or 16m
  --icon-transparent RRGGBB pixels of exactly this colour become transparent in the icon

TV Wall:
  --tv-wall ROWSxCOLS       one picture with the frames in a grid, e.g. 5x5
  --spacing N               pixels between the cells and at the edges; default 8

Other:
  -y                        overwrite existing files without asking
  -n                        never overwrite: existing files are skipped
                            (without either, lumaflip asks on a terminal and refuses otherwise)
  --quiet                   no progress, only errors
  --version                 print the version
  --help                    print this help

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
)";
}
