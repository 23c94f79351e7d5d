// SPDX-License-Identifier: GPL-3.0-or-later
// The player's choices of display, window scale, loop, recording and the
// music's level, as the command line and the settings file give them, and
// the command line's own reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class DisplayMode { fullscreen, desktop, window };

// A choice left empty falls back to the next source: command line, then the
// settings file, then the defaults (the 640x480 full screen, the busy loop,
// the music at its full level).
struct Choices {
    std::optional<DisplayMode> display;
    std::optional<int> scale;      // the window's whole factor, 1 or more
    std::optional<bool> lowpower;  // rest between ticks instead of redrawing
    std::optional<bool> record;    // write every game played to the replay folder
    std::optional<int> volume;     // the music's level in per cent, 0 to maxvolume
    std::optional<bool> mute;      // the music silenced
};

struct CommandLine {
    Choices choices;
    bool help = false;     // --help: print the usage, exit 0
    bool version = false;  // --version: print the version, exit 0
    std::string play;      // --play FILE: the replay to show; empty for none
    bool best = false;     // --best: list the best recorded games, exit
    std::string error;     // what is wrong with the command line; empty when nothing
};

// An option of the command line: its name and the argument it takes.
struct Option {
    const char* name;      // "--scale"
    const char* argument;  // "N"; empty for none
};
// Every option, in the order the usage lists them; the command line refuses
// any other name.  The usage, the README and the manual page describe each.
extern const std::vector<Option> commandoptions;

constexpr int maxscale = 100;  // far beyond any desktop; keeps the factor's arithmetic small
constexpr int maxvolume = 100; // the music's level as the module plays it, the default

// Reads argv[1..argc-1].  Later options override earlier ones.  A scale with
// no display chosen opens a window: the factor is a window's.
CommandLine parse_command_line(int argc, const char* const* argv);
// The usage text that --help prints and a refused command line follows with.
std::string usage();
// The name of a display choice as the command line and the settings file spell it.
const char* displayname(DisplayMode d);
// The display choice named `name`, or none.
std::optional<DisplayMode> displaynamed(const std::string& name);
// A whole number from 1 to maxscale, or none for anything else.
std::optional<int> scalefrom(const std::string& text);
// A whole number from 0 to maxvolume, or none for anything else.
std::optional<int> volumefrom(const std::string& text);
