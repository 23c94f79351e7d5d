// The command line: the display and loop options with the usual conventions
// (--help, --version, --scale N or --scale=N, a refusal naming what is wrong).
#include "platform/options.h"

#include <cstdlib>

namespace {

const char* const usagetext =
    "Usage: brakmoor [OPTION]...\n"
    "A small arcade game of a ruler who grows an empire of blood.\n"
    "With no option it runs full screen at 640x480.\n"
    "\n"
    "  --window        play in a window, the picture enlarged by a whole factor\n"
    "  --scale N       the window's factor, from 1 to the largest that fits the\n"
    "                  desktop (default: the largest that leaves room for the frame)\n"
    "  --desktop       full screen at the desktop's own resolution, the picture\n"
    "                  enlarged by the largest whole factor and centred on black\n"
    "  --fullscreen    full screen at 640x480 (the default)\n"
    "  --low-power     rest until the next tick when nothing has changed\n"
    "                  (the default in a window)\n"
    "  --no-low-power  draw and present without pause (the default in full screen)\n"
    "  --record        write every game played to the replay folder\n"
    "  --no-record     record nothing (the default)\n"
    "  --play FILE     show the recorded game in FILE, then its game-over screen,\n"
    "                  and exit; Esc leaves at once\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Alt+Enter switches between the window and full screen. The choices are kept\n"
    "in $XDG_CONFIG_HOME/brakmoor/settings.cfg (else ~/.config/brakmoor/settings.cfg);\n"
    "the command line overrides them. Replays are kept in\n"
    "$XDG_DATA_HOME/brakmoor/replays (else ~/.local/share/brakmoor/replays).\n";

// `arg`, up to an '=' in it, names an option.
bool known(const std::string& arg)
{
    const std::string name = arg.substr(0, arg.find('='));
    for (const Option& o : commandoptions)
        if (name == o.name)
            return true;
    return false;
}

}  // namespace

const std::vector<Option> commandoptions = {
    {"--window", ""},    {"--scale", "N"},      {"--desktop", ""},   {"--fullscreen", ""},
    {"--low-power", ""}, {"--no-low-power", ""}, {"--record", ""},    {"--no-record", ""},
    {"--play", "FILE"},  {"--help", ""},         {"--version", ""},
};

std::string usage()
{
    return usagetext;
}

const char* displayname(DisplayMode d)
{
    switch (d) {
    case DisplayMode::desktop:
        return "desktop";
    case DisplayMode::window:
        return "window";
    case DisplayMode::fullscreen:
        break;
    }
    return "fullscreen";
}

std::optional<DisplayMode> displaynamed(const std::string& name)
{
    for (DisplayMode d : {DisplayMode::fullscreen, DisplayMode::desktop, DisplayMode::window})
        if (name == displayname(d))
            return d;
    return std::nullopt;
}

std::optional<int> scalefrom(const std::string& text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::atoi(text.c_str());
    if (n < 1 || n > maxscale)
        return std::nullopt;
    return n;
}

CommandLine parse_command_line(int argc, const char* const* argv)
{
    CommandLine cl;
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-", 0) == 0 && !known(arg))
            cl.error = "unknown option '" + arg + "'";
        else if (arg == "--help")
            cl.help = true;
        else if (arg == "--version")
            cl.version = true;
        else if (arg == "--low-power")
            cl.choices.lowpower = true;
        else if (arg == "--no-low-power")
            cl.choices.lowpower = false;
        else if (arg == "--record")
            cl.choices.record = true;
        else if (arg == "--no-record")
            cl.choices.record = false;
        else if (arg == "--play" || arg.rfind("--play=", 0) == 0) {
            if (arg != "--play")
                cl.play = arg.substr(7);
            else if (i + 1 < argc)
                cl.play = argv[++i];
            if (cl.play.empty())
                cl.error = "--play needs a replay file";
        } else if (arg.rfind("--", 0) == 0 && displaynamed(arg.substr(2)))
            cl.choices.display = displaynamed(arg.substr(2));
        else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg != "--scale")
                value = arg.substr(8);
            else if (i + 1 < argc)
                value = argv[++i];
            else {
                cl.error = "--scale needs a number";
                break;
            }
            cl.choices.scale = scalefrom(value);
            if (!cl.choices.scale)
                cl.error = "--scale takes a whole number from 1 to " + std::to_string(maxscale) + ", not '" + value + "'";
        } else if (arg.rfind("-", 0) == 0)
            cl.error = "unknown option '" + arg + "'";
        else
            cl.error = "unexpected argument '" + arg + "'";
    }
    return cl;
}
