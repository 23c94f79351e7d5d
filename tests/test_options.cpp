// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each option chooses, the last of two choices winning,
// a lone argument as the replay, every refusal naming what is wrong, the
// merge of two sources of choices, and the texts made from the table.
#include "platform/options.h"
#include "platform/wholenumber.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes the arguments without the program's name and puts one in front, as main's argv has it. The
// vector comes by value, so the insertion leaves the callers' tables as they were, and they still
// print c.args[0] or c.args.back() afterwards. No null pointer follows the last argument, so the
// parser has to stop at the count it is given.
CommandLine parsed(std::vector<const char*> args)
{
    args.insert(args.begin(), "brakmoor");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, NoOptionChoosesNothing)
{
    // With only the program's name left, the count is 1. The optionals below are true when they
    // hold a value, so a choice set to 0 or false would fail the check as well.
    const CommandLine cl = parsed({});
    EXPECT_EQ(cl.error, "");
    EXPECT_FALSE(cl.choices.display || cl.choices.scale || cl.choices.lowpower || cl.choices.record ||
                 cl.choices.volume || cl.choices.mute || cl.help || cl.version);
}

TEST(CommandLine, EachOptionSetsItsChoiceAndTheLastOneWins)
{
    // An empty {} in a row means that the choice must stay unset, not that it goes unchecked:
    // --low-power must leave both display and scale without a value.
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
    // An empty optional is not equal to 0, so this holds only if the volume was really set to 0.
    // The checks against false below work the same way: --no-mute has to record a choice, not just
    // drop the earlier one.
    EXPECT_EQ(parsed({"--volume", "0"}).choices.volume, 0);
    EXPECT_EQ(parsed({"--volume=100", "--volume", "35"}).choices.volume, 35);
    EXPECT_FALSE(parsed({"--volume", "35"}).choices.display) << "the music's level chooses no display";
    EXPECT_EQ(parsed({"--mute"}).choices.mute, true);
    EXPECT_EQ(parsed({"--mute", "--no-mute"}).choices.mute, false);
    EXPECT_EQ(parsed({"--record"}).choices.record, true);
    EXPECT_EQ(parsed({"--record", "--no-record"}).choices.record, false);
    EXPECT_EQ(parsed({"--play", "a.json"}).play, "a.json");
    // The two spellings mix freely: the "=" form sets a.json, the separate form replaces it, and
    // --window is still read as an option. Naming the file twice with --play is no error, whereas
    // a lone argument beside --play is one, as the refusals below show.
    EXPECT_EQ(parsed({"--play=a.json", "--play", "b.json", "--window"}).play, "b.json");
    EXPECT_EQ(parsed({"--play", "--window"}).play, "--window") << "the argument after --play is its file";
    EXPECT_EQ(parsed({"a.json"}).play, "a.json") << "a lone argument is the replay";
    EXPECT_EQ(parsed({"--window", "a.json", "--mute"}).play, "a.json");
    EXPECT_TRUE(parsed({"--window", "--help"}).help);
    EXPECT_TRUE(parsed({"-h"}).help);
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
        // A lone argument is the replay to play: one alone.
        {{""}, "unexpected argument ''"},
        {{"a.json", "window"}, "two replay files, 'a.json' and 'window': give one"},
        {{"--play", "a.json", "b.json"}, "two replay files, 'a.json' and 'b.json': give one"},
        {{"b.json", "--play=a.json"}, "two replay files, 'b.json' and 'a.json': give one"},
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
        {{"a.json", "red\x9b.json"}, "two replay files, 'a.json' and 'red\\x9b.json': give one"},
        {{"--scale", "\xc2\x9b" "2J"}, "--scale takes a whole number from 1 to 100, not '\\u009b2J'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.args).error, c.error) << c.args.back();
    // 65536 digits go in, and 60 of them and three dots come back, so the length of the message
    // does not follow the length of the input. The string is a named variable because parsed() is
    // handed only a pointer into it.
    const std::string huge(64 * 1024, '7');
    EXPECT_EQ(parsed({"--volume", huge.c_str()}).error,
              "--volume takes a whole number from 0 to 100, not '" + std::string(60, '7') + "...'");
}

TEST(WholeNumber, OnlyPlainDigitsInTheRangeAreANumber)
{
    // Both bounds belong to the range, and {} means refused. Leading zeros are fine, so "007" is
    // 7, but a sign, a space or a trailing letter is not. The largest long long is read exactly,
    // and the number one above it is refused instead of wrapping round.
    const struct {
        const char* text;
        long long least, most;
        std::optional<long long> n;
    } cases[] = {
        {"0", 0, 100, 0},         {"100", 0, 100, 100},   {"007", 1, 100, 7},  {"101", 0, 100, {}},
        {"0", 1, 100, {}},        {"5", 0, 0, {}},        {"", 0, 100, {}},    {"+5", 0, 100, {}},
        {"-0", 0, 100, {}},       {" 5", 0, 100, {}},     {"5 ", 0, 100, {}},  {"5x", 0, 100, {}},
        {"9223372036854775807", 0, LLONG_MAX, LLONG_MAX}, {"9223372036854775808", 0, LLONG_MAX, {}},
        {"99999999999999999999999", 0, 100, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(whole_number(c.text, c.least, c.most), c.n) << "'" << c.text << "' " << c.least << ".." << c.most;
}

// The argument given to an option in these tests.
const char* argument_for(const Option& o)
{
    // Wrapping the argument in a string compares its text, not two pointers. The 2 lies within the
    // ranges of both --scale (1 to 100) and --volume (0 to 100). Both results are literals, so the
    // pointer stays good after the return.
    return std::string(o.argument) == "N" ? "2" : "replay.json";
}

TEST(CommandLine, EveryOptionIsTakenAndChoosesWhatItsEntrySays)
{
    // The cases come from the table itself, so an option added there is tried here without a
    // change to this test, and one the parser does not know shows up as an error.
    for (const Choice& c : choicetable())
        for (const Option& o : c.options) {
            SCOPED_TRACE(o.name);
            // An empty argument text marks an option that takes none, so looking at its first
            // character is enough. These texts may be empty but not null.
            const CommandLine cl = *o.argument ? parsed({o.name, argument_for(o)}) : parsed({o.name});
            EXPECT_EQ(cl.error, "");
            // A choice without a key has no entry in the settings file, so for its options the
            // check ends with the parse. For the others an option with a fixed value must be
            // written back as that value, and one with an argument as the argument: an "N" option
            // given 2 must come back as "2".
            if (!*c.key)
                continue;
            // What the option chose, as the settings file would keep it.
            EXPECT_EQ(c.write(cl.choices), std::optional<std::string>(*o.value ? o.value : argument_for(o)));
        }
}

TEST(Choices, TheFirstSourceWinsAndTheDefaultsFillTheRest)
{
    // The fields cover each way a choice can be settled: display and volume are set in both
    // sources, scale and mute only in the file, and record in neither.
    Choices commandline, file;
    commandline.display = DisplayMode::window;
    commandline.volume = 0;
    file.display = DisplayMode::desktop;
    file.scale = 3;
    file.mute = true;
    file.volume = 80;
    // The left side wins wherever it is set. The inner call fills the file's gaps from the
    // defaults, then the command line goes over the result, so scale 3 comes through from the file
    // while window replaces desktop.
    const Choices settled = over(commandline, over(file, defaults()));
    EXPECT_EQ(settled.display, DisplayMode::window);
    EXPECT_EQ(settled.scale, 3);
    // The command line's 0 beats the file's 80, so the merge has to ask whether a value is set,
    // not whether it is other than zero.
    EXPECT_EQ(settled.volume, 0);
    EXPECT_EQ(settled.mute, true);
    EXPECT_EQ(settled.record, false);
    // Not even the defaults fill this one, so an empty value after the merge still means that no
    // source chose, which false would not tell.
    EXPECT_FALSE(settled.lowpower) << "the loop is the desktop's to settle";
    const Choices plain = defaults();
    EXPECT_EQ(plain.display, DisplayMode::fullscreen);
    EXPECT_EQ(plain.volume, maxvolume);
    EXPECT_EQ(plain.mute, false);
    EXPECT_FALSE(plain.scale);
}

// "--name ARG" for each option of the table.
std::set<std::string> named()
{
    std::set<std::string> names;
    for (const Choice& c : choicetable())
        for (const Option& o : c.options)
            names.insert(std::string(o.name) + (*o.argument ? " " : "") + o.argument);
    return names;
}

// The usage's option lines: "  --name ARG   what it does".
std::vector<std::string> usage_options(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Headings and the further lines of a description are passed over.
        if (line.rfind("  -", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string name, next;
        // The line has a dash after its two spaces, so name is not empty and back() below is
        // valid. If nothing follows the option, next stays empty.
        words >> name >> next;
        if (name.back() == ',') {  // "-h, --help": the short spelling before the option
            name = next;
            words >> next;
        }
        // A word all in capitals is taken for the argument: "--scale N" is kept whole, while the
        // first word of a description in lower case is dropped. A description must therefore not
        // begin with a word all in capitals, not even a lone "A".
        const bool argument = !next.empty() && next.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        names.push_back(argument ? name + " " + next : name);
    }
    return names;
}

std::string whole_file(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so it shows up as a failed comparison or
    // search in the tests, not as an error here.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What `described` lacks, repeats and adds against the options the command line takes.
std::string differences(const std::vector<std::string>& described)
{
    const std::set<std::string> taken = named();
    std::string out;
    for (const std::string& n : taken) {
        // The list is a vector and not a set so that repeats survive to be counted: 0 is missing,
        // 1 is right, and more is a repeat. An empty result means that both sides agree.
        const auto times = std::count(described.begin(), described.end(), n);
        if (times != 1)
            out += (times ? "more than once: '" : "missing: '") + n + "'; ";
    }
    // The loop above sees only names the table has, so this one goes the other way and finds
    // options that are described but not taken.
    for (const std::string& n : described)
        if (!taken.count(n))
            out += "not an option: '" + n + "'; ";
    return out;
}

// The lines of `text` from the line `first` (included) while `within` holds, or
// after it (excluded) with `after`.
std::string section(const std::string& text, const std::string& first, bool after, bool (*within)(const std::string&))
{
    std::istringstream lines(text);
    std::string out;
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        if (!found) {
            // The whole line must match, and it is not put to `within`. That lets "[brakmoor]"
            // open a section whose other lines must hold " = ". If no line matches, the result is
            // empty.
            found = line == first;
            if (found && !after)
                out += line + "\n";
        } else if (within(line))
            out += line + "\n";
        else
            break;
    }
    return out;
}

TEST(CommandLine, TheUsageTheReadmeTheGuideAndTheManualPageSayWhatTheTableSays)
{
    const std::string text = usage();
    EXPECT_EQ(differences(usage_options(text)), "") << "in the usage";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
    for (const char* place : {"settings.cfg", "brakmoor/replays", "brakmoor [OPTION]... FILE"})
        EXPECT_NE(text.find(place), std::string::npos) << place;
    // bash tools/choices.sh writes these sections from the table.
    EXPECT_EQ(section(whole_file(SOURCE_DIR "/README.md"), "| Option | What |", false,
                      [](const std::string& l) { return l.rfind("|", 0) == 0; }),
              readme_options())
        << "README.md's table of options";
    EXPECT_EQ(section(whole_file(SOURCE_DIR "/docs/playing.md"), "| Option | What |", false,
                      [](const std::string& l) { return l.rfind("|", 0) == 0; }),
              guide_options())
        << "docs/playing.md's table of options";
    const std::string manual = whole_file(SOURCE_DIR "/packaging/brakmoor.6");
    // The text under a manual heading runs up to the next .PP or .SH. The heading itself is left
    // out of the comparison, as `after` is true in both calls.
    const auto roff = [](const std::string& l) { return l.rfind(".PP", 0) != 0 && l.rfind(".SH", 0) != 0; };
    EXPECT_EQ(section(manual, ".SH SYNOPSIS", true, roff), manual_synopsis()) << "the SYNOPSIS of packaging/brakmoor.6";
    EXPECT_EQ(section(manual, ".SH OPTIONS", true, roff), manual_options()) << "the OPTIONS of packaging/brakmoor.6";
}

TEST(Choices, EachExampleOfTheSettingsFileIsTheTables)
{
    const std::string example = settings_example();
    // All three documents must carry the same example, line for line, ending at the first line
    // without " = ".
    for (const char* doc : {"/README.md", "/docs/playing.md", "/packaging/brakmoor.6"}) {
        const std::string text = whole_file(std::string(SOURCE_DIR) + doc);
        EXPECT_EQ(section(text, "[brakmoor]", false,
                          [](const std::string& l) { return l.find(" = ") != std::string::npos; }),
                  example)
            << doc;
    }
    // The words around the examples name each entry.
    for (const Choice& c : choicetable()) {
        if (!*c.key)
            continue;
        EXPECT_NE(whole_file(SOURCE_DIR "/README.md").find("`" + std::string(c.key) + "`"), std::string::npos) << c.key;
        const std::string manual = whole_file(SOURCE_DIR "/packaging/brakmoor.6");
        // The key must stand as a bold macro's word, either alone on its .B line or first on a .BR
        // line with more after it. A mention in running text does not count.
        EXPECT_TRUE(manual.find("\n.B " + std::string(c.key) + "\n") != std::string::npos ||
                    manual.find("\n.BR " + std::string(c.key) + " ") != std::string::npos)
            << c.key << " in the manual page's FILES";
    }
    // Each value a row names is one its entry reads.
    for (const Choice& c : choicetable()) {
        if (!*c.key)
            continue;
        Choices into;
        EXPECT_TRUE(c.read(into, c.example)) << c.key << " = " << c.example;
        // An empty fallback is not read at all, since the test stops at the first half. Both reads
        // go into the same Choices, as only their success matters here and not what they store.
        EXPECT_TRUE(!*c.fallback || c.read(into, c.fallback)) << c.key << " = " << c.fallback;
    }
}

}  // namespace
