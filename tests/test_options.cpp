// The command line: what each option chooses, the last of two choices winning,
// and every refusal naming what is wrong.
#include "frame/options.h"

#include <gtest/gtest.h>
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
    EXPECT_FALSE(cl.choices.display || cl.choices.scale || cl.choices.lowpower || cl.help || cl.version);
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
        {{"--scale", "3"}, {}, 3, {}},
        {{"--scale=12", "--window"}, DisplayMode::window, 12, {}},
        {{"--scale", "2", "--scale", "100"}, {}, 100, {}},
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.args).error, c.error) << c.args.back();
}

TEST(CommandLine, UsageNamesEveryOption)
{
    for (const char* option : {"--window", "--scale N", "--desktop", "--fullscreen", "--low-power",
                               "--no-low-power", "--record", "--no-record", "--play FILE", "--help",
                               "--version", "settings.cfg", "brakmoor/replays"})
        EXPECT_NE(usage().find(option), std::string::npos) << option;
}

}  // namespace
