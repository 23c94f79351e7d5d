// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each option chooses, the last of two choices winning,
// and every refusal naming what is wrong.
#include "platform/options.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

CommandLine parsed(std::vector<const char*> args)
{
    args.insert(args.begin(), "brakmoor");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, NoOptionChoosesNothing)
{
    const CommandLine cl = parsed({});
    EXPECT_EQ(cl.error, "");
    EXPECT_FALSE(cl.choices.display || cl.choices.scale || cl.choices.lowpower || cl.choices.record ||
                 cl.choices.volume || cl.choices.mute || cl.help || cl.version);
}

TEST(CommandLine, EachOptionSetsItsChoiceAndTheLastOneWins)
{
    const struct {
        std::vector<const char*> args;
        std::optional<DisplayMode> display;
        std::optional<int> scale;
        std::optional<bool> lowpower;
    } cases[] = {
        {{"--window"}, DisplayMode::window, {}, {}},
        {{"--desktop"}, DisplayMode::desktop, {}, {}},
        {{"--fullscreen"}, DisplayMode::fullscreen, {}, {}},
        {{"--window", "--fullscreen"}, DisplayMode::fullscreen, {}, {}},
        // A scale alone is a window's; beside a full screen, the window Alt+Enter opens.
        {{"--scale", "3"}, DisplayMode::window, 3, {}},
        {{"--scale=12", "--window"}, DisplayMode::window, 12, {}},
        {{"--scale", "2", "--scale", "100"}, DisplayMode::window, 100, {}},
        {{"--fullscreen", "--scale", "3"}, DisplayMode::fullscreen, 3, {}},
        {{"--scale", "3", "--desktop"}, DisplayMode::desktop, 3, {}},
        {{"--low-power"}, {}, {}, true},
        {{"--low-power", "--no-low-power"}, {}, {}, false},
        {{"--no-low-power", "--desktop", "--low-power"}, DisplayMode::desktop, {}, true},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parsed(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(cl.error, "");
        EXPECT_EQ(cl.choices.display, c.display);
        EXPECT_EQ(cl.choices.scale, c.scale);
        EXPECT_EQ(cl.choices.lowpower, c.lowpower);
    }
    EXPECT_EQ(parsed({"--volume", "0"}).choices.volume, 0);
    EXPECT_EQ(parsed({"--volume=100", "--volume", "35"}).choices.volume, 35);
    EXPECT_FALSE(parsed({"--volume", "35"}).choices.display) << "the music's level chooses no display";
    EXPECT_EQ(parsed({"--mute"}).choices.mute, true);
    EXPECT_EQ(parsed({"--mute", "--no-mute"}).choices.mute, false);
    EXPECT_EQ(parsed({"--record"}).choices.record, true);
    EXPECT_EQ(parsed({"--record", "--no-record"}).choices.record, false);
    EXPECT_EQ(parsed({"--play", "a.json"}).play, "a.json");
    EXPECT_EQ(parsed({"--play=a.json", "--play", "b.json", "--window"}).play, "b.json");
    EXPECT_EQ(parsed({"--play", "--window"}).play, "--window") << "the argument after --play is its file";
    EXPECT_TRUE(parsed({"--window", "--help"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
}

TEST(CommandLine, BadInputIsRefusedNamingWhatIsWrong)
{
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--windowed"}, "unknown option '--windowed'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--Window"}, "unknown option '--Window'"},
        {{"window"}, "unexpected argument 'window'"},
        {{"--scale"}, "--scale needs a number"},
        {{"--window", "--scale"}, "--scale needs a number"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 100, not '0'"},
        {{"--scale", "101"}, "--scale takes a whole number from 1 to 100, not '101'"},
        {{"--scale", "-2"}, "--scale takes a whole number from 1 to 100, not '-2'"},
        {{"--scale", "2.5"}, "--scale takes a whole number from 1 to 100, not '2.5'"},
        {{"--scale", "3x"}, "--scale takes a whole number from 1 to 100, not '3x'"},
        {{"--scale="}, "--scale takes a whole number from 1 to 100, not ''"},
        {{"--scale", "99999999999"}, "--scale takes a whole number from 1 to 100, not '99999999999'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--play"}, "--play needs a replay file"},
        {{"--play="}, "--play needs a replay file"},
        {{"--recording"}, "unknown option '--recording'"},
        {{"--volume"}, "--volume needs a number"},
        {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
        {{"--volume", "-1"}, "--volume takes a whole number from 0 to 100, not '-1'"},
        {{"--volume=loud"}, "--volume takes a whole number from 0 to 100, not 'loud'"},
        {{"--mute=yes"}, "unknown option '--mute=yes'"},
        // What the terminal would take for its own commands is shown escaped, and a long value cut.
        {{"--volume", "\x1b[31mloud"}, "--volume takes a whole number from 0 to 100, not '\\u001b[31mloud'"},
        {{"--\x1b]0;title\x07"}, "unknown option '--\\u001b]0;title\\u0007'"},
        {{"red\x9b.json"}, "unexpected argument 'red\\x9b.json'"},
        {{"--scale", "\xc2\x9b" "2J"}, "--scale takes a whole number from 1 to 100, not '\\u009b2J'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.args).error, c.error) << c.args.back();
    const std::string huge(64 * 1024, '7');
    EXPECT_EQ(parsed({"--volume", huge.c_str()}).error,
              "--volume takes a whole number from 0 to 100, not '" + std::string(60, '7') + "...'");
}

TEST(CommandLine, EveryOptionIsTakenWithItsArgument)
{
    for (const Option& o : commandoptions) {
        const std::string argument = o.argument;
        const CommandLine cl = argument.empty()   ? parsed({o.name})
                               : argument == "N" ? parsed({o.name, "2"})
                                                 : parsed({o.name, "replay.json"});
        EXPECT_EQ(cl.error, "") << o.name << " " << argument;
    }
}

// "--name ARG" for each option of the list.
std::set<std::string> named(const std::vector<Option>& options)
{
    std::set<std::string> names;
    for (const Option& o : options)
        names.insert(std::string(o.name) + (*o.argument ? " " : "") + o.argument);
    return names;
}

// The usage's option lines: "  --name ARG   what it does".
std::vector<std::string> usage_options(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  --", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string name, next;
        words >> name >> next;
        const bool argument = !next.empty() && next.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        names.push_back(argument ? name + " " + next : name);
    }
    return names;
}

// The lines of `text` after the line `heading`.
std::vector<std::string> lines_after(const std::string& text, const std::string& heading)
{
    std::vector<std::string> after;
    std::istringstream lines(text);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        if (found)
            after.push_back(line);
        found = found || line == heading;
    }
    return after;
}

// The first column of the README's table under "| Option | What |": `--name ARG`, comma-separated.
std::vector<std::string> readme_options(const std::string& text)
{
    std::vector<std::string> names;
    const std::vector<std::string> lines = lines_after(text, "| Option | What |");
    for (std::size_t i = 1; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {  // past the rule
        const std::string cell = lines[i].substr(1, lines[i].find('|', 1) - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const std::size_t close = cell.find('`', open + 1);
            names.push_back(cell.substr(open + 1, close - open - 1));
            open = close;
        }
    }
    return names;
}

// The tags of the manual page's OPTIONS section: ".TP" then ".B \-\-name" or ".BI \-\-name " ARG"".
std::vector<std::string> manual_options(const std::string& text)
{
    std::vector<std::string> names;
    const std::vector<std::string> lines = lines_after(text, ".SH OPTIONS");
    for (std::size_t i = 0; i + 1 < lines.size() && lines[i].rfind(".SH", 0) != 0; ++i) {
        if (lines[i] != ".TP")
            continue;
        const std::string& line = lines[++i];
        std::string tag;
        for (std::size_t c = line.find(' '); c < line.size(); ++c)
            if (line.compare(c, 2, "\\-") == 0)
                tag += '-', ++c;
            else if (line[c] != '"')
                tag += line[c];
        std::istringstream words(tag);
        std::string name, argument;
        words >> name >> argument;
        names.push_back(argument.empty() ? name : name + " " + argument);
    }
    return names;
}

std::string whole_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What `described` lacks, repeats and adds against the options the command line takes.
std::string differences(const std::vector<std::string>& described)
{
    const std::set<std::string> taken = named(commandoptions);
    std::string out;
    for (const std::string& n : taken) {
        const auto times = std::count(described.begin(), described.end(), n);
        if (times != 1)
            out += (times ? "more than once: '" : "missing: '") + n + "'; ";
    }
    for (const std::string& n : described)
        if (!taken.count(n))
            out += "not an option: '" + n + "'; ";
    return out;
}

TEST(CommandLine, TheUsageTheReadmeAndTheManualPageDescribeEachOptionOnce)
{
    EXPECT_EQ(differences(usage_options(usage())), "") << "in the usage";
    EXPECT_EQ(differences(readme_options(whole_file(SOURCE_DIR "/README.md"))), "") << "in README.md";
    EXPECT_EQ(differences(manual_options(whole_file(SOURCE_DIR "/packaging/brakmoor.6"))), "")
        << "in packaging/brakmoor.6";
    for (const char* place : {"settings.cfg", "brakmoor/replays"})
        EXPECT_NE(usage().find(place), std::string::npos) << place;
}

}  // namespace
