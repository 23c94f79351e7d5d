// SPDX-License-Identifier: GPL-3.0-or-later
// The player's choices, each written once as a row of one table: its entry
// in the settings file, what a value must be, its default, its spellings on
// the command line and what the usage, the README and the manual page say of
// each.  The command line, the settings file, the merge of the two and those
// texts all come from the table.
#pragma once

#include <functional>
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
    // One more key for each of the game's own (platform/keys.h), as a scancode.
    std::optional<int> keyup, keydown, keyleft, keyright, keypause, keymute;
};

constexpr int maxscale = 100;  // far beyond any desktop; keeps the factor's arithmetic small
constexpr int maxvolume = 100; // the music's level as the module plays it, the default

struct CommandLine;

// One spelling of a choice on the command line, and the words for it.
struct Option {
    const char* name;      // "--scale"
    const char* argument;  // "N"; empty for none
    const char* value;     // the value it chooses, as the settings file spells it; empty: its argument's
    const char* usage;     // the usage's words for it, wrapped by usage()
    const char* readme;    // its cell in the README's table; empty: in the cell of the option before
    const char* manual;    // its paragraph in the manual page, in roff
    const char* guide;     // its cell in the player's guide's table; empty, as `readme`
    const char* alias = "";  // a short spelling that does the same: "-h"; empty for none
};

// A choice: an entry of the settings file with its options, or an action
// of the command line alone (a key that is empty).
struct Choice {
    const char* key = "";       // its entry in the settings file: "low_power"
    std::string wants;          // what a value must be, for a refusal: "yes or no"
    const char* needs = "";     // what an option's missing argument must be: "a number"
    const char* fallback = "";  // the default, as the file spells it; empty where the desktop decides
    const char* example = "";   // a value for the documents' example of a settings file
    const char* lone = "";      // what a lone argument is, in the plural, when it is this
                                // choice's first option's argument ("replay files"); empty: none
    std::vector<Option> options;
    // An entry's: `text` into `c`; false, leaving `c`, when it is not one of its values.
    std::function<bool(Choices& c, const std::string& text)> read;
    // An entry's: its value in `c` as the file spells it, none where not chosen.
    std::function<std::optional<std::string>(const Choices& c)> write;
    // An entry's: the choice of `from`, when made, into `into`.
    std::function<void(Choices& into, const Choices& from)> take;
    // An action's: done with the option's argument; false when that is refused.
    std::function<bool(CommandLine& cl, const std::string& argument)> act;
};

// Every choice, in the order a new settings file lists its entries and the
// usage, the README and the manual page their options.
const std::vector<Choice>& choicetable();
// The entry of the settings file named `key`, or none.
const Choice* choicekeyed(const std::string& key);

// `first`'s choices, and `then`'s where `first` made none.
Choices over(const Choices& first, const Choices& then);
// The defaults that are plain values; the scale and the loop are left to the desktop.
Choices defaults();

// The name of a display choice as the command line and the settings file spell it.
const char* displayname(DisplayMode d);
// The display choice named `name`, or none.
std::optional<DisplayMode> displaynamed(const std::string& name);

// The usage's option lines, each option's words wrapped beside its name.
std::string usage_options();
// The README's table of options, its header row included, a line for each row.
std::string readme_options();
// The same table of the player's guide, docs/playing.md.
std::string guide_options();
// The example of a settings file that the README, the guide and the manual
// page show: its section's line, then each entry with its example value.
std::string settings_example();
// The manual page's SYNOPSIS section, after its .SH line: the options of each
// entry as one choice, then a line for each action.
std::string manual_synopsis();
// The manual page's OPTIONS section, after its .SH line: a .TP paragraph for each option.
std::string manual_options();
