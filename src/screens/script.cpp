// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing replay scripts, refusing anything that is not one.  A
// script's steps are taken out of the JSON while it is parsed, a byte each,
// so a long replay costs little more memory than its file; and whatever a
// refusal quotes from the file is escaped and cut short.
#include "screens/script.h"

#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

// The length of the UTF-8 character at text[i] and its code point; 0 when
// the bytes there are not one.
std::size_t utf8_char(std::string_view text, std::size_t i, unsigned int& point)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        point = c;
        return 1;
    }
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        low = c == 0xe0 ? 0xa0 : 0x80;
        high = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        low = c == 0xf0 ? 0x90 : 0x80;
        high = c == 0xf4 ? 0x8f : 0xbf;
    }
    if (n == 0 || i + n > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    point = c & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i + k) & 0x3f);
    }
    return n;
}

// `text` escaped as shown() escapes it, cut after `most` characters.
std::string escaped(std::string_view text, std::size_t most)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        if (chars == most)
            return out + "...";
        unsigned int point = 0;
        const std::size_t n = utf8_char(text, i, point);
        char code[8];
        if (n == 0)
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(text[i]));
        else if (point < 0x20 || (point >= 0x7f && point < 0xa0))
            std::snprintf(code, sizeof code, "\\u%04x", point);
        else
            code[0] = '\0';
        out += code[0] ? std::string_view(code) : text.substr(i, n);
        i += n == 0 ? 1 : n;
    }
    return out;
}

// A JSON value as a message shows it.
std::string shown_json(const nlohmann::json& value)
{
    return shown(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The JSON library's message, with the input it quotes (a token it could not
// read, a number it could not hold) shown as shown() shows it.
std::string library_message(const nlohmann::json::exception& e)
{
    const std::string what = e.what();
    for (const std::string_view lead : {"last read: '", "parsing '"}) {
        const std::size_t from = what.find(lead);
        if (from == std::string::npos)
            continue;
        const std::size_t start = from + lead.size();
        std::size_t end = what.rfind("'; expected ");
        if (end == std::string::npos || end < start)
            end = what.rfind('\'');
        if (end < start)
            break;
        return what.substr(0, start) + shown(std::string_view(what).substr(start, end - start)) +
               what.substr(end);
    }
    return escaped(what, std::string::npos);
}

using Event = nlohmann::json::parse_event_t;
using Filter = std::function<bool(int depth, Event event, nlohmann::json& parsed)>;

// parse_json, with `filter` shown every event after the checks: a value it
// returns false for is left out of the document.
nlohmann::json parse_checked(std::string_view text, const Filter& filter)
{
    std::vector<std::set<std::string>> keys;  // of each object being read
    const auto checked = [&](int depth, Event event, nlohmann::json& parsed) {
        if (depth >= maxnesting)
            throw std::invalid_argument("is nested deeper than " + std::to_string(maxnesting) +
                                        " levels of lists and objects");
        if (event == Event::object_start)
            keys.emplace_back();
        else if (event == Event::object_end)
            keys.pop_back();
        else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::invalid_argument("repeats the field " + shown_json(parsed) + " in one object");
        return !filter || filter(depth, event, parsed);
    };
    try {
        return nlohmann::json::parse(text, checked);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument("is not JSON: " + library_message(e));
    } catch (const nlohmann::json::out_of_range& e) {
        throw std::invalid_argument("holds a number out of range: " + library_message(e));
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument("cannot be read as JSON: " + library_message(e));
    }
}

}  // namespace

std::string shown(std::string_view text) { return escaped(text, shownchars); }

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

nlohmann::json parse_json(std::string_view text) { return parse_checked(text, nullptr); }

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

// A step of a script that is not one, refused while the script is read.
struct StepFault : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Follows the parse of a script and takes each step out of its game's
// "steps" list as it is read, into the game's compact steps.
class StepTaker {
public:
    // The steps of each element of "games", by its place.
    std::vector<Steps> steps;

    bool operator()(int, Event event, nlohmann::json& parsed)
    {
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            element();
            open.push_back({role_of(event == Event::object_start), ""});
            return true;
        case Event::key:
            open.back().field = parsed.get<std::string>();
            return true;
        case Event::object_end:
        case Event::array_end:
            open.pop_back();
            return true;
        case Event::value:
            if (open.empty() || open.back().role != Role::steps) {
                element();
                return true;
            }
            if (!parsed.is_string())
                throw StepFault(where() + "not a string");
            try {
                steps.back().push_back(parse_keys(parsed.get_ref<const std::string&>()));
            } catch (const std::invalid_argument& e) {
                throw StepFault(where() + e.what());
            }
            ++step;
            return false;
        }
        return true;
    }

private:
    enum class Role { script, games, game, steps, other };
    struct Open {
        Role role;
        std::string field;  // the one being read, in an object
    };
    std::vector<Open> open;
    std::size_t step = 0;  // of the steps list being read

    Role role_of(bool object) const
    {
        if (open.empty())
            return object ? Role::script : Role::other;
        const Open& in = open.back();
        if (in.role == Role::script && in.field == "games" && !object)
            return Role::games;
        if (in.role == Role::games && object)
            return Role::game;
        if (in.role == Role::game && in.field == "steps" && !object)
            return Role::steps;
        return Role::other;
    }
    std::string where() const
    {
        return "game " + std::to_string(steps.size() - 1) + ", step " + std::to_string(step) + ": ";
    }
    // A value begins in the innermost list or object: a game in "games", or
    // a list or object where a step should be.
    void element()
    {
        if (open.empty())
            return;
        if (open.back().role == Role::games) {
            steps.emplace_back();
            step = 0;
        } else if (open.back().role == Role::steps) {
            throw StepFault(where() + "not a string");
        }
    }
};

// Refuses every field of `object` not among `allowed`.
void only_fields(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                 const std::string& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* name : allowed)
            known = known || it.key() == name;
        if (!known)
            throw std::invalid_argument(where + "unknown field \"" + shown(it.key()) + "\"");
    }
}

// The whole number `value` if it is one from 0 to `most`; else throws naming it.
unsigned long long whole_number(const nlohmann::json& value, unsigned long long most,
                                const std::string& what)
{
    if (value.is_number_unsigned() && value.get<unsigned long long>() <= most)
        return value.get<unsigned long long>();
    throw std::invalid_argument(what + " must be a whole number from 0 to " + std::to_string(most) +
                                ", not " + shown_json(value));
}

ScriptGame parse_game(const nlohmann::json& in, Steps& steps, const std::string& where)
{
    if (!in.is_object())
        throw std::invalid_argument(where + ": a game must be an object, not " + shown_json(in));
    only_fields(in, {"seed", "other_count0", "steps"}, where + ": ");
    for (const char* field : {"seed", "other_count0", "steps"})
        if (!in.contains(field))
            throw std::invalid_argument(where + ": missing field \"" + field + "\"");
    ScriptGame out;
    out.seed = static_cast<unsigned int>(whole_number(in["seed"], largest_seed, where + ": \"seed\""));
    out.other_count0 = static_cast<int>(
        whole_number(in["other_count0"], largest_other_count0, where + ": \"other_count0\""));
    if (!in["steps"].is_array())
        throw std::invalid_argument(where + ": \"steps\" must be a list of strings");
    out.steps = std::move(steps);
    return out;
}

}  // namespace

std::vector<ScriptGame> parse_script(std::string_view text)
{
    StepTaker taker;
    nlohmann::json doc;
    try {
        doc = parse_checked(text, std::ref(taker));
    } catch (const StepFault&) {
        throw;
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("the script ") + e.what());
    }
    try {
        if (!doc.is_object() || !doc.contains("games") || !doc["games"].is_array())
            throw std::invalid_argument("the script needs a \"games\" list");
        only_fields(doc, {"games"}, "the script has an ");
        std::vector<ScriptGame> games;
        for (std::size_t g = 0; g < doc["games"].size(); ++g)
            games.push_back(parse_game(doc["games"][g], taker.steps[g], "game " + std::to_string(g)));
        return games;
    } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument("the script cannot be read: " + library_message(e));
    }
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
