/*
 * Turns the command line's arguments into a CliRequest, or into an error message for the first
 * mistake found. A first pass goes from left to right, checks and stores each option by its table
 * row, and collects the inputs. Rules that tie several options together wait for a second pass,
 * since options may come in any order. That pass also settles the output format.
 */
#include "cli/cli_options.h"

#include <algorithm>

#include "cli/cli_option_table.h"

using namespace cli_options;

namespace {

// The checks that need every option: run once the arguments are read.
bool CheckWhole(CliRequest& r, const std::vector<std::string>& positional,
                const std::vector<std::pair<std::string, Formats>>& formatOptions,
                const std::vector<const Option*>& given, std::string& error) {
    // The request keeps only the last value stored, so after "-y -n" it shows just Never.
    // Conflicts and options that lack a partner can only be seen in the list of rows given.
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
    // The extension counts last: --format goes first, then the folder rule above.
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
    // Only now is the format final; "--loop 2 --format png" stops here.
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

// On a mistake r may already hold the values of the options before it.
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
        // Only long options split, and at the first '=': "--text=a=b" stores "a=b", while "-o=x"
        // is looked up whole and is unknown.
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
            // Takes the next argument even if it starts with a dash, so "--text -y" makes "-y" the
            // caption.
            v.Text = args[++i];
        }
        if (!ReadValue(*o, arg, v, error)) return false;
        // Must come before Store, which may narrow the list, as "--depth 16" does.
        v.AppliesTo = o->AppliesTo;
        o->Store(r, v);
        given.push_back(o);
        // An empty list means every format. Recorded here, it would match none in the closing
        // check and refuse the option everywhere.
        if (!v.AppliesTo.empty()) formatOptions.emplace_back(arg, v.AppliesTo);
    }
    // "lumaflip --help" has no input or output, which the closing checks would refuse.
    if (r.Help || r.Version) return true;
    return CheckWhole(r, positional, formatOptions, given, error);
}
