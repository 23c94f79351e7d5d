// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the display, loop, music and recording options with the
// usual conventions (--help, --version, --scale N or --scale=N, a refusal
// naming what is wrong).
#include "platform/options.h"

#include "platform/text.h"

#include <cstdlib>

namespace {

const char* const usagetext =
    "Usage: brakmoor [OPTION]...\n"
    "A small arcade game of a ruler who grows an empire of blood.\n"
    "With no option it runs full screen at 640x480.\n"
    "\n"
    "  --window        play in a window, the picture enlarged by a whole factor\n"
    "  --scale N       the window's factor, from 1 to the largest that fits the\n"
    "                  desktop (default: the largest that leaves room for the\n"
    "                  frame); without --fullscreen or --desktop it opens the window\n"
    "  --desktop       full screen at the desktop's own resolution, the picture\n"
    "                  enlarged by the largest whole factor and centred on black\n"
    "  --fullscreen    full screen at 640x480 (the default), or as --desktop where\n"
    "                  the display cannot truly show 640x480\n"
    "  --low-power     rest until the next tick when nothing has changed\n"
    "                  (the default of a run begun in a window)\n"
    "  --no-low-power  draw and present without rest (the default of a run begun\n"
    "                  full screen)\n"
    "  --volume N      the music's level, from 0 to 100 per cent (default: 100)\n"
    "  --mute          start with the music silenced\n"
    "  --no-mute       start with the music heard (the default)\n"
    "  --record        write every game played to the replay folder\n"
    "  --no-record     record nothing (the default)\n"
    "  --play FILE     show the recorded game in FILE (a lost one then its\n"
    "                  game-over screen) and exit; Esc leaves at once\n"
    "  --best          list the ten best recorded games, best score first, and exit\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Keys:\n"
    "  maker's card    any key or the left mouse button skips it\n"
    "  title           Up or Down chooses Start or Exit, Space takes it, Esc leaves,\n"
    "                  B shows the best games (Space watches one, Esc returns)\n"
    "  story           any key turns the page; a key with Esc held skips the rest\n"
    "  game            the arrow keys move (only onto blood) or turn, Esc abandons\n"
    "                  the game, P or Pause pauses and resumes it, M mutes and\n"
    "                  unmutes the music\n"
    "  game over       any key, after one second, returns to the title\n"
    "  any screen      Alt+Enter switches between the window and full screen\n"
    "\n"
    "The choices, Alt+Enter's and M's among them, are kept in\n"
    "$XDG_CONFIG_HOME/brakmoor/settings.cfg (else ~/.config/brakmoor/settings.cfg);\n"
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

// `arg` is the option `name`, alone or as "name=VALUE".
bool takes(const std::string& arg, const std::string& name)
{
    return arg == name || arg.rfind(name + "=", 0) == 0;
}

// The value of the option `name` in `arg`: after its '=', else the next
// argument, which is then used up; none when there is no next one.
std::optional<std::string> valueof(const std::string& arg, const std::string& name, int& i, int argc,
                                   const char* const* argv)
{
    if (arg != name)
        return arg.substr(name.size() + 1);
    if (i + 1 < argc)
        return std::string(argv[++i]);
    return std::nullopt;
}

std::optional<int> wholefrom(const std::string& text, int least, int most)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::atoi(text.c_str());
    if (n < least || n > most)
        return std::nullopt;
    return n;
}

// The whole number from `least` to `most` that the option `name` in `arg`
// gives, into `choice`; what is wrong with it, or empty.
std::string number(const std::string& arg, const std::string& name, int& i, int argc, const char* const* argv,
                   int least, int most, std::optional<int>& choice)
{
    const std::optional<std::string> value = valueof(arg, name, i, argc, argv);
    if (!value)
        return name + " needs a number";
    choice = wholefrom(*value, least, most);
    if (!choice)
        return name + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
               ", not '" + shown(*value) + "'";
    return {};
}

}  // namespace

const std::vector<Option> commandoptions = {
    {"--window", ""},    {"--scale", "N"},      {"--desktop", ""},   {"--fullscreen", ""},
    {"--low-power", ""}, {"--no-low-power", ""}, {"--volume", "N"},   {"--mute", ""},
    {"--no-mute", ""},   {"--record", ""},       {"--no-record", ""}, {"--play", "FILE"},
    {"--best", ""},      {"--help", ""},      {"--version", ""},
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

std::optional<int> scalefrom(const std::string& text) { return wholefrom(text, 1, maxscale); }

std::optional<int> volumefrom(const std::string& text) { return wholefrom(text, 0, maxvolume); }

CommandLine parse_command_line(int argc, const char* const* argv)
{
    CommandLine cl;
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-", 0) == 0 && !known(arg))
            cl.error = "unknown option '" + shown(arg) + "'";
        else if (arg == "--help")
            cl.help = true;
        else if (arg == "--version")
            cl.version = true;
        else if (arg == "--best")
            cl.best = true;
        else if (arg == "--low-power")
            cl.choices.lowpower = true;
        else if (arg == "--no-low-power")
            cl.choices.lowpower = false;
        else if (arg == "--record")
            cl.choices.record = true;
        else if (arg == "--no-record")
            cl.choices.record = false;
        else if (arg == "--mute")
            cl.choices.mute = true;
        else if (arg == "--no-mute")
            cl.choices.mute = false;
        else if (takes(arg, "--play")) {
            cl.play = valueof(arg, "--play", i, argc, argv).value_or("");
            if (cl.play.empty())
                cl.error = "--play needs a replay file";
        } else if (arg.rfind("--", 0) == 0 && displaynamed(arg.substr(2)))
            cl.choices.display = displaynamed(arg.substr(2));
        else if (takes(arg, "--scale"))
            cl.error = number(arg, "--scale", i, argc, argv, 1, maxscale, cl.choices.scale);
        else if (takes(arg, "--volume"))
            cl.error = number(arg, "--volume", i, argc, argv, 0, maxvolume, cl.choices.volume);
        else if (arg.rfind("-", 0) == 0)
            cl.error = "unknown option '" + shown(arg) + "'";
        else
            cl.error = "unexpected argument '" + shown(arg) + "'";
    }
    if (cl.choices.scale && !cl.choices.display)
        cl.choices.display = DisplayMode::window;
    return cl;
}
