// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing replay scripts, refusing anything that is not one.  A
// script is read as a stream of the JSON library's events, in one pass, and
// only its games' numbers and steps (a byte each) are kept, so any file costs
// little more memory than itself; and whatever a refusal quotes from the file
// is escaped and cut short.
#include "screens/script.h"

#include "platform/json.h"
#include "platform/text.h"

#include <cstdio>
#include <set>
#include <stdexcept>

Keys parse_keys(const std::string& letters)
{
    Keys k;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        switch (letters[i]) {
        case 'U': k.up = true; break;
        case 'D': k.down = true; break;
        case 'L': k.left = true; break;
        case 'R': k.right = true; break;
        case 'E': k.esc = true; break;
        default: {
            unsigned int point = 0;
            const std::size_t n = utf8_char(letters, i, point);
            throw std::invalid_argument("unknown key letter '" + shown(letters.substr(i, n ? n : 1)) +
                                        "' in \"" + shown(letters) + "\" (use U, D, L, R, E)");
        }
        }
    }
    return k;
}

// The order is fixed whatever order was read: "RU" parses and comes back as "UR". No keys down
// gives an empty string, which `parse_keys` accepts.
std::string keys_letters(const Keys& k)
{
    std::string s;
    if (k.up) s += 'U';
    if (k.down) s += 'D';
    if (k.left) s += 'L';
    if (k.right) s += 'R';
    if (k.esc) s += 'E';
    return s;
}

namespace {

enum Bit : std::uint8_t { up = 1, down = 2, left = 4, right = 8, esc = 16 };

}  // namespace

Steps::Steps(std::initializer_list<Keys> keys)
{
    for (const Keys& k : keys)
        push_back(k);
}

Keys Steps::operator[](std::size_t i) const
{
    const std::uint8_t b = bits[i];
    Keys k;
    k.up = b & up;
    k.down = b & down;
    k.left = b & left;
    k.right = b & right;
    k.esc = b & esc;
    return k;
}

void Steps::push_back(const Keys& k)
{
    bits.push_back(static_cast<std::uint8_t>((k.up ? up : 0) | (k.down ? down : 0) | (k.left ? left : 0) |
                                             (k.right ? right : 0) | (k.esc ? esc : 0)));
}

namespace {

// Whether `value` is a whole number from 0 to `most`, as `n`.  JSON's -0 is
// the number 0 written another way.
bool whole_number(const nlohmann::json& value, unsigned long long most, unsigned long long& n)
{
    if (value.is_number_unsigned() && value.get<unsigned long long>() <= most)
        n = value.get<unsigned long long>();
    else if (value.is_number_integer() && value.get<long long>() == 0)
        n = 0;
    else
        return false;
    return true;
}

// Follows the parse of a script event by event and keeps only its games, each
// step a byte: nothing else of the document is ever held, so any text costs
// one pass and its games' size in memory.  A fault of the JSON itself, a bad
// step or nesting too deep ends the reading at once.  A fault of the script's
// shape is kept and the reading goes on, since faults of the JSON anywhere in
// the text come first; finish() then throws it: no "games" list, else the
// script's first unknown field, else the first fault of a game.  Once one is
// found no more games are kept.
class ScriptReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using json = nlohmann::json;
    std::vector<ScriptGame> games;

    // The top-level value has been read: what follows is after the end.
    bool ended() const { return done; }
    void finish() const
    {
        if (!gameslist)
            throw std::invalid_argument("the script needs a \"games\" list");
        if (!scriptfault.empty())
            throw std::invalid_argument(scriptfault);
        if (!gamefault.empty())
            throw std::invalid_argument(gamefault);
    }

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return telling() ? value(v) : shallow_enough(); }
    bool number_unsigned(number_unsigned_t v) override { return telling() ? value(v) : shallow_enough(); }
    bool number_float(number_float_t v, const string_t&) override { return telling() ? value(v) : shallow_enough(); }
    bool binary(binary_t&) override { return value(nullptr); }
    bool string(string_t& v) override
    {
        if (open.empty() || open.back().role != Role::steps)
            return telling() ? value(v) : shallow_enough();
        shallow_enough();
        Keys k;
        try {
            k = parse_keys(v);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(step_where() + e.what());
        }
        if (keeping())
            games.back().steps.push_back(k);
        ++step;
        return true;
    }

    bool start_object(std::size_t) override
    {
        shallow_enough();
        Role role = Role::other;
        if (open.empty())
            role = Role::script;
        else if (open.back().role == Role::games) {
            role = Role::game;
            element_starts();
            if (keeping())
                games.emplace_back();
        } else {
            inside_value("an object", nullptr);
        }
        open.push_back({role, Field::unknown});
        return true;
    }
    bool start_array(std::size_t) override
    {
        shallow_enough();
        Role role = Role::other;
        if (!open.empty() && open.back().role == Role::script && open.back().field == Field::games) {
            role = Role::games;
            gameslist = true;
        } else if (!open.empty() && open.back().role == Role::game && open.back().field == Field::steps) {
            role = Role::steps;
            step = 0;
        } else {
            inside_value("a list", nullptr);
        }
        open.push_back({role, Field::unknown});
        return true;
    }
    bool key(string_t& name) override
    {
        shallow_enough();
        Open& in = open.back();
        if (in.role == Role::script) {
            in.field = name == "games" ? Field::games : Field::unknown;
            if (in.field == Field::unknown && scriptfault.empty())
                scriptfault = "the script has an unknown field \"" + shown(name) + "\"";
        } else if (in.role == Role::game) {
            in.field = name == "seed" ? Field::seed
                       : name == "other_count0" ? Field::other_count0
                       : name == "steps" ? Field::steps
                                         : Field::unknown;
            if (in.field == Field::unknown)
                game_fault([&] { return game_where() + ": unknown field \"" + shown(name) + "\""; });
        } else {
            return true;
        }
        if (in.field == Field::unknown)
            return true;
        const unsigned bit = 1u << static_cast<int>(in.field);
        if (in.seen & bit)
            throw std::invalid_argument("the script repeats the field \"" + name + "\" in one object");
        in.seen |= bit;
        return true;
    }
    bool end_object() override
    {
        if (open.back().role == Role::game)
            for (const Field f : {Field::seed, Field::other_count0, Field::steps})
                if (!(open.back().seen & (1u << static_cast<int>(f))))
                    game_fault([&] { return game_where() + ": missing field \"" + field_name(f) + "\""; });
        return end();
    }
    bool end_array() override { return end(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        throw std::invalid_argument(done ? "the script goes on after its end: " + library_message(e)
                                         : "the script " + library_fault(e));
    }

private:
    // What a list or object is in a script.
    enum class Role { script, games, game, steps, other };
    // The fields a script and a game have, by their place in `Open::seen`.
    enum class Field { games, seed, other_count0, steps, unknown };
    struct Open {
        Role role;
        Field field;        // whose value comes next, in a script or a game
        unsigned seen = 0;  // the fields found, by bit
    };
    std::vector<Open> open;
    bool done = false;
    bool gameslist = false;
    std::string scriptfault, gamefault;  // the first of each
    std::size_t elements = 0;            // of "games" so far
    std::size_t step = 0;                // of the steps list being read

    static const char* field_name(Field f)
    {
        return f == Field::seed ? "seed" : f == Field::other_count0 ? "other_count0" : "steps";
    }
    bool keeping() const { return scriptfault.empty() && gamefault.empty(); }
    std::string game_where() const { return "game " + std::to_string(elements - 1); }
    std::string step_where() const { return game_where() + ", step " + std::to_string(step) + ": "; }
    // Keeps the fault `make` says, if it is a game's first.
    template <class Make>
    void game_fault(const Make& make)
    {
        if (gamefault.empty())
            gamefault = make();
    }
    bool shallow_enough() const
    {
        if (open.size() >= maxnesting)
            throw std::invalid_argument("the script " + nesting_fault());
        return true;
    }
    // A value here matters: a game, a game's number or step, or the script.
    bool telling() const
    {
        if (open.empty())
            return true;
        const Open& in = open.back();
        return in.role == Role::games || in.role == Role::steps ||
               (in.role == Role::game && in.field != Field::unknown);
    }
    void element_starts()
    {
        ++elements;
        step = 0;
    }
    // A list or an object (`kind`), or the value `v`, begins where
    // `open.back()` says.
    void inside_value(const char* kind, const json* v)
    {
        if (open.empty())
            return;
        const Open& in = open.back();
        const auto what = [&] { return v ? shown_json(*v) : std::string(kind); };
        if (in.role == Role::games) {
            element_starts();
            game_fault([&] { return game_where() + ": a game must be an object, not " + what(); });
        } else if (in.role == Role::steps) {
            throw std::invalid_argument(step_where() + "not a string");
        } else if (in.role == Role::game && in.field == Field::steps) {
            game_fault([&] { return game_where() + ": \"steps\" must be a list of strings"; });
        } else if (in.role == Role::game && in.field != Field::unknown) {
            const bool seed = in.field == Field::seed;
            game_fault([&] {
                return game_where() + ": \"" + field_name(in.field) + "\" must be a whole number from 0 to " +
                       std::to_string(seed ? largest_seed : largest_other_count0) + ", not " + what();
            });
        }
    }
    bool value(const json& v)
    {
        shallow_enough();
        if (open.empty()) {
            done = true;
            return true;
        }
        const Open& in = open.back();
        if (in.role == Role::game && (in.field == Field::seed || in.field == Field::other_count0)) {
            const bool seed = in.field == Field::seed;
            unsigned long long n = 0;
            if (!whole_number(v, seed ? largest_seed : largest_other_count0, n))
                inside_value("", &v);
            else if (keeping() && seed)
                games.back().seed = static_cast<unsigned int>(n);
            else if (keeping())
                games.back().other_count0 = static_cast<int>(n);
        } else if (in.role == Role::steps) {
            throw std::invalid_argument(step_where() + "not a string");
        } else {
            inside_value("", &v);
        }
        return true;
    }
    bool end()
    {
        open.pop_back();
        done = open.empty();
        return true;
    }
};

}  // namespace

std::vector<ScriptGame> parse_script(std::string_view text)
{
    ScriptReader reader;
    Watch watch;
    try {
        nlohmann::json::sax_parse(WatchedText(text.data(), watch), WatchedText(text.data() + text.size(), watch),
                                  &reader);
    } catch (const TextFault& e) {
        throw std::invalid_argument(std::string("the script ") +
                                    (reader.ended() ? "goes on after its end: " + std::string(e.what()) : text_fault(e)));
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument("the script " + library_fault(e));
    }
    reader.finish();
    return std::move(reader.games);
}

nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games)
{
    nlohmann::ordered_json out;
    out["games"] = nlohmann::ordered_json::array();
    for (const ScriptGame& g : games) {
        nlohmann::ordered_json steps = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < g.steps.size(); ++i)
            steps.push_back(keys_letters(g.steps[i]));
        out["games"].push_back({{"seed", g.seed}, {"other_count0", g.other_count0}, {"steps", steps}});
    }
    return out;
}
