// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read through the table of choices: each option found by
// its name, its argument after an '=' or as the next word, its value read as
// the settings file reads it; and the usage around the table's own lines.
#include "platform/options.h"

#include "platform/text.h"

namespace {

// Stands between the synopsis lines and the table's option lines; its closing blank line sets it
// off from the options.
const char* const usagehead =
    "A small arcade game of a ruler who grows an empire of blood.\n"
    "With no option it runs full screen at 640x480.\n"
    "\n";

// Written out by hand: the key names here repeat what key_named accepts, so a change there needs
// one here too.
const char* const usagefoot =
    "\n"
    "Keys:\n"
    "  maker's card    any key or the left mouse button skips it\n"
    "  title           Up or Down chooses Start or Exit, Space takes it, Esc leaves,\n"
    "                  B shows the best games (Space watches one, Esc returns)\n"
    "  story           any key turns the page; a key with Esc held skips the rest\n"
    "  game            the arrow keys move (only onto blood) or turn, Esc abandons\n"
    "                  the game, P or Pause pauses and resumes it\n"
    "  playback        Esc leaves, + and - step the pace through 1x, 2x, 4x and 8x,\n"
    "                  . while paused shows one more step\n"
    "  game over       any key, after one second, returns to the title\n"
    "  any screen      M mutes and unmutes the music, Alt+Enter or F11 switches\n"
    "                  between the window and full screen\n"
    "  gamepad         the d-pad or left stick are the arrows, the first button is\n"
    "                  Space, the second Esc, start is Space and pauses a game\n"
    "\n"
    "In the settings file, key_up, key_down, key_left, key_right, key_pause and\n"
    "key_mute each name one more key for that key of the game, beside it: a\n"
    "letter, a digit, pad0 to pad9, pad/, pad*, padenter or an arrow (up, down...).\n"
    "\n"
    "The choices, Alt+Enter's and M's among them, are kept in\n"
    "$XDG_CONFIG_HOME/brakmoor/settings.cfg (else ~/.config/brakmoor/settings.cfg);\n"
    "the command line overrides them. Replays are kept in\n"
    "$XDG_DATA_HOME/brakmoor/replays (else ~/.local/share/brakmoor/replays).\n";

// Both pointers are set or both are null; they point into the table of choices and hold only as
// long as it does.
struct Found {
    const Choice* choice = nullptr;
    const Option* option = nullptr;
};

// The first match in table order wins. An empty alias means the option has none and is never
// compared.
Found optionnamed(const std::string& name)
{
    for (const Choice& c : choicetable())
        for (const Option& o : c.options)
            if (name == o.name || (*o.alias && name == o.alias))
                return {&c, &o};
    return {};
}

// The choice that a lone argument is the argument of, if any.
const Choice* lonechoice()
{
    for (const Choice& c : choicetable())
        if (*c.lone)
            return &c;
    return nullptr;
}

// What the option `o` of `c` does with `value`; what is wrong, or empty.
std::string take(CommandLine& cl, const Choice& c, const Option& o, const std::string& value)
{
    // An acting choice may write anywhere in the command line; the others reach only its choices.
    if (c.act)
        return c.act(cl, value) ? std::string() : std::string(o.name) + " needs " + c.needs;
    // An option with a value of its own passes that on, and `value` is ignored.
    if (c.read(cl.choices, *o.value ? std::string(o.value) : value))
        return {};
    return std::string(o.name) + " takes " + c.wants + ", not '" + shown(value) + "'";
}

}  // namespace

std::string usage()
{
    std::string text = "Usage: brakmoor [OPTION]...\n";
    if (const Choice* c = lonechoice())
        text += std::string("  or:  brakmoor [OPTION]... ") + c->options.front().argument + "\n";
    return text + usagehead + usage_options() + usagefoot;
}

CommandLine parse_command_line(int argc, const char* const* argv)
{
    CommandLine cl;
    const Choice* lone = lonechoice();
    bool alone = false;     // a lone argument was taken
    bool named = false;     // ... or the option it stands for was given
    std::string lonevalue;  // the value last given either way
    // Needs `lone` to be set, and must run before lonevalue is overwritten, since it quotes the
    // earlier value from there.
    const auto twice = [&](const std::string& later) {
        cl.error = std::string("two ") + lone->lone + ", '" + shown(lonevalue) + "' and '" + shown(later) +
                   "': give one";
    };
    // The first error ends the loop, so what was read before it stays in the result beside the
    // message.
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string arg = argv[i];
        // Only the first character counts, so a bare "-" is looked up as an option.
        if (arg.rfind("-", 0) != 0) {
            if (!lone || arg.empty())
                cl.error = "unexpected argument '" + shown(arg) + "'";
            else if (alone || named)
                twice(arg);
            else {
                alone = true;
                lonevalue = arg;
                cl.error = take(cl, *lone, lone->options.front(), arg);
            }
            continue;
        }
        // Without an '=' this is the whole word, so below, `name != arg` means that one was given:
        // "--scale=2" gives "--scale".
        const std::string name = arg.substr(0, arg.find('='));
        const Found f = optionnamed(name);
        // An '=' after an option that takes no argument is refused as unknown, as in "--help=x".
        if (!f.option || (name != arg && !*f.option->argument)) {
            cl.error = "unknown option '" + shown(arg) + "'";
            continue;
        }
        std::string value;
        // Only the first '=' splits: "--play=a=b" gives "a=b", and "--play=" an empty value.
        if (name != arg)
            value = arg.substr(name.size() + 1);
        else if (*f.option->argument && i + 1 < argc)
            value = argv[++i];
        else if (*f.option->argument) {
            cl.error = name + " needs " + f.choice->needs;
            continue;
        }
        // Only a mix of the two forms is refused: "a --play b" stops here and "--play a b" at the
        // lone argument, while "--play a --play b" hands both values to take() in turn.
        if (f.choice == lone && f.option == &lone->options.front()) {
            if (alone) {
                twice(value);
                continue;
            }
            named = true;
            lonevalue = value;
        }
        cl.error = take(cl, *f.choice, *f.option, value);
    }
    // Done after the loop, so a display given before or after the scale is kept either way.
    if (cl.choices.scale && !cl.choices.display)
        cl.choices.display = DisplayMode::window;
    return cl;
}
