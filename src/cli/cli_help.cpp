/*
 * Builds the text that --help prints, from the same option table the parser reads, so a new row
 * there shows up here by itself. Fixed prose stands before and after the rows. Each row becomes
 * the option's spelling, padded to a column, followed by its help text and default, wrapped word
 * by word under that column.
 */
#include <algorithm>

#include "cli/cli_option_table.h"

using cli_options::Option;
using cli_options::Options;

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
        // A spelling that reaches the column or passes it still gets one blank before the text, so
        // the two never run together.
        line.resize(std::max(kNameColumn, line.size() + 1), ' ');
        std::string text = o.Help;
        // "default" stays on the line of the value it names.
        if (o.Default) text += std::string("; default\x1f") + o.Default;
        // Words go on while they fit; the rest continues under the text's column.
        size_t at = 0;
        while (at < text.size()) {
            // The mark between "default" and its value is not a blank, so this search keeps both
            // in one word.
            size_t end = text.find(' ', at);
            // Without this, end + 1 would wrap from npos to 0 and the loop would start the text
            // over.
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(at, end - at);
            std::replace(word.begin(), word.end(), '\x1f', ' ');
            // A line of 90 characters takes a word of 9 but not one of 10. The first test keeps a
            // word longer than the whole column from leaving an empty line before it.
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
