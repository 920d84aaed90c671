/*
 * Tests the command-line program at two levels. Some tests call the parser and the message
 * functions directly and compare the request or the line that comes back; the others start the
 * built program through a shell and judge it by its exit code, its error text and the files left
 * in a temporary folder. Lumaflip runs the program and waits for its end, while the signal tests
 * fork for themselves because they need the process number during the run. Several tests run the
 * program more than once in one folder, and there the later runs depend on files of the earlier
 * ones.
 */
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/cli_texts.h"
#include "core/replace_file.h"
#include "fixture_videos.h"
#include "imaging_test_support.h"
#include "support/gif_reader.h"

namespace fs = std::filesystem;
using namespace imaging_test;

namespace {

// The code stays -1 when the pipe cannot be opened or the shell does not exit normally. No exit
// status has that value, so it cannot pass for an expected code.
struct Outcome {
    int code = -1;
    std::string errors; // standard error
};

// Runs the program with stdin closed to a non-terminal, in the given folder. `shell` comes before
// it on the command line: a limit or a variable of its environment.
Outcome Lumaflip(const std::string& arguments, const std::string& folder,
                 const std::string& shell = "") {
    // The order of the redirections matters: 2>&1 first points standard error at the pipe, and
    // only then does standard output go to /dev/null. The other way round both would be thrown
    // away.
    const std::string command = "cd " + ShellQuote(folder) + " && " + shell +
                                ShellQuote(LUMAFLIP_CLI) + " " + arguments +
                                " 2>&1 >/dev/null </dev/null";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.errors.append(buffer, n);
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Quoting keeps a name with blanks and quotes, such as the odd one in
// SeveralInputsGoOnPastAFailingOne, a single argument for the shell.
std::string Clip(const std::string& name) {
    return ShellQuote(FixturePath(name));
}

// A file that cannot be opened reads as empty text, so a comparison with "old" fails as well when
// the file is gone.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// Calls the parser directly, without starting the program, and compares each message word for
// word. A change to an option's range or to a list of choices therefore has to be made in these
// texts too.
TEST(CommandLine, ArgumentsThatAreRefused) {
    struct Case {
        std::vector<std::string> args;
        // Serves twice: as the message expected from the parser and as the label of the row when a
        // check fails.
        const char* error;
    };
    // Several rows sit just past a limit: 1001 for a text size up to 1000, 256 for a tolerance up
    // to 255, 0.2 and 5 for a speed from 0.25 to 4. Others pair an option with an output it has no
    // meaning for, or leave out the option it depends on. An empty --text counts as no caption, so
    // --text-position beside it is refused as if --text were missing.
    const Case cases[] = {
        {{}, "no input video given (see lumaflip --help)"},
        {{"a.mp4"}, "no output given: add -o OUTPUT"},
        {{"a.mp4", "b.mp4", "-o", "x.gif"},
         "with several inputs, -o is a folder ending in \"/\" or a name holding {name}, such "
         "as out/ or 'out/{name}.gif'"},
        {{"a.mp4", "-o", "x.gif", "--max-size", "8Q"},
         "option --max-size: \"8Q\" is not a size such as 8M, 500k or 2000000 (at least 1 KB)"},
        {{"a.mp4", "-o", "x.png", "--max-size", "8M"},
         "option --max-size does not apply to png output"},
        {{"a.mp4", "-o", "x.gif", "--max-size", "8M", "--tv-wall", "2x2"},
         "option --max-size does not apply to a TV Wall"},
        {{"a.mp4", "-o", "x.dat"}, "cannot tell the format from \"x.dat\": add --format"},
        {{"a.mp4", "-o", "out/"}, "-o names a folder; give a file name such as out/frame.png"},
        {{"a.mp4", "-o", "x.gif", "--fps", "0"},
         "option --fps: \"0\" is not a number above 0 and up to 1000"},
        {{"a.mp4", "-o", "x.gif", "--start", "1:75"},
         "option --start: \"1:75\" is not a time (seconds, or hh:mm:ss.mmm)"},
        {{"a.mp4", "-o", "x.gif", "--start", "5", "--end", "00:00:02"},
         "--start must be before --end"},
        {{"a.mp4", "-o", "x.gif", "--width", "20000"},
         "option --width: \"20000\" is not a whole number from 0 to 10000"},
        {{"a.mp4", "-o", "x.gif", "--effect", "sepia"},
         "option --effect: \"sepia\" is not one of none, black/white, grayscale, emboss, invert, "
         "blur, sharpen, noise, brighten, red, green, blue"},
        {{"a.mp4", "-o", "x.tga", "--depth", "16"}, "option --depth does not apply to tga output"},
        {{"a.mp4", "-o", "x.png", "--jpeg-quality", "50"},
         "option --jpeg-quality does not apply to png output"},
        {{"a.mp4", "-o", "x.gif", "--delay", "700"},
         "option --delay: \"700\" is not a number of seconds from 0 to 655.35"},
        {{"a.mp4", "-o", "x.png", "--tv-wall", "5"},
         "option --tv-wall: \"5\" is not ROWSxCOLS with each from 1 to 10000 (5x5)"},
        {{"a.mp4", "-o", "x.png", "--spacing", "4"}, "option --spacing needs --tv-wall"},
        {{"a.mp4", "-o", "x.ico", "--icon-transparent", "red"},
         "option --icon-transparent: \"red\" is not a colour written RRGGBB"},
        {{"a.mp4", "-o", "x.gif", "-y", "-n"}, "-y and -n contradict each other"},
        {{"a.mp4", "-o", "x.gif", "--text-size", "20"}, "option --text-size needs --text"},
        {{"a.mp4", "-o", "x.gif", "--text", "", "--text-position", "top"},
         "option --text-position needs --text"},
        {{"a.mp4", "-o", "x.gif", "--text", "a", "--text-position", "middle"},
         "option --text-position: \"middle\" is not bottom or top"},
        {{"a.mp4", "-o", "x.gif", "--text", "a", "--text-size", "1001"},
         "option --text-size: \"1001\" is not a whole number from 0 to 1000"},
        {{"a.mp4", "-o", "x.gif", "--text", "a", "--text-colour", "12345"},
         "option --text-colour: \"12345\" is not a colour written RRGGBB or one of white, black, "
         "red, green, blue, yellow, cyan, magenta"},
        {{"a.mp4", "-o", "x.gif", "--loop"}, "option --loop needs a value"},
        {{"a.mp4", "-o", "x.gif", "--lossy", "256"},
         "option --lossy: \"256\" is not a whole number from 0 to 255"},
        {{"a.mp4", "-o", "x.png", "--lossy", "8"}, "option --lossy does not apply to png output"},
        {{"a.mp4", "-o", "x.gif", "--tga-rle"}, "option --tga-rle does not apply to gif output"},
        {{"a.mp4", "-o", "x.gif", "--gif-quality", "fine"},
         "option --gif-quality: \"fine\" is not one of best, windows256, netscape216, gray, "
         "windows20, gray4, mono, best-per-frame"},
        {{"a.mp4", "-o", "x.gif", "--no-dither=1"}, "option --no-dither takes no value"},
        {{"a.mp4", "-o", "x.gif", "--colour", "red"},
         "unknown option --colour (see lumaflip --help)"},
        {{"a.mp4", "-o", "x.gif", "--end", "99999999999999999999"},
         "option --end: \"99999999999999999999\" is out of range (at most 1000000000 seconds)"},
        {{"a.mp4", "-o", "x.gif", "--start", "-0:0:5"},
         "option --start: \"-0:0:5\" is not a time (seconds, or hh:mm:ss.mmm)"},
        {{"a.mp4", "-o", "x.gif", "--crop", "32x24"},
         "option --crop: \"32x24\" is not WxH+X+Y in pixels, e.g. 320x240+16+8"},
        {{"a.mp4", "-o", "x.gif", "--crop", "0x24+0+0"},
         "option --crop: \"0x24+0+0\" is not WxH+X+Y in pixels, e.g. 320x240+16+8"},
        {{"a.mp4", "-o", "x.gif", "--speed", "5"},
         "option --speed: \"5\" is not a number from 0.25 to 4"},
        {{"a.mp4", "-o", "x.gif", "--speed", "0.2"},
         "option --speed: \"0.2\" is not a number from 0.25 to 4"},
        {{"a.mp4", "-o", "x.png", "--speed", "2"}, "option --speed does not apply to png output"},
        {{"a.mp4", "-o", "x.gif", "--reverse", "--boomerang"},
         "--reverse and --boomerang contradict each other"},
    };
    for (const Case& c : cases) {
        // Request and message are new for each row, so neither a setting nor a text of the row
        // before can make this one pass.
        CliRequest request;
        std::string error;
        EXPECT_FALSE(ParseArguments(c.args, request, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// Feeds whole command lines to the parser and checks the fields they fill. Between them they cover
// both ways of giving a value ("--fps=2.5" and "--width 320") and mixed case in names ("JPEG",
// "Smooth", "TOP"). Each ASSERT_TRUE guards the optional values read after it, which would be
// empty after a refusal.
TEST(CommandLine, ArgumentsThatAreTaken) {
    CliRequest r;
    std::string error;
    ASSERT_TRUE(ParseArguments({"my clip.MKV", "-o", "out/shot.JPEG", "--start", "1:02.5", "--end",
                                "00:01:10.250", "--fps=2.5", "--width", "320", "--filter", "Smooth",
                                "--effect", "black/white", "--jpeg-quality", "90", "-n"},
                               r, error))
        << error;
    EXPECT_EQ(r.Input, "my clip.MKV");
    // No --format is given, so the format comes from the ending, and "JPEG" in capitals is
    // recognised.
    EXPECT_EQ(r.Settings.Format, OutputFormat::Jpeg);
    // "1:02.5" is one minute and 2.5 seconds, 60 + 2.5 = 62.5; the full form "00:01:10.250" below
    // is 70 + 0.25 = 70.25.
    EXPECT_DOUBLE_EQ(*r.StartSeconds, 62.5);
    EXPECT_DOUBLE_EQ(*r.EndSeconds, 70.25);
    EXPECT_DOUBLE_EQ(r.ImagesPerSecond, 2.5);
    EXPECT_EQ(r.Width, 320);
    EXPECT_EQ(r.Filter, ResampleFilter::BSpline);
    EXPECT_EQ(r.Effect, Effect::BlackWhite);
    EXPECT_EQ(r.Settings.JpegQuality, 90);
    EXPECT_EQ(r.OverwriteMode, CliRequest::Overwrite::Never);

    CliRequest g;
    ASSERT_TRUE(ParseArguments({"a.mp4", "-o", "x.out", "--format", "gif", "--gif-quality",
                                "netscape216", "--no-dither", "--loop", "2", "--delay", "0.25",
                                "--tv-wall", "2x3", "--spacing", "0", "--lossy", "12"},
                               g, error))
        << error;
    // The ending "out" names no format, so this value can only come from --format.
    EXPECT_EQ(g.Settings.Format, OutputFormat::AnimatedGif);
    EXPECT_EQ(g.Settings.Palette, GifPalette::Netscape216);
    EXPECT_FALSE(g.Settings.Dither);
    EXPECT_EQ(g.Settings.LoopCount, 2);
    // The delay is given in seconds and kept in hundredths: 0.25 s becomes 25.
    EXPECT_EQ(g.Settings.DelayCentiseconds, 25);
    EXPECT_EQ(g.Settings.Lossy, 12);
    CliRequest f;
    ASSERT_TRUE(
        ParseArguments({"a.mp4", "-o", "x.gif", "--gif-quality", "best-per-frame"}, f, error))
        << error;
    EXPECT_EQ(f.Settings.Palette, GifPalette::BestPerFrame);
    EXPECT_EQ(g.Rows, 2);
    EXPECT_EQ(g.Cols, 3);
    // A spacing of 0 is a value like another when --tv-wall is there; the same option without it
    // is among the refusals above.
    EXPECT_EQ(g.Spacing, 0);

    CliRequest i;
    ASSERT_TRUE(ParseArguments({"a.mp4", "-o", "i.ico", "--icon-size", "64", "--icon-depth", "16m",
                                "--icon-transparent", "#00FF80"},
                               i, error))
        << error;
    EXPECT_EQ(i.Settings.IconSize, 64);
    EXPECT_EQ(i.Settings.IconDepth, IconColors::Colors16M);
    // The leading # is optional dressing for the six digits: 00, FF and 80 in hexadecimal are 0,
    // 255 and 128.
    EXPECT_EQ(*i.Settings.IconTransparent, (RgbColor{0, 255, 128}));

    CliRequest o;
    ASSERT_TRUE(ParseArguments(
        {"a.mp4", "-o", "x.gif", "--crop", "320x240+16+8", "--speed", "0.25", "--boomerang"}, o,
        error))
        << error;
    // The option is written size first, the rectangle holds position first: 320x240+16+8 becomes x
    // 16, y 8, width 320, height 240.
    EXPECT_EQ(o.Crop, (CropRect{16, 8, 320, 240}));
    EXPECT_DOUBLE_EQ(o.Settings.Speed, 0.25);
    EXPECT_EQ(o.Settings.Order, FrameOrder::Boomerang);
    // The request still holds the boomerang of the parse before. The new order has to replace it
    // and not count as a contradiction, and it is taken for png, which refuses --speed.
    ASSERT_TRUE(ParseArguments({"a.mp4", "-o", "x.png", "--reverse"}, o, error)) << error;
    EXPECT_EQ(o.Settings.Order, FrameOrder::Reverse);
    // A caption goes with every format, a TV Wall's cells too.
    struct Caption {
        // The arguments are added to a common command line; the style lists text, size, position
        // and colour. Where a row leaves an option out, the style shows its default: size 0,
        // bottom, white.
        std::vector<std::string> args;
        CaptionStyle style;
    } captions[] = {
        {{"--text", "\u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587"},
         {"\u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587",
          0,
          CaptionPosition::Bottom,
          {255, 255, 255}}},
        {{"--text=Hi", "--text-size", "32", "--text-position", "TOP", "--text-colour", "#FF8000"},
         {"Hi", 32, CaptionPosition::Top, {255, 128, 0}}},
        {{"--text-colour=yellow", "--text", "a b", "--text-position=bottom"},
         {"a b", 0, CaptionPosition::Bottom, {255, 255, 0}}},
    };
    for (const auto& [args, style] : captions) {
        for (const char* output : {"x.gif", "x.png"}) {
            // Each caption is tried with an animation and a still format, both as a TV Wall, so 3
            // captions make 6 parses.
            std::vector<std::string> all = {"a.mp4", "-o", output, "--tv-wall", "2x2"};
            all.insert(all.end(), args.begin(), args.end());
            CliRequest c;
            ASSERT_TRUE(ParseArguments(all, c, error)) << error;
            EXPECT_EQ(c.Settings.Caption, style) << args[1];
        }
    }
}

// Every choice of the options that name an engine value lands on that value.
TEST(CommandLine, ChoicesBecomeTheEngineValues) {
    // The lambda returns the request, so it uses EXPECT_TRUE: the ASSERT macros return without a
    // value and do not compile in a function that gives one. The output is a GIF because options
    // such as --loop and --delay are tried through here.
    auto parse = [](const char* option, const char* value) {
        CliRequest r;
        std::string error;
        EXPECT_TRUE(ParseArguments({"a.mp4", "-o", "a.gif", option, value}, r, error))
            << option << " " << value << ": " << error;
        return r;
    };
    const std::pair<const char*, GifPalette> palettes[] = {
        {"best", GifPalette::Best},
        {"windows256", GifPalette::Windows256},
        {"netscape216", GifPalette::Netscape216},
        {"gray", GifPalette::Gray256},
        {"windows20", GifPalette::Windows20},
        {"gray4", GifPalette::Gray4},
        {"mono", GifPalette::Monochrome},
        {"best-per-frame", GifPalette::BestPerFrame},
    };
    for (auto [name, palette] : palettes)
        EXPECT_EQ(parse("--gif-quality", name).Settings.Palette, palette) << name;
    // "always" is kept as 0, and a number as itself.
    const std::pair<const char*, int> loops[] = {{"always", 0}, {"5", 5}, {"2", 2}, {"1", 1}};
    for (auto [name, plays] : loops)
        EXPECT_EQ(parse("--loop", name).Settings.LoopCount, plays) << name;
    // Halves go to the even neighbour: 0.125 s is 12.5 hundredths and gives 12, 0.135 s is 13.5
    // and gives 14. The last value, 65535, is the most that the 16-bit delay field of a GIF can
    // hold.
    const std::pair<const char*, int> delays[] = {
        {"0", 0}, {"0.05", 5}, {"0.125", 12}, {"0.135", 14}, {"655.35", 65535}};
    for (auto [text, centiseconds] : delays)
        EXPECT_EQ(parse("--delay", text).Settings.DelayCentiseconds, centiseconds) << text;
    // The option's words differ from the engine's names: "smooth" is BSpline, "sharpen" is
    // Lanczos3, and "sawtooth" means that no filter is used.
    const std::pair<const char*, ResampleFilter> filters[] = {{"smooth", ResampleFilter::BSpline},
                                                              {"sharpen", ResampleFilter::Lanczos3},
                                                              {"sawtooth", ResampleFilter::None}};
    for (auto [name, filter] : filters) EXPECT_EQ(parse("--filter", name).Filter, filter) << name;
    const std::pair<const char*, Effect> effects[] = {
        {"none", Effect::None},           {"black/white", Effect::BlackWhite},
        {"grayscale", Effect::GrayScale}, {"emboss", Effect::Emboss},
        {"invert", Effect::Invert},       {"blur", Effect::Blur},
        {"sharpen", Effect::Sharpen},     {"noise", Effect::Noise},
        {"brighten", Effect::Brighten},   {"red", Effect::Red},
        {"green", Effect::Green},         {"blue", Effect::Blue},
    };
    for (auto [name, effect] : effects) EXPECT_EQ(parse("--effect", name).Effect, effect) << name;
    // The defaults are the output window's.
    const CliRequest plain = parse("--fps", "1");
    // The request was parsed with --fps alone, so the values checked from here on are those that
    // hold when the user names none. A changed default shows here first.
    EXPECT_EQ(plain.Settings.Palette, GifPalette::Best);
    EXPECT_EQ(plain.Settings.LoopCount, kPlayForever);
    EXPECT_EQ(plain.Settings.DelayCentiseconds, 10);
    EXPECT_EQ(plain.Filter, ResampleFilter::Lanczos3);
    EXPECT_EQ(plain.Effect, Effect::None);
    // One input and each of several make their job of the same choices.
    const JobChoices cropped = ChoicesOf(parse("--crop", "32x24+8+4"));
    EXPECT_EQ(cropped.Crop, (CropRect{8, 4, 32, 24}));
    // Neither this value nor the next was asked for by an option: ChoicesOf has to set both for a
    // job that comes from the command line.
    EXPECT_TRUE(cropped.OneSideKeepsProportion);
    EXPECT_TRUE(cropped.OwnRange);
    EXPECT_EQ(ChoicesOf(parse("--effect", "blur")).Effect, Effect::Blur);
}

// The program end to end: each run writes what it says, or fails with its own exit code.
TEST(CommandLine, RunsEndToEnd) {
    // One folder serves the whole test and the steps build on each other, so their order must
    // stay: clip.gif and the stills written early are the existing files that later runs meet.
    TempDir dir;
    const std::string d = dir.path().string();
    Outcome o = Lumaflip(Clip("keyframes_2s.mp4") + " -o clip.gif", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    DecodedGif gif = DecodeGifFile(dir.file("clip.gif"));
    // The clip is asked for without --fps, and five pictures for 0 to 4 s show the default of one
    // a second.
    EXPECT_EQ(gif.pictures.size(), 5u); // 0 .. 4 s, one a second
    EXPECT_EQ(gif->SWidth, 64);
    EXPECT_EQ(gif.delays, std::vector<int>(5, 10));

    struct Case {
        std::string args;
        // The rows use the codes by kind of failure: 1 when nothing was written, 2 for a choice
        // that does not suit the video, 3 for an input that is no usable video, 4 for a target
        // that cannot be written or may not be replaced.
        int code;
        std::vector<std::pair<std::string, std::string>> files; // name, ImageMagick's view
        // An empty text demands silence, while a null pointer leaves the message unchecked; the
        // sound file uses that and is judged by its code alone.
        const char* error;
    };
    // Inputs and targets the checks before decoding refuse.
    std::string sequence = FixturePath("sequence/img%03d.png");
    // The 4 is the length of "%03d", so the pattern becomes the name of one picture, img001.png.
    const std::string png = sequence.replace(sequence.find("%03d"), 4, "001");
    const std::string still = ShellQuote(png);
    const std::string pngError = "lumaflip: \"" + png + "\" is a still picture, not a video\n";
    // Needs the ffmpeg program on the path. The JPEG it makes from the still gives the table a
    // second kind of picture to refuse.
    ASSERT_EQ(std::system(
                  ("ffmpeg -nostdin -v error -i " + still + " " + ShellQuote(dir.file("still.jpg")))
                      .c_str()),
              0);
    // The link's target does not exist, so a check that follows links would call the name free.
    // The table expects it to count as an existing file, and the link must still be there
    // afterwards.
    fs::create_symlink("nowhere", dir.file("dangling.gif"));
    // With a NAME_MAX of 255 this is 251 letters and ".gif", exactly the longest name a folder
    // takes. The next one has 252 letters, 256 characters in all, one too many.
    const std::string longest = std::string(NAME_MAX - 4, 'n') + ".gif";
    const std::string tooLong = "new/" + std::string(NAME_MAX - 3, 'n') + ".gif";
    const std::string tooLongError =
        "lumaflip: Cannot write \"" + tooLong + "\": File name too long\n";
    // The sizes follow from the options. The wall's cells keep 64 x 48 at height 24, so they are
    // 32 wide; with 2 pixels around and between them the wall is 2 x 32 + 3 x 2 = 70 by 2 x 24 + 3
    // x 2 = 54. From 1 to 1.8 s at 5 a second there are five stills, numbered 0 to 4. The crop
    // 48x24+0+40 ends at 40 + 24 = 64, just inside the upright picture of 48 x 64, while 64x48 is
    // too wide for it.
    const Case cases[] = {
        {Clip("keyframes_2s.mp4") + " -o 'stills/shot \"1\".png' --start 1 --end 1.8 --fps 5",
         0,
         {{"stills/shot \"1\"0.png", "PNG 64 48 PseudoClass sRGB"},
          {"stills/shot \"1\"4.png", "PNG 64 48 PseudoClass sRGB"}},
         ""},
        {Clip("wide_854x480.mp4") + " -o small.jpg --width 427 --fps 2",
         0,
         {{"small0.jpg", "JPEG 427 240 DirectClass sRGB"}},
         ""},
        {Clip("keyframes_2s.mp4") + " -o wall.bmp --tv-wall 2x2 --spacing 2 --height 24",
         0,
         {{"wall.bmp", "BMP3 70 54 DirectClass sRGB"}},
         ""},
        {Clip("sar4x3_rotate90.mp4") + " -o turned.tif --fps 1",
         0,
         {{"turned0.tif", "TIFF 270 640 DirectClass sRGB"}},
         ""},
        {Clip("h264.mp4") + " -o x.gif --start 3",
         2,
         {},
         "lumaflip: --start lies at or after the end of the video (2.000 s)\n"},
        {"missing.mp4 -o x.gif",
         3,
         {},
         "lumaflip: cannot read \"missing.mp4\": missing.mp4: No such file or directory\n"},
        {Clip("audio.wav") + " -o x.gif", 3, {}, nullptr},
        {Clip("h264.mp4") + " -o no/such/x.gif",
         4,
         {},
         "lumaflip: cannot create the folder \"no/such\": No such file or directory\n"},
        {Clip("keyframes_2s.mp4") + " -o clip.gif",
         4,
         {},
         "lumaflip: 1 file exists and was not overwritten: add -y to overwrite or -n to skip\n"},
        {Clip("keyframes_2s.mp4") + " -o clip.gif -n", 1, {}, "lumaflip: nothing was written\n"},
        {Clip("keyframes_2s.mp4") + " -o dangling.gif",
         4,
         {},
         "lumaflip: 1 file exists and was not overwritten: add -y to overwrite or -n to skip\n"},
        {Clip("h264.mp4") + " -o /dev/null --format gif",
         4,
         {},
         "lumaflip: \"/dev/null\" exists and is not a regular file\n"},
        {still + " -o x.gif", 3, {}, pngError.c_str()},
        {"still.jpg -o x.gif", 3, {}, "lumaflip: \"still.jpg\" is a still picture, not a video\n"},
        {Clip("h264.mp4") + " -o " + longest + " --fps 0.4",
         0,
         {{longest, "GIF 64 48 PseudoClass sRGB"}},
         ""},
        {Clip("h264.mp4") + " -o " + tooLong, 4, {}, tooLongError.c_str()},
        // The crop counts in the upright picture; one side given keeps the crop's proportion.
        {Clip("quad601.mp4") + " -o quad.bmp --crop 48x24+16+0 --width 32",
         0,
         {{"quad0.bmp", "BMP3 32 16 DirectClass sRGB"}},
         ""},
        {Clip("rotate90.mp4") + " -o upright.bmp --crop 48x24+0+40",
         0,
         {{"upright0.bmp", "BMP3 48 24 DirectClass sRGB"}},
         ""},
        {Clip("rotate90.mp4") + " -o x.gif --crop 64x48+0+0",
         2,
         {},
         "lumaflip: option --crop: the crop 64x48+0+0 does not fit inside the picture of 48 x "
         "64 pixels (the picture as shown, upright)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // With --quiet the error text holds the messages alone, which is what makes the exact
        // comparison below possible.
        o = Lumaflip(c.args + " --quiet", d);
        EXPECT_EQ(o.code, c.code) << o.errors;
        if (c.error) {
            EXPECT_EQ(o.errors, c.error);
        }
        for (const auto& [name, view] : c.files) EXPECT_EQ(Identify(dir.file(name)), view);
    }
    EXPECT_EQ(Lumaflip("--help", d).code, 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.gif")));
    // The row with /dev/null gave the format by option; no ending may have been added to make a
    // new name out of the refused one.
    EXPECT_FALSE(fs::exists("/dev/null.gif"));
    EXPECT_FALSE(fs::exists(dir.file("new"))); // the refused run's own folder
    // Writes to /dev/full fail as on a full disk, so a help text that never arrived must not end
    // in success. std::system returns a wait status with the exit code in its second byte, hence 1
    // << 8 for exit 1.
    EXPECT_EQ(std::system((ShellQuote(LUMAFLIP_CLI) + " --help >/dev/full 2>/dev/null").c_str()),
              1 << 8);
    EXPECT_EQ(std::system((ShellQuote(LUMAFLIP_CLI) + " --version >/dev/full 2>/dev/null").c_str()),
              1 << 8);

    // Four times as fast: 0.05 s would fall below 2 hundredths, so every second picture goes.
    // A boomerang of stills numbers forward and back: 0 1 2 3 2 1.
    o = Lumaflip(Clip("keyframes_2s.mp4") + " -o fast.gif --end 1 --fps 5 --delay 0.05 " +
                     "--speed 4 --quiet",
                 d);
    EXPECT_EQ(o.code, 0) << o.errors;
    DecodedGif fast = DecodeGifFile(dir.file("fast.gif"));
    // Six pictures lie between 0 and 1 s at 5 a second, and half of them leaves three. Each would
    // show for 0.05 / 4 x 2 = 0.025 s, that is 2.5 hundredths, expected here as 2.
    EXPECT_EQ(fast.delays, std::vector<int>(3, 2));
    o = Lumaflip(Clip("keyframes_2s.mp4") + " -o b.bmp --end 0.6 --fps 5 --boomerang --quiet", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    // Four pictures lie between 0 and 0.6 s. Forward and back without repeating either end they
    // make six files, b0 to b5, so b6 must not exist.
    ASSERT_TRUE(fs::exists(dir.file("b5.bmp")) && !fs::exists(dir.file("b6.bmp")));
    EXPECT_EQ(ReadFile(dir.file("b1.bmp")), ReadFile(dir.file("b5.bmp")));
    EXPECT_EQ(ReadFile(dir.file("b2.bmp")), ReadFile(dir.file("b4.bmp")));
    // The first and the last picture of the range have to differ; if the clip stood still, the two
    // equalities above would prove nothing.
    EXPECT_NE(ReadFile(dir.file("b0.bmp")), ReadFile(dir.file("b3.bmp")));

    // -n keeps the files that exist; the summary names the last file written, not the last name.
    fs::remove(dir.file("stills/shot \"1\"0.png"));
    // This run goes without --quiet because its summary is what is checked. Of the five stills
    // only number 0 is missing, so one is written and four are kept.
    o = Lumaflip(Clip("keyframes_2s.mp4") + " -o 'stills/shot \"1\".png' --start 1 --end 1.8 " +
                     "--fps 5 -n",
                 d);
    EXPECT_EQ(o.code, 0) << o.errors;
    EXPECT_NE(o.errors.find("Wrote stills/shot \"1\"0.png\nKept 4 existing files\n"),
              std::string::npos)
        << o.errors;
}

// Ctrl-C ends the run with its own code; a file that existed keeps its bytes and nothing
// half-written is left.
TEST(CommandLine, InterruptKeepsExistingFiles) {
    // Starts the program by fork, waits on its progress text for the right moment, interrupts it,
    // and then looks at the exit code, the old file and the folder. The old content is in place
    // beforehand, and -y lets the run replace it if it were to finish.
    TempDir dir;
    const std::string gif = dir.file("big.gif");
    std::ofstream(gif) << "old";
    // exec puts the program in the place of the shell, so the process number from fork is the
    // program's own and the signal reaches it directly.
    const std::string command = "exec " + ShellQuote(LUMAFLIP_CLI) + " " + Clip("h264_300.mp4") +
                                " -o " + ShellQuote(gif) +
                                " -y --fps 25 --width 1280 --gif-quality windows256 </dev/null";
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only standard error goes into the pipe, since the progress text that the parent waits
        // for is read from there.
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when the shell cannot be started. _exit leaves without running the exit
        // handlers or flushing the buffers copied from the test program.
        _exit(127);
    }
    // The parent gives up its own writing end. While it stayed open, the reads below would never
    // see the end of the pipe and would wait for ever.
    close(errors[1]);
    // Interrupt once the frames are being written.
    std::string seen;
    char buffer[256];
    // The text is searched as a whole, because one read may end in the middle of the phrase. The
    // loop also ends when the pipe closes, so a program that fails early does not hang the test.
    while (seen.find("Writing frames") == std::string::npos) {
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    kill(child, SIGINT);
    // Reads on to the end of the pipe, so that the program cannot block on a full one while it
    // shuts down.
    while (read(errors[0], buffer, sizeof buffer) > 0) {
    }
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 + 2, the number of SIGINT. The program has to exit with it by itself; WIFEXITED
    // above would be false had the signal killed it.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(ReadText(gif), "old");
    // One entry is left, big.gif itself; a temporary file beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Every target is checked before the first is written: one existing still, without -y or -n,
// refuses the whole sequence.
TEST(CommandLine, ExistingStillRefusesTheSequenceBeforeAnyIsWritten) {
    TempDir dir;
    // The clip gives five stills, shot0.png to shot4.png, and the one that exists is in the
    // middle. A program that looked at each target only when its turn came would already have
    // written shot0.png and shot1.png.
    std::ofstream(dir.file("shot2.png")) << "old";
    Outcome o = Lumaflip(Clip("keyframes_2s.mp4") + " -o shot.png --quiet", dir.path().string());
    EXPECT_EQ(o.code, 4);
    EXPECT_EQ(
        o.errors,
        "lumaflip: 1 file exists and was not overwritten: add -y to overwrite or -n to skip\n");
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_EQ(ReadText(dir.file("shot2.png")), "old");
}

// Closed standard streams: nothing the program writes to them may land in a file it opens.
TEST(CommandLine, ClosedStandardStreamsLeaveTheOutputWhole) {
    // A newly opened file gets the lowest free descriptor. With 0, 1 and 2 closed the output could
    // become one of them, and a message meant for standard error would then end up inside the GIF.
    // The picture count at the end shows that the file is still whole.
    TempDir dir;
    const std::string command = "cd " + ShellQuote(dir.path().string()) + " && " +
                                ShellQuote(LUMAFLIP_CLI) + " " + Clip("keyframes_2s.mp4") +
                                " -o clip.gif <&- >&- 2>&-";
    EXPECT_EQ(std::system(command.c_str()), 0);
    DecodedGif gif = DecodeGifFile(dir.file("clip.gif"));
    EXPECT_EQ(gif.pictures.size(), 5u);
}

namespace {

// The status is the raw value from waitpid, to be taken apart with WIFEXITED and its relatives.
struct SignalRun {
    int status = 0;
    timespec signalled{}; // when the last signal went
};

// A temporary file is known by the dot its name begins with; the iterator itself leaves out "."
// and "..". The path in besides is passed over and must be spelled as the iterator gives it,
// folder included. Left empty, it excludes nothing.
bool HasTemporary(const fs::path& folder, const std::string& besides = {}) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.' && entry.path() != besides) return true;
    return false;
}

// Runs the program in folder and sends the signals, one after the other, as soon as a
// temporary file stands in the folder.
SignalRun RunAndSignal(const std::string& arguments, const fs::path& folder,
                       const std::vector<int>& signals, const std::string& stale) {
    // Polls the folder every millisecond. A child that ends before it makes a temporary file ends
    // the wait too, as waitpid with WNOHANG then no longer returns 0.
    SignalRun run;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        // As in the interrupt test, exec makes the forked process the program itself, so that the
        // signals do not stop at a shell.
        const std::string command = "exec " + ShellQuote(LUMAFLIP_CLI) + " " + arguments +
                                    " </dev/null >/dev/null 2>/dev/null";
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    while (!HasTemporary(folder, stale) && waitpid(child, &run.status, WNOHANG) == 0) usleep(1000);
    for (int signal : signals) {
        kill(child, signal);
        // Taken after each signal, so the time of the last one remains. The real-time clock is
        // used because the change times of files, which it is compared with, are counted on it.
        clock_gettime(CLOCK_REALTIME, &run.signalled);
    }
    waitpid(child, &run.status, 0);
    return run;
}

// The handler runs once the kernel schedules the thread the signal went to; until then a writer
// thread on the other core may finish the rename it had under way. A run that went on would
// rename long after this allowance, and its GIF or TV Wall would not be "old".
constexpr long kDeliveryAllowanceNs = 250'000'000;

// Looks at the change time and not the write time: a rename over the target brings in a file whose
// last write may lie before the signal, while common Linux file systems set the change time at the
// rename itself.
bool ChangedAfter(const fs::path& file, timespec when) {
    when.tv_nsec += kDeliveryAllowanceNs;
    // Carries full seconds over: 900,000,000 ns plus the allowance is 1,150,000,000 ns, which
    // becomes one second more and 150,000,000 ns.
    when.tv_sec += when.tv_nsec / 1'000'000'000;
    when.tv_nsec %= 1'000'000'000;
    // lstat looks at the entry itself and would not follow a link.
    struct stat st {};
    lstat(file.c_str(), &st);
    return st.st_ctim.tv_sec > when.tv_sec ||
           (st.st_ctim.tv_sec == when.tv_sec && st.st_ctim.tv_nsec > when.tv_nsec);
}

} // namespace

// SIGINT, SIGTERM, SIGHUP and SIGQUIT stop a run alike: exit 128 + the signal, no file renamed
// over its target after the signal, no temporary file left, also after a second signal. A
// temporary file a killed run left for the same target goes with the next run.
TEST(CommandLine, SignalsStopWithoutReplacingAndLeaveNoTemporary) {
#if defined(__SANITIZE_THREAD__)
    // The stop is a matter of one thread and its signal handler; under the thread checker each
    // full-size run takes minutes, and the other builds run this test.
    GTEST_SKIP() << "too slow under ThreadSanitizer; the other builds run it";
#endif
    struct Case {
        const char* what;
        // The file whose left-over temporary is planted before the run.
        std::string target;
        std::string arguments;
        // Sent one directly after the other, with no pause between them.
        std::vector<int> signals;
        int exitCode; // -1: ended by the second signal
    };
    // -y lets the run replace its targets, so the signal alone can keep them as they are. The
    // width of 1280 makes each picture costly, which keeps the run at work when the signal comes.
    const std::string big = Clip("h264_300.mp4") + " -y --width 1280 ";
    // The codes are 128 plus the signal's number: SIGHUP is 1, SIGTERM 15 and SIGQUIT 3, which
    // gives 129, 143 and 131. The rows cover one animation, one single picture and a sequence of
    // stills, as these reach their targets in different numbers of renames.
    const Case cases[] = {
        {"GIF, terminal closed",
         "a.gif",
         big + "--end 4 -o a.gif --fps 5 --gif-quality windows256",
         {SIGHUP},
         129},
        {"TV Wall", "wall.png", big + "--end 4 -o wall.png --tv-wall 4x4", {SIGTERM}, 143},
        {"stills", "s000.png", big + "-o s.png --fps 10", {SIGQUIT}, 131},
        {"stills, twice", "s007.png", big + "-o s.png --fps 10", {SIGINT, SIGINT}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Every target exists: whatever is renamed shows in its change time.
        for (const char* name : {"a.gif", "wall.png"}) std::ofstream(dir.file(name)) << "old";
        // Makes s000.png to s120.png, the 121 names that ten pictures a second from 0 to 12 s
        // need, with zeros in front up to three digits.
        for (int i = 0; i < 121; ++i)
            std::ofstream(dir.file("s" +
                                   std::string(i < 10    ? "00"
                                               : i < 100 ? "0"
                                                         : "") +
                                   std::to_string(i) + ".png"))
                << "old";
        // What a killed run of the same target left.
        const std::string stale = TemporaryNameFor(dir.file(c.target), 4194304, 0);
        // The run below has to clear this away. It is also handed to RunAndSignal, which would
        // otherwise take it for the program's own temporary file and send the signals too early.
        std::ofstream(stale) << "part";
        usleep(20000);

        const SignalRun run = RunAndSignal(c.arguments, dir.path(), c.signals, stale);
        // The second signal may strike before or after the program has finished its orderly stop,
        // so both a death by signal and a normal exit are right here.
        if (c.exitCode < 0) {
            EXPECT_TRUE(WIFSIGNALED(run.status) || WIFEXITED(run.status));
        } else {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode);
        }
        // No exception is passed this time: the planted file must be gone along with the run's
        // own.
        EXPECT_FALSE(HasTemporary(dir.path()));
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(ChangedAfter(entry.path(), run.signalled)) << entry.path();
        // Both files are checked in each case, also where the run has another target. The stills
        // are not compared with "old", because those finished before the signal may rightly have
        // been replaced.
        EXPECT_EQ(ReadText(dir.file("a.gif")), "old");
        EXPECT_EQ(ReadText(dir.file("wall.png")), "old");
    }
}

// Damaged input is written as far as it goes, and said so; the exit stays 0. A picture that
// does not decode leaves the names of the later ones as they would be.
TEST(CommandLine, DamagedInputIsWrittenAndTold) {
    // Covers two kinds of damage: a file cut off before its end, and a file whose length is right
    // but where some pictures do not decode.
    TempDir dir;
    const std::string d = dir.path().string();
    Outcome o = Lumaflip(Clip("truncated_50.mp4") + " -o cut.gif --quiet", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    // The second at which the clip breaks off is not fixed here, nor is the number of pictures
    // written; the searches look for the words around them. The 13 is one picture a second from 0
    // to 12 s, both ends counted.
    EXPECT_NE(o.errors.find("lumaflip: warning: the video ends at "), std::string::npos)
        << o.errors;
    EXPECT_NE(o.errors.find(" s, before the range's end (12 s); "), std::string::npos) << o.errors;
    EXPECT_NE(o.errors.find(" of 13 pictures written"), std::string::npos) << o.errors;

    fs::create_directory(dir.file("sound"));
    fs::create_directory(dir.file("damaged"));
    o = Lumaflip(Clip("mjpeg_10s.mov") + " -o sound/s.png --quiet", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    // The sound clip has to pass without a word, so that the warning of the damaged one can be put
    // down to the damage.
    EXPECT_EQ(o.errors, "");
    o = Lumaflip(Clip("mjpeg_10s_damaged.mov") + " -o damaged/s.png --quiet", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    EXPECT_NE(o.errors.find("pictures could not be decoded\n"), std::string::npos) << o.errors;
    // These stills must match byte for byte the ones of the same name from the sound clip. If a
    // lost picture gave its number to the next, each later name would hold a different picture.
    for (const char* later : {"s06.png", "s07.png", "s08.png", "s09.png"})
        EXPECT_EQ(ReadText(dir.file(std::string("damaged/") + later)),
                  ReadText(dir.file(std::string("sound/") + later)))
            << later;
}

// Running out of memory is a typed outcome with its own message and exit 1, never an abort.
TEST(CommandLine, RunningOutOfMemoryIsTold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers reserve their shadow memory up front, which no address-space limit allows.
    GTEST_SKIP() << "an address-space limit leaves a sanitized program no room to start";
#endif
    // ulimit counts in units of 1024 bytes, so 700000 is about 717 MB, less than the frames need.
    // It runs in the same shell just before the program, which inherits the limit, while the test
    // itself stays without one.
    TempDir dir;
    // "Best Quality" keeps about 890 MB of frames here, under its own 1 GiB limit but far
    // above what the process may have.
    const Outcome o = Lumaflip(Clip("h264_300.mp4") + " -o big.gif --fps 20 --width 1280 --quiet",
                               dir.path().string(), "ulimit -v 700000 && ");
    EXPECT_EQ(o.code, 1) << o.errors;
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the message open.
    EXPECT_EQ(o.errors.rfind("lumaflip: not enough memory for \"big.gif\"", 0), 0u) << o.errors;
    EXPECT_EQ(dir.entries(), 0u);
}

// A folder that takes no file is the output's fault, not the arguments'.
TEST(CommandLine, AFolderThatCannotBeWrittenIsAnOutputError) {
    TempDir dir;
    // Root writes through permission bits; /proc takes no new files from anyone.
    const std::string readOnly = geteuid() == 0 ? "/proc" : dir.file("read-only");
    if (geteuid() != 0) {
        fs::create_directory(readOnly);
        // The folder can be listed and entered but takes no new entry. These permissions replace
        // the old ones, they are not added to them.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const Outcome o = Lumaflip(Clip("keyframes_2s.mp4") + " -o " +
                                   ShellQuote(readOnly + "/shot.png") + " --quiet",
                               dir.path().string());
    // Given back before dir goes out of scope, since nothing could be taken out of a folder that
    // denies writing.
    if (geteuid() != 0) fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_EQ(o.code, 4) << o.errors;
    // The expected text stops after "/shot" because the number of the still comes next in the
    // name.
    EXPECT_EQ(o.errors.rfind("lumaflip: Cannot write \"" + readOnly + "/shot", 0), 0u) << o.errors;
}

// Frames wait in the temporary folder: without one the animation fails as one file does, with
// its reason, and nothing is left.
TEST(CommandLine, AnimationWithoutATemporaryFolderFailsCleanly) {
    // The variable stands directly before the program on the command line, so it holds for that
    // one run and not for the test. Nothing may be left in the output folder, although the failure
    // comes from another one.
    TempDir dir;
    const Outcome o = Lumaflip(Clip("h264.mp4") + " -o a.gif --gif-quality windows256 --quiet",
                               dir.path().string(), "TMPDIR=/nonexistent ");
    EXPECT_EQ(o.code, 4) << o.errors;
    // The whole message is compared: it counts the file as the other write failures do and ends
    // with the system's own reason.
    EXPECT_EQ(o.errors, "lumaflip: 1 file could not be written: Cannot keep the frames in the "
                        "temporary folder: No such file or directory\n");
    EXPECT_EQ(dir.entries(), 0u);
}

// The lines for refusals an end-to-end run cannot reach (the command line always names its
// folder), worded as a terminal line: no centring blanks.
TEST(CommandLine, RefusalLinesHaveNoLayout) {
    // Fills a result by hand and asks for its line. The same object goes through all steps, so
    // values of earlier refusals stay in it; each line has to depend on the current outcome and
    // refusal alone.
    OutputResult r;
    r.Outcome = OutputOutcome::Refused;
    r.Refusal = OutputRefusal::NoFolder;
    EXPECT_EQ(OutcomeLine(r), "Please select output folder!");
    r.Refusal = OutputRefusal::FolderUnusable;
    r.Path = "/x";
    // The path is set but does not appear in this line, unlike in the next refusal.
    EXPECT_EQ(OutcomeLine(r), "Error! current path is disabled!");
    r.Refusal = OutputRefusal::TargetIsInput;
    r.Path = "/v/a.gif";
    EXPECT_EQ(OutcomeLine(r), "\"/v/a.gif\" is the video being converted and cannot be "
                              "overwritten. Choose another folder or name for the output.");
    r.Refusal = OutputRefusal::Size;
    // The values are the problem, width, height, format and the limit for a side. Only the width
    // of 70000 exceeds 65535, yet the line names both sides.
    r.TooLarge = {SizeProblem::WallSide, 70000, 700, OutputFormat::Tga, 65535};
    EXPECT_EQ(OutcomeLine(r), "The TV Wall would be 70000 x 700 pixels, but TGA holds at most "
                              "65535 pixels a side. Lower the rows, columns, spacing or output "
                              "size.");
    // 36e9 bytes are 4000 x 3000 pixels x 3 bytes x 1000 frames. Divided by 2^30 that is 33.5 GiB,
    // and the limit of 1 << 30 bytes is shown as 1 GiB.
    r.TooLarge = {SizeProblem::BestQualityMemory,
                  4000,
                  3000,
                  OutputFormat::AnimatedGif,
                  0,
                  36e9,
                  1000,
                  int64_t(1) << 30};
    EXPECT_EQ(OutcomeLine(r), "\"Best Quality\" keeps all 1000 frames of 4000 x 3000 pixels at "
                              "once (33.5 GiB), above its limit of 1 GiB. Lower the output size, "
                              "the images per second or the length of the range, or choose "
                              "another quality.");
    r.Refusal = OutputRefusal::Crop;
    // One pixel too far: 33 + 32 = 65 in a picture 64 wide.
    r.BadCrop = CheckCrop({33, 0, 32, 24}, 64, 48);
    EXPECT_EQ(OutcomeLine(r),
              "the crop 32x24+33+0 does not fit inside the picture of 64 x 48 pixels");
    // The crop refusal is still set, but a cancelled run must not report it: the outcome is looked
    // at first.
    r.Outcome = OutputOutcome::Cancelled;
    EXPECT_EQ(OutcomeLine(r), "cancelled: nothing more was written");
    r.Outcome = OutputOutcome::Finished;
    EXPECT_EQ(OutcomeLine(r), "");
}

// Checks the wording for a limit that was met and one that was not. The first three results are
// copies with changes, so values not set again, such as the 8 MB limit in the third, come from the
// first.
TEST(CommandLine, SizeLimitLinesNameTheChoice) {
    SizeLimitResult best;
    best.Fits = true;
    // Sizes count in steps of 1024: 8 << 20 is 8388608 bytes, shown as 8.0 MB, and the 7969178
    // bytes below are 7.6 MB.
    best.LimitBytes = 8 << 20;
    best.Chosen = {12, 400, 225, GifPalette::Best, 128};
    best.Bytes = 7969178;
    SizeLimitResult fixed = best;
    fixed.LimitBytes = 600 << 10;
    // The values are images per second, width, height, palette, colours, dither and tolerance. A
    // fixed palette is told by its name, and the number of colours, 0 here, is left out.
    fixed.Chosen = {7.5, 200, 112, GifPalette::Netscape216, 0, false};
    fixed.Bytes = 500 << 10;
    SizeLimitResult lossy = best;
    // The tolerance of 40 is mentioned because it is not 0; the first result has none and its line
    // says nothing of it. With 0 colours set, this palette is told as 255 colours.
    lossy.Chosen = {12.5, 400, 225, GifPalette::BestPerFrame, 0, true, 40};
    SizeLimitResult none;
    none.LimitBytes = 8 << 20;
    // 9542042 / 1048576 is 9.1, the size in the line. Fits is not set for this result, and it gets
    // the wording for a limit that was missed.
    none.Smallest = 9542042;
    const std::pair<SizeLimitResult, const char*> cases[] = {
        {best, "8.0 MB limit: 12 images/s, 400 \u00d7 225, 128 colours, 7.6 MB"},
        {fixed, "600 KB limit: 7.5 images/s, 200 \u00d7 112, Netscape 216 Colors, no dither, "
                "500 KB"},
        {lossy, "8.0 MB limit: 12.5 images/s, 400 \u00d7 225, 255 colours, tolerance 40, 7.6 MB"},
        {none, "even the smallest setting gives about 9.1 MB, above the 8.0 MB limit: nothing was "
               "written"},
    };
    for (const auto& [result, line] : cases) EXPECT_EQ(SizeLimitLine(result), line);
}

// Several inputs, one of them no video: the good ones are written, the bad one is told under
// its name and in the summary, and the exit code is the bad one's.
TEST(CommandLine, SeveralInputsGoOnPastAFailingOne) {
    TempDir dir;
    const std::string d = dir.path().string();
    // Blanks, both kinds of quotes and letters beyond ASCII in one name, which has to come through
    // the shell, the program and the output name unchanged.
    const std::string odd = "spaces 'single' \"double\" \u00fcn\u00ef.mp4";
    Outcome o = Lumaflip(Clip(odd) + " " + Clip("random.avi") + " " + Clip("h264.mp4") +
                             " -o out/ --fps 5 --width 32",
                         d);
    EXPECT_EQ(o.code, 3) << o.errors;
    for (const char* name : {"spaces 'single' \"double\" \u00fcn\u00ef.gif", "h264.gif"}) {
        const DecodedGif gif = DecodeGifFile(dir.file(std::string("out/") + name));
        EXPECT_EQ(gif.error, "") << name;
        // At 5 a second a clip of 2 s gives ten pictures. The input that fails stands between the
        // two good ones, so h264.gif shows that the run went on after it.
        EXPECT_EQ(gif.pictures.size(), 10u) << name;
        EXPECT_EQ(gif.screenWidth, 32) << name;
    }
    EXPECT_FALSE(fs::exists(dir.file("out/random.gif")));
    const std::string bad = FixturePath("random.avi");
    EXPECT_NE(o.errors.find("lumaflip: \"" + bad + "\": cannot read"), std::string::npos)
        << o.errors;
    EXPECT_NE(o.errors.find("lumaflip: 1 of 3 inputs failed: \"" + bad + "\" (exit 3)\n"),
              std::string::npos)
        << o.errors;

    // A pattern names each file; the targets exist now, and -n keeps them all: nothing written.
    o = Lumaflip(Clip(odd) + " " + Clip("h264.mp4") + " -o 'out/{name}.gif' --fps 5 -n", d);
    // For each input keeping its only file means that nothing was written, which counts as a
    // failure with exit 1, as it does for a single input.
    EXPECT_EQ(o.code, 1) << o.errors;
    EXPECT_NE(o.errors.find("2 of 2 inputs failed"), std::string::npos) << o.errors;
    o = Lumaflip(Clip(odd) + " " + Clip("h264.mp4") + " -o 'pat/{name}-small.gif' --fps 5 -q", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    EXPECT_EQ(o.errors, "");
    // The text around {name} is kept, and the input's own ending is dropped before the name is put
    // in.
    EXPECT_TRUE(fs::exists(dir.file("pat/h264-small.gif")));
    EXPECT_TRUE(fs::exists(dir.file("pat/spaces 'single' \"double\" \u00fcn\u00ef-small.gif")));

    // Two inputs of one name would write one file.
    fs::create_directory(dir.file("again"));
    // The copy has the same file name in another folder. Output names are made without the input's
    // folder, so both inputs lead to h264.gif.
    fs::copy_file(FixturePath("h264.mp4"), dir.file("again/h264.mp4"));
    o = Lumaflip(Clip("h264.mp4") + " again/h264.mp4 -o out2/", d);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.errors.find("would both be written to \"out2/h264.gif\""), std::string::npos)
        << o.errors;
    // The clash has to be found before any work starts, so not even the output folder may exist.
    EXPECT_FALSE(fs::exists(dir.file("out2")));
}

// A size limit writes one file under it and says what it chose; a limit nothing meets writes
// nothing, keeps the file there and exits 1.
TEST(CommandLine, SizeLimitIsMetOrTold) {
    TempDir dir;
    const std::string d = dir.path().string();
    // Runs without --quiet because the line that tells the chosen settings is checked below.
    Outcome o = Lumaflip(Clip("h264.mp4") + " -o fit.gif --fps 10 --max-size 20k", d);
    EXPECT_EQ(o.code, 0) << o.errors;
    // "20k" means 20 x 1024 = 20480 bytes, and a file of exactly that size would still meet the
    // limit.
    EXPECT_LE(fs::file_size(dir.file("fit.gif")), 20u * 1024);
    EXPECT_NE(o.errors.find("20 KB limit: "), std::string::npos) << o.errors;
    // The file has to decode without an error: the limit is met by other settings, not by cutting
    // the data short.
    EXPECT_EQ(DecodeGifFile(dir.file("fit.gif")).error, "");

    { std::ofstream(dir.file("old.gif")) << "old"; }
    // 1k is the smallest limit the option takes. With -y the old file could be replaced, so it is
    // the missed limit that has to keep it.
    o = Lumaflip(Clip("h264.mp4") + " -o old.gif --fps 10 --max-size 1k -y", d);
    EXPECT_EQ(o.code, 1) << o.errors;
    EXPECT_NE(o.errors.find("lumaflip: even the smallest setting gives about "), std::string::npos)
        << o.errors;
    EXPECT_EQ(ReadText(dir.file("old.gif")), "old");
    EXPECT_EQ(dir.entries(), 2u); // fit.gif, old.gif: nothing left beside them
}
