/*
 * Holds the option table that drives both the parser and the help text. The parser looks a row up
 * by its spelling, has the value checked against the row's kind and limits, then calls the row's
 * Store to put the result in the CliRequest; the help prints the rows from top to bottom. Options
 * that take a name get its index in Choices, and the arrays at the top turn that index into the
 * setting. A row's AppliesTo travels with the value and is compared with the output format only
 * after all arguments are read, because the format may be given last.
 */
#include "cli/cli_option_table.h"

#include <limits>

#include "engine/job/size_limit.h"

namespace cli_options {

namespace {

// Every positive double is at least this: a lower bound that reads "above 0".
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();

// Shortens the AppliesTo lists of the animation's options. It stands for the animated format
// alone, so an option marked with it, such as --loop, is refused for still-gif output.
constexpr OutputFormat Gif = OutputFormat::AnimatedGif;

// Runs parallel to the Choices of --format: "jpg" is the third name, index 2, and picks Jpeg here.
// Store indexes the array without a check of its own, so a name added, removed or moved there
// needs the same change here; otherwise names select the wrong format or the index runs past the
// end. The other choice arrays below follow the same rule.
const OutputFormat kFormatChoices[] = {
    OutputFormat::AnimatedGif, OutputFormat::StillGif, OutputFormat::Jpeg,
    OutputFormat::Bmp,         OutputFormat::Tga,      OutputFormat::Tiff,
    OutputFormat::Pcx,         OutputFormat::Png,      OutputFormat::Ico,
};
// In the order smooth, sharpen, sawtooth. The names describe the look and not the filter, so
// "sharpen" gives Lanczos3 and "sawtooth" gives None; the compiler cannot notice if two entries
// are swapped.
const ResampleFilter kFilterChoices[] = {ResampleFilter::BSpline, ResampleFilter::Lanczos3,
                                         ResampleFilter::None};
// In the order of the names of --effect, twelve on both sides: "brighten" has index 8 and gives
// Effect::Brighten.
const Effect kEffectChoices[] = {Effect::None,    Effect::BlackWhite, Effect::GrayScale,
                                 Effect::Emboss,  Effect::Invert,     Effect::Blur,
                                 Effect::Sharpen, Effect::Noise,      Effect::Brighten,
                                 Effect::Red,     Effect::Green,      Effect::Blue};
// In the order of the names of --gif-quality. The spellings differ from the enumerators in places:
// "gray" is index 3 and gives Gray256, while "gray4" is index 5 and gives Gray4.
const GifPalette kPaletteChoices[] = {
    GifPalette::Best,       GifPalette::Windows256,   GifPalette::Netscape216,
    GifPalette::Gray256,    GifPalette::Windows20,    GifPalette::Gray4,
    GifPalette::Monochrome, GifPalette::BestPerFrame,
};
// The user's number is matched as a name, not read as a count: "5" is index 1 and gives 5 plays,
// "1" is index 3 and gives 1. "always" is index 0 and gives kPlayForever.
const int kLoopChoices[] = {kPlayForever, 5, 2, 1};
// In the order mono, mono-dither, 16, 256, 24, so "16" is index 2 and gives Colors16. The list
// covers three formats together; the Store of --depth narrows it where a depth suits only one of
// them.
const StillDepth kDepthChoices[] = {StillDepth::Mono, StillDepth::MonoDither, StillDepth::Colors16,
                                    StillDepth::Colors256, StillDepth::TrueColor};
// In the order none, lzw, jpeg, zip, as --tiff-compression names them.
const TiffCompression kTiffChoices[] = {TiffCompression::None, TiffCompression::Lzw,
                                        TiffCompression::Jpeg, TiffCompression::Zip};
// Indexed by the place of the name in --icon-size, so "64" is index 2 and gives 64; other sizes
// have no name to match.
const int kIconSizes[] = {16, 32, 64};
// In the order 16, 256, 16m, as --icon-depth names them; "16" and "16m" differ by one letter but
// lie at opposite ends.
const IconColors kIconDepths[] = {IconColors::Colors16, IconColors::Colors256,
                                  IconColors::Colors16M};

} // namespace

// The table is built on the first call and kept until the program ends. Fields in a row must be
// named in the order Option declares them, and a field left out keeps its default: no Takes means
// a flag without a value, no AppliesTo means every format. The Store functions capture nothing,
// which is what lets them be plain function pointers; all they need must come through the request
// and the value. An option given twice simply stores twice, so the later one wins, as with
// --dither followed by --no-dither.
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
         .Store = [](CliRequest& r, Value& v) { r.Filter = kFilterChoices[v.Whole]; }},
        {.Long = "--effect",
         .ValueName = "NAME",
         .Takes = Kind::Choice,
         .Choices = {"none", "black/white", "grayscale", "emboss", "invert", "blur", "sharpen",
                     "noise", "brighten", "red", "green", "blue"},
         .Default = "none",
         .Help = "none, black/white, grayscale, emboss, invert, blur, sharpen, noise, brighten, "
                 "red, green, blue",
         .Store = [](CliRequest& r, Value& v) { r.Effect = kEffectChoices[v.Whole]; }},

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
                 // The index is compared directly instead of going through an array: "top" is the
                 // second of the two Choices, so 1 means top and 0 means bottom. Changing the
                 // order of the names would turn the caption's position around.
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
         .Store = [](CliRequest& r, Value& v) { r.Settings.Palette = kPaletteChoices[v.Whole]; }},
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
         .Store = [](CliRequest& r, Value& v) { r.Settings.LoopCount = kLoopChoices[v.Whole]; }},
        {.Long = "--delay",
         .ValueName = "SECONDS",
         .Takes = Kind::Number,
         .Low = 0,
         .High = 655.35,
         .Expected = "a number of seconds from 0 to 655.35",
         .Default = "0.1",
         .Help = "time each frame shows, 0 to 655.35",
         .AppliesTo = {Gif},
         .Store = [](CliRequest& r,
                     Value& v) { r.Settings.DelayCentiseconds = CentisecondsOf(v.Number); }},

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
                 // Needed before the formats are settled, since the depth itself decides whether
                 // the row's list of three formats still holds.
                 const StillDepth depth = kDepthChoices[v.Whole];
                 // These two depths are for BMP only. The parser copies the row's formats into v
                 // before calling Store and keeps what Store leaves there, so replacing the list
                 // here makes the later format check stricter for this one use. With "--depth 16"
                 // a TIFF output is refused, while "--depth 256" leaves the list alone and passes
                 // for bmp, tga and tif. The row itself is const and stays as it is for the next
                 // lookup.
                 if (depth == StillDepth::MonoDither || depth == StillDepth::Colors16)
                     v.AppliesTo = {OutputFormat::Bmp};
                 // Sets the depth for all three formats, because -o or --format may come later on
                 // the command line and the one in use is not yet known here.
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
                 // Giving the grid is what switches the TV Wall on; there is no separate flag. The
                 // closing checks read this field to accept --spacing and to refuse --max-size, so
                 // it has to be set together with the grid.
                 r.TVWall = true;
                 // Rows come first, then columns: "4x6" gives 4 rows of 6 cells. This is the
                 // reverse of the width-first order that --crop uses.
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
    // Returned by reference so that the pointers FindOption hands out point into this one table.
    // The parser collects such pointers while it reads the arguments and uses them again in its
    // closing checks.
    return options;
}

// Walks the table from the top and compares whole spellings, with case: "--Width" and "--wid" are
// both unknown. The name must come without "=value", which the parser cuts off first. The short
// and long spelling of an option lead to the same row, so "-o" and "--output" give the same
// pointer. If two rows shared a spelling, the upper one would win.
const Option* FindOption(const std::string& name) {
    // Heading rows have neither spelling, and -y and -n have no long one. The null tests must come
    // before the comparisons, because comparing a std::string with a null pointer is undefined.
    for (const Option& o : Options())
        if ((o.Long && name == o.Long) || (o.Short && name == o.Short)) return &o;
    // Reached for a mistyped option; the parser turns it into its "unknown option" message, so
    // callers have to test the pointer before using the row.
    return nullptr;
}

} // namespace cli_options
