// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the player's choices, and the texts made from it.  A row is
// built from the field of Choices it sets and the kind of value it holds
// (yes or no, a whole number in a range, one of some names), so that its
// reading, writing and merging cannot disagree with each other.
#include "platform/choices.h"

#include "platform/keys.h"
#include "platform/options.h"
#include "platform/wholenumber.h"

#include <sstream>

namespace {

// What a value of a choice may be, and how the settings file spells it.
template <typename T>
struct Kind {
    // This text and the next are copied into the row, for messages; the two functions below do the
    // converting.
    std::string wants;  // for a refusal: "yes or no"
    const char* needs;  // for a missing argument: "a number"
    // Gives no value for text that is not one of the kind's, which entry() passes on as a refusal.
    std::function<std::optional<T>(const std::string&)> from;
    // The inverse of `from`: it has to give a spelling that `from` accepts, or a value that was
    // written could not be read back.
    std::function<std::string(const T&)> text;
};

// The match is exact, so "Yes", "true" and "1" are refused just as an empty text is.
Kind<bool> yesno()
{
    return {"yes or no", "yes or no",
            [](const std::string& t) -> std::optional<bool> {
                if (t != "yes" && t != "no")
                    return std::nullopt;
                return t == "yes";
            },
            [](const bool& b) { return std::string(b ? "yes" : "no"); }};
}

// Builds the refusal's words and the check from the same two bounds, so they stay in step:
// whole(0, maxvolume) asks for "a whole number from 0 to 100" and hands whole_number the limits 0
// and 100.
Kind<int> whole(int least, int most)
{
    // The bounds are captured by value because the function lives on in the table long after this
    // call has returned.
    return {"a whole number from " + std::to_string(least) + " to " + std::to_string(most), "a number",
            [least, most](const std::string& t) -> std::optional<int> {
                const std::optional<long long> n = whole_number(t, least, most);
                if (!n)
                    return std::nullopt;
                // The narrowing relies on whole_number giving only numbers within the bounds,
                // which are ints themselves.
                return static_cast<int>(*n);
            },
            [](const int& n) { return std::to_string(n); }};
}

// Both directions go through displaynamed and displayname, but the words for a refusal are written
// out by hand here. A new mode needs its name in this text as well as in those two functions.
Kind<DisplayMode> displays()
{
    return {"fullscreen, desktop or window", "a display", displaynamed,
            [](const DisplayMode& d) { return std::string(displayname(d)); }};
}

// Choices holds a key as a scancode while the settings file holds its name; key_named and key_name
// convert between the two.
Kind<int> keyname()
{
    return {keynames, "a key", key_named, [](const int& scancode) { return key_name(scancode); }};
}

// An entry of the settings file that sets `field`, with its options.
template <typename T>
Choice entry(const char* key, std::optional<T> Choices::*field, const Kind<T>& kind, const char* fallback,
             const char* example, std::vector<Option> options)
{
    // T is deduced from the field and from the kind alike, so a row that pairs &Choices::scale
    // with yesno() does not compile. The row keeps `key`, `needs`, `fallback` and `example` as
    // bare pointers, so their texts must last as long as the table. `act` stays empty, which is
    // how manual_synopsis tells an entry from an action.
    Choice c;
    c.key = key;
    c.example = example;
    c.wants = kind.wants;
    c.needs = kind.needs;
    c.fallback = fallback;
    c.options = std::move(options);
    // The conversion is copied into the closure, since `kind` refers to a temporary of table()
    // that is gone once the row is built. The same holds for `text` in `write`.
    c.read = [field, from = kind.from](Choices& into, const std::string& text) {
        const std::optional<T> v = from(text);
        // A refused text leaves the field as it was, so an earlier value survives a bad one.
        if (v)
            into.*field = v;
        return v.has_value();
    };
    c.write = [field, text = kind.text](const Choices& of) -> std::optional<std::string> {
        // Tests whether a choice was made, not what it is: a field holding false or 0 is still
        // written, as "no" or "0".
        if (!(of.*field))
            return std::nullopt;
        return text(*(of.*field));
    };
    // Copies only a choice that was made, so an empty field in `from` never erases one in `into`.
    // over() is built on this.
    c.take = [field](Choices& into, const Choices& from) {
        if (from.*field)
            into.*field = from.*field;
    };
    return c;
}

// An action of the command line alone.
Choice action(const char* needs, const char* lone, std::function<bool(CommandLine&, const std::string&)> act,
              std::vector<Option> options)
{
    // The key and the fallback stay empty strings, and `read`, `write` and `take` stay empty
    // functions. Calling an empty std::function throws, so a loop over the whole table has to test
    // for an entry first, as over(), defaults() and settings_example() do.
    Choice c;
    c.needs = needs;
    c.lone = lone;
    c.act = std::move(act);
    c.options = std::move(options);
    return c;
}

// The order of the rows matters beyond looks. An option with an empty `readme` or `guide` cell
// joins the table row of the option before it, even across two choices: `--version` shares the row
// of `--help` and must stay right behind it. The entries also come before the actions, because
// manual_synopsis writes its lines in this order.
std::vector<Choice> table()
{
    // After the kind come the fallback and then the example. An empty fallback, as for scale,
    // low_power and the keys, makes defaults() leave the choice unset; the example only feeds
    // settings_example().
    return {
        entry("display", &Choices::display, displays(), "fullscreen", "window",
              {{"--window", "", "window", "play in a window, the picture enlarged by a whole factor",
                "a window showing the 160x120 picture enlarged by a whole factor, by default the largest that "
                "fits the desktop with room for the window's frame (7 on 1280x1024, 8 on 1920x1080)",
                R"roff(Play in a window showing the 160\(mu120 picture enlarged by a whole factor:
by default the largest whose window fits the desktop with room for the
window's frame.)roff",
                "a window, the picture enlarged by the largest whole factor that fits the desktop"},
               {"--desktop", "", "desktop",
                "full screen at the desktop's own resolution, the picture enlarged by the largest whole factor "
                "and centred on black",
                "full screen at the desktop's own resolution with no change of mode: the picture enlarged by the "
                "largest whole factor that fits (9 on 1920x1080, 12 on 2560x1440) and centred on black, its "
                "pixels square and sharp",
                R"roff(Full screen at the desktop's own resolution, with no change of mode: the
picture is enlarged by the largest whole factor that fits and centred on
black, so its pixels stay square and sharp (9 times, 1440\(mu1080, on a
1920\(mu1080 desktop).
Where that is refused, the game opens a window.)roff",
                "full screen at the desktop's own resolution, the picture enlarged by whole pixels and centred on black"},
               {"--fullscreen", "", "fullscreen",
                "full screen at 640x480 (the default), or as --desktop where the display cannot truly show "
                "640x480",
                "full screen at 640x480 (the default), or as `--desktop` where 640x480 is not truly there",
                R"roff(Full screen at 640\(mu480, the picture enlarged 4 times (the default);
as
.B \-\-desktop
where the display cannot truly show that mode.)roff",
                "full screen at 640x480 (the default), or as `--desktop` where the desktop cannot show 640x480"}}),
        entry("scale", &Choices::scale, whole(1, maxscale), "", "4",
              {{"--scale", "N", "",
                "the window's factor, from 1 to the largest that fits the desktop (default: the largest that "
                "leaves room for the frame); without --fullscreen or --desktop it opens the window",
                "the window's factor, from 1 to the largest that fits the desktop; without `--fullscreen` or "
                "`--desktop` it opens the window, with either it is the factor of the window Alt+Enter opens",
                R"roff(The window's factor, from 1 to the largest at which the window fits the
desktop.
Without
.B \-\-fullscreen
or
.B \-\-desktop
it opens the window; with either, it is the factor of the window that
Alt+Enter opens.)roff",
                "the window's factor, from 1 to the largest that fits"}}),
        entry("low_power", &Choices::lowpower, yesno(), "", "yes",
              {{"--low-power", "", "yes",
                "rest until the next tick when nothing has changed (the default of a run begun in a window)",
                "the low-power loop: when nothing has changed since the last picture, the game rests until the "
                "timer's next tick instead of drawing again (the default of a run begun in a window, also after "
                "Alt+Enter)",
                R"roff(When nothing has changed since the last picture, rest until the timer's next
tick instead of drawing again; the game plays the same, with a few per cent
of a processor core instead of all of one.
The default of a run begun in a window, also in full screen after
Alt+Enter.)roff",
                "rest between pictures when nothing changes (the default in a window), or never rest (the default full screen); the game played is the same"},
               {"--no-low-power", "", "no", "draw and present without rest (the default of a run begun full screen)",
                "the loop that never rests (the default of a run begun full screen, also after Alt+Enter)",
                R"roff(Draw and present as often as the machine allows (the default of a run
begun full screen, also in a window after Alt+Enter).)roff",
                ""}}),
        entry("record", &Choices::record, yesno(), "no", "yes",
              {{"--record", "", "yes", "write every game played to the replay folder",
                "write every game played to the replay folder, or not (the default); see "
                "[Recording and watching games](#recording-and-watching-games)",
                R"roff(Write every game played to the replay folder (see
.BR FILES ),
one file per game.)roff",
                "keep every game played as a replay, or not (the default)"},
               {"--no-record", "", "no", "record nothing (the default)", "", "Record nothing (the default).",
                ""}}),
        entry("volume", &Choices::volume, whole(0, maxvolume), "100", "60",
              {{"--volume", "N", "", "the music's level, from 0 to 100 per cent (default: 100)",
                "the music's level, from 0 (silent) to 100 per cent (the default, the module's own level)",
                R"roff(The music's level, from 0 (silent) to 100 per cent, the module's own level
and the default.)roff",
                "the music's level, from 0 to 100 per cent (the default)"}}),
        entry("mute", &Choices::mute, yesno(), "no", "no",
              {{"--mute", "", "yes", "start with the music silenced",
                "start with the music muted, or heard (the default); M on any screen switches it and is kept",
                R"roff(Start with the music muted: it plays on unheard, and
.B M
on any screen brings it back.)roff",
                "start with the music muted, or heard (the default)"},
               {"--no-mute", "", "no", "start with the music heard (the default)", "",
                "Start with the music heard (the default).",
                ""}}),
        // Keys of the player's choice, each acting as one of the game's own too.
        entry(key_entry(GameKey::up), &Choices::keyup, keyname(), "", "w", {}),
        entry(key_entry(GameKey::down), &Choices::keydown, keyname(), "", "s", {}),
        entry(key_entry(GameKey::left), &Choices::keyleft, keyname(), "", "a", {}),
        entry(key_entry(GameKey::right), &Choices::keyright, keyname(), "", "d", {}),
        entry(key_entry(GameKey::pause), &Choices::keypause, keyname(), "", "pad0", {}),
        entry(key_entry(GameKey::mute), &Choices::keymute, keyname(), "", "pad/", {}),
        action("a replay file", "replay files",
               [](CommandLine& cl, const std::string& file) {
                   // Only an empty name is refused here; whether the file exists or holds a replay
                   // is not looked at.
                   cl.play = file;
                   return !file.empty();
               },
               {{"--play", "FILE", "",
                 "show the recorded game in FILE (a lost one then its game-over screen) and exit; Esc leaves at "
                 "once, + and - change the pace; a FILE with no option before it is played the same way",
                 "show the recorded game in FILE to its end (a lost one then its game-over screen) and exit; "
                 "`brakmoor FILE`, as a file manager opens a replay, does the same",
                 R"roff(Show the recorded game in
.I FILE
at the pace it was played, step by step as it was played, with a small
white triangle in the top right corner, and exit with status 0.
A lost game then shows its game-over screen; a game left with
.B Esc
or cut short ends at its last step.
Steps a file holds after the game's end are not played, and one line on
standard error says so.
The game is fed from the file, never from the keyboard;
.B Esc
leaves at once,
.B +
and
.B \-
step the pace through 1x, 2x, 4x and 8x, and paused,
.B .
shows one more step.
The game-over screen ends after five seconds, or on a key after the first.
A relative
.I FILE
is found from the directory the game was started in.
A file that is not a replay of one game (not JSON, wrong fields, an unknown
key letter, a number too large, no game or more than one, larger than 64 MiB)
is refused with a message and status 2 before any window opens.
So is anything after the document, a NUL byte anywhere, and a replay that
memory runs out reading; a seed or clock written \-0 is 0.
A
.I FILE
alone, with no option before it, is played the same way, as a file
manager opens a replay; a second one, or one beside
.BR \-\-play ,
is refused.)roff",
                "show the recorded game in FILE to its end, then exit; `brakmoor FILE` does the same; `+` and `-` "
                "change its pace (1x, 2x, 4x, 8x), and paused, `.` shows one more step"}}),
        action("", "",
               [](CommandLine& cl, const std::string&) {
                   // The action takes no argument, so the text is ignored and there is nothing to
                   // refuse. This and the two actions below only note the request in the
                   // CommandLine.
                   cl.best = true;
                   return true;
               },
               {{"--best", "", "", "list the ten best recorded games, best score first, and exit",
                 "list the ten best recorded games, best score first, and exit; see "
                 "[The best games](#the-best-games)",
                 R"roff(List the ten best games of the replay folder, best score first, and exit:
rank, score, final and largest size, how the game ended (lost, abandoned,
cut short), when it was played (the file's modification time, as replays
hold no time) and the file's name.
The figures come from playing each replay, never from its name; each file
is played once, its figures kept in
.IR $XDG_CACHE_HOME/brakmoor/best.json .
A file that is not a replay is passed over with one line on standard error;
an empty or missing folder says how to record games.)roff",
                 "list the ten best recorded games, best score first, and exit"}}),
        action("", "",
               [](CommandLine& cl, const std::string&) {
                   cl.help = true;
                   return true;
               },
               {{"--help", "", "", "print this help and exit", "the usage or the version",
                 "Print the usage and exit.",
                "the usage or the version", "-h"}}),
        action("", "",
               [](CommandLine& cl, const std::string&) {
                   cl.version = true;
                   return true;
               },
               {{"--version", "", "", "print the version and exit", "", "Print the version and exit.",
                ""}}),
    };
}

// `name` with its argument: "--scale N".
std::string spelled(const Option& o)
{
    // Absent parts are empty strings, not null pointers, since their first character is read to
    // test them. An alias goes in front: "-h, --help", while "--best" has neither alias nor
    // argument and stands alone. Starting from a std::string makes each + join texts rather than
    // add to a pointer.
    return (*o.alias ? std::string(o.alias) + ", " : std::string()) + o.name + (*o.argument ? " " : "") + o.argument;
}

// `text` with each '-' as roff's \-, which prints a minus that is not a hyphen.
std::string roff_minus(const std::string& text)
{
    std::string out;
    // "--no-mute" becomes "\-\-no\-mute". This is meant for option names; the `manual` paragraphs
    // carry their own escapes and must not pass through here.
    for (const char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// A markdown table of the options, with each option's `cell`; an option
// whose cell is empty shares the one before.
std::string options_table(const char* Option::*cell)
{
    std::string out = "| Option | What |\n|---|---|\n";
    // The row being gathered: the names so far and the cell they share. It can only be written
    // once the next filled cell, or the end of the table, shows that no further name belongs to
    // it.
    std::string names, what;
    // Writes the gathered row. Before the first option there is none, and the test on `names`
    // keeps an empty row from being written then. The cell goes in as it is, so a '|' or a line
    // break in it would break the markdown table.
    const auto row = [&] {
        if (!names.empty())
            out += "| " + names + " | " + what + " |\n";
    };
    for (const Choice& c : choicetable())
        for (const Option& o : c.options) {
            // A filled cell closes the row before and starts its own; an empty one only adds its
            // name. With the README's cells, `--record` starts a row and `--no-record` joins it,
            // giving "`--record`, `--no-record`". The very first option of the table therefore
            // needs a filled cell.
            if (*(o.*cell)) {
                row();
                names.clear();
                what = o.*cell;
            } else
                names += ", ";
            names += "`" + spelled(o) + "`";
        }
    // The last row has no option after it to close it.
    row();
    return out;
}

constexpr std::size_t usagewidth = 79;  // a terminal's 80 columns, the last left free
constexpr std::size_t usageindent = 18;  // where each option's words begin

}  // namespace

// The table is built on the first call, and the language makes that happen once even when several
// threads arrive together. Since the rows are const and stay for the life of the process, a
// pointer from choicekeyed can be kept. table() must not call this function, as it would re-enter
// the initialization of `rows`.
const std::vector<Choice>& choicetable()
{
    // Never destroyed: the settings' thread may still write through it while the process exits.
    static const std::vector<Choice>* rows = new std::vector<Choice>(table());
    return *rows;
}

const Choice* choicekeyed(const std::string& key)
{
    // The test for an empty key skips the actions; without it, an empty `key` would find the
    // `--play` row instead of nothing.
    for (const Choice& c : choicetable())
        if (*c.key && key == c.key)
            return &c;
    return nullptr;
}

Choices over(const Choices& first, const Choices& then)
{
    // Starts from the weaker source and lays the stronger one on top. With volume 60 and no mute
    // in `first`, and volume 100 and mute yes in `then`, the result is volume 60 and mute yes.
    // Three sources are merged by nesting: over(line, over(file, defaults())).
    Choices out = then;
    // Actions have no `take` and set no field of Choices.
    for (const Choice& c : choicetable())
        if (c.take)
            c.take(out, first);
    return out;
}

// Goes through each row's own `read`, so a fallback is spelled as in the settings file. The result
// of `read` is not looked at: a fallback its kind refuses would leave the choice unset without a
// word. As the table stands, this sets display to fullscreen, record to no, volume to 100 and mute
// to no, and leaves the rest empty.
Choices defaults()
{
    Choices out;
    for (const Choice& c : choicetable())
        if (*c.fallback)
            c.read(out, c.fallback);
    return out;
}

const char* displayname(DisplayMode d)
{
    // Names each mode and has no default label, so a compiler that warns about unhandled
    // enumerators points here when one is added. Full screen leaves the switch for the final
    // return, which also gives the function a result for a value outside the enumeration.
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
    // Searches by displayname, so the two functions cannot spell a mode differently. The list is
    // written by hand, though: a mode left out of it could be written to a settings file but not
    // read back.
    for (DisplayMode d : {DisplayMode::fullscreen, DisplayMode::desktop, DisplayMode::window})
        if (name == displayname(d))
            return d;
    return std::nullopt;
}

std::string usage_options()
{
    // Each option starts a line with its name, and its words are then set one by one, breaking
    // before a word that would pass the last column. `line` is the line still being filled, `out`
    // the finished ones.
    std::string out;
    for (const Choice& c : choicetable())
        for (const Option& o : c.options) {
            std::string line = "  " + spelled(o);
            // The name needs two blanks between it and the words. The longest now, "
            // --no-low-power", has 16 characters, and 16 + 2 just fits the indent of 18. A longer
            // one gets a line to itself, and the words start on the next.
            if (line.size() + 2 > usageindent) {
                out += line + "\n";
                line.clear();
            }
            // Splitting at white space means that blanks and line breaks in the text do not
            // survive; only its words count.
            std::istringstream words(o.usage);
            bool first = true;
            for (std::string word; words >> word; first = false) {
                // The 1 is the blank before the word. The first word of a line is never moved on,
                // so a word wider than the 61 columns beside the names would overrun its line
                // rather than leave an empty one behind.
                if (!first && line.size() + 1 + word.size() > usagewidth) {
                    out += line + "\n";
                    line.clear();
                    // Makes the word that did not fit open the new line; the loop's own step then
                    // sets `first` to false again.
                    first = true;
                }
                // Pads to the column of the words, whether the line holds a name or nothing: "
                // --mute" has 8 characters and gains 10 blanks. It never cuts a name short,
                // because the test above has moved any that is too long to a line of its own.
                if (first)
                    line.resize(usageindent, ' ');
                else
                    line += ' ';
                line += word;
            }
            // The loop ends with the last line still unwritten.
            out += line + "\n";
        }
    return out;
}

std::string readme_options()
{
    return options_table(&Option::readme);
}

// The rows can be grouped differently from the README's, since an option may have a cell of its
// own in one and share in the other: `--no-low-power` has its own row there but stands beside
// `--low-power` here.
std::string guide_options()
{
    return options_table(&Option::guide);
}

std::string settings_example()
{
    // Lists every entry, also those without a fallback, as "key = example" lines such as "scale =
    // 4". The actions have no key and are passed over. An example should be a value its row's
    // `read` accepts, since players will copy it.
    std::string out = "[brakmoor]\n";
    for (const Choice& c : choicetable())
        if (*c.key)
            out += std::string(c.key) + " = " + c.example + "\n";
    return out;
}

std::string manual_synopsis()
{
    // The entries' options and the actions that take an argument go straight into `out`, in table
    // order; the actions without one gather in `actions` and make a single line at the end.
    std::string out = ".B brakmoor\n", actions;
    for (const Choice& c : choicetable()) {
        if (c.act) {
            // An action with an argument gets a synopsis line of its own. Where the argument may
            // stand alone (`lone` is set), the option's name is put in brackets as optional, as
            // for `--play`. The \& after the dots keeps roff from taking them for the end of a
            // sentence and widening the space.
            for (const Option& o : c.options)
                if (*o.argument)
                    out += std::string(".br\n.B brakmoor\n.RI [ OPTION ]...\\&\n") +
                           (*c.lone ? ".RB [ " + roff_minus(o.name) + " ]\n" : ".B " + roff_minus(o.name) + "\n") +
                           ".I " + o.argument + "\n";
                else
                    actions += (actions.empty() ? "" : " \" | \" ") + roff_minus(o.name);
            continue;
        }
        std::string group;  // the row's options that take no argument
        // An option with an argument gets its own brackets, as [--scale N]. The others join as
        // alternatives, as [--mute | --no-mute]. The macro .RB alternates roman and bold, so the
        // quoted " | " must stand between the names as an argument of its own, or the fonts would
        // swap.
        for (const Option& o : c.options)
            if (*o.argument)
                out += ".RB [ " + roff_minus(o.name) + "\n.IR " + o.argument + " ]\n";
            else
                group += (group.empty() ? "" : " \" | \" ") + roff_minus(o.name);
        if (!group.empty())
            out += ".RB [ " + group + " ]\n";
    }
    // Here the line starts with a name, so it is .BR, bold first: --best | --help | --version,
    // with the bars in roman.
    if (!actions.empty())
        out += ".br\n.B brakmoor\n.BR " + actions + "\n";
    return out;
}

std::string manual_options()
{
    std::string out;
    for (const Choice& c : choicetable())
        for (const Option& o : c.options) {
            out += ".TP\n";
            // These macros join their arguments without a space, so the blank before the argument
            // and the comma after the alias are quoted into them: .BI \-\-scale " N". The argument
            // is tested first, so an alias is shown only for an option that takes none.
            if (*o.argument)
                out += ".BI " + roff_minus(o.name) + " \" " + o.argument + "\"\n";
            else if (*o.alias)
                out += ".BR " + roff_minus(o.alias) + " \", \" " + roff_minus(o.name) + "\n";
            else
                out += ".B " + roff_minus(o.name) + "\n";
            // The paragraph is roff already and goes in unchanged: a line of it that begins with a
            // dot is a request, and its minus signs are escaped in the table.
            out += std::string(o.manual) + "\n";
        }
    return out;
}
