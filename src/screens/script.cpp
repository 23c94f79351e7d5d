// Reading and writing replay scripts, refusing anything that is not one.
#include "screens/script.h"

#include <set>
#include <stdexcept>

// Turns script text into games and back. `parse_script` has `parse_json` build the tree, checks
// the outer shape, then hands each entry to `parse_game`, which checks fields and numbers and
// reads each step's letters here. Faults are thrown as std::invalid_argument, and the outer levels
// put the place in front as the error passes up. `script_json` goes the other way.
Keys parse_keys(const std::string& letters)
{
    Keys k;
    for (char c : letters) {
        switch (c) {
        case 'U': k.up = true; break;
        case 'D': k.down = true; break;
        case 'L': k.left = true; break;
        case 'R': k.right = true; break;
        case 'E': k.esc = true; break;
        default:
            throw std::invalid_argument("unknown key letter '" + std::string(1, c) + "' in \"" +
                                        letters + "\" (use U, D, L, R, E)");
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

nlohmann::json parse_json(const std::string& text)
{
    // A stack with the innermost open object's field names on top. The check is needed because the
    // JSON parser itself accepts a repeated field.
    std::vector<std::set<std::string>> keys;  // of each object being read
    const auto checked = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        // The outermost value is at depth 0 and its members at depth 1, so with a limit of 16
        // anything at depth 16 stops the parse before it goes deeper.
        if (depth >= maxnesting)
            throw std::invalid_argument("is nested deeper than " + std::to_string(maxnesting) +
                                        " levels of lists and objects");
        // In {"a": 1, "a": 2} the second insert fails and throws; {"a": {"a": 1}} passes, since
        // the inner object has its own set.
        if (event == Event::object_start)
            keys.emplace_back();
        else if (event == Event::object_end)
            keys.pop_back();
        else if (event == Event::key && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::invalid_argument("repeats the field " + parsed.dump() + " in one object");
        // Keeps the value; false would make the parser discard it.
        return true;
    };
    try {
        // What `checked` throws is no parse_error, so it passes the catch below with its own
        // wording.
        return nlohmann::json::parse(text, checked);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument(std::string("is not JSON: ") + e.what());
    }
}

namespace {

// Refuses every field of `object` not among `allowed`.
void only_fields(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                 const std::string& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* name : allowed)
            known = known || it.key() == name;
        if (!known)
            throw std::invalid_argument(where + "unknown field \"" + it.key() + "\"");
    }
}

// The whole number `value` if it is one from 0 to `most`; else throws naming it.
unsigned long long whole_number(const nlohmann::json& value, unsigned long long most,
                                const std::string& what)
{
    // Negative numbers and ones with a fraction or exponent, such as 3.0, are not stored as
    // unsigned and are refused. Testing the range at full width lets callers narrow the result
    // without loss.
    if (value.is_number_unsigned() && value.get<unsigned long long>() <= most)
        return value.get<unsigned long long>();
    throw std::invalid_argument(what + " must be a whole number from 0 to " + std::to_string(most) +
                                ", not " + value.dump());
}

ScriptGame parse_game(const nlohmann::json& in, const std::string& where)
{
    if (!in.is_object())
        throw std::invalid_argument(where + ": a game must be an object, not " + in.dump());
    // Runs before the search for missing fields, so a misspelt "sede" is reported as unknown,
    // which shows the typing error, and not as a missing "seed".
    only_fields(in, {"seed", "other_count0", "steps"}, where + ": ");
    for (const char* field : {"seed", "other_count0", "steps"})
        if (!in.contains(field))
            throw std::invalid_argument(where + ": missing field \"" + field + "\"");
    ScriptGame out;
    out.seed = static_cast<unsigned int>(whole_number(in["seed"], largest_seed, where + ": \"seed\""));
    out.other_count0 = static_cast<int>(
        whole_number(in["other_count0"], largest_other_count0, where + ": \"other_count0\""));
    const nlohmann::json& steps = in["steps"];
    if (!steps.is_array())
        throw std::invalid_argument(where + ": \"steps\" must be a list of strings");
    out.steps.reserve(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps count from 0, as games do, so a bad letter in the fourth string reads "game 0,
        // step 3: unknown key letter ...".
        const std::string step = where + ", step " + std::to_string(i) + ": ";
        if (!steps[i].is_string())
            throw std::invalid_argument(step + "not a string");
        try {
            out.steps.push_back(parse_keys(steps[i].get<std::string>()));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(step + e.what());
        }
    }
    return out;
}

}  // namespace

std::vector<ScriptGame> parse_script(const std::string& text)
{
    nlohmann::json doc;
    try {
        doc = parse_json(text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("the script ") + e.what());
    }
    // The order matters: `contains` must hold before `doc["games"]` is used, because indexing a
    // missing field of a non-const object would add it as null.
    if (!doc.is_object() || !doc.contains("games") || !doc["games"].is_array())
        throw std::invalid_argument("the script needs a \"games\" list");
    // The prefix is completed by the callee: "the script has an unknown field ...".
    only_fields(doc, {"games"}, "the script has an ");
    std::vector<ScriptGame> games;
    for (std::size_t g = 0; g < doc["games"].size(); ++g)
        games.push_back(parse_game(doc["games"][g], "game " + std::to_string(g)));
    return games;
}

nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games)
{
    // The ordered type writes fields in the order they are added, where plain json would sort them
    // by name.
    nlohmann::ordered_json out;
    // Made a list at once, so that no games are written as [] and not null, which `parse_script`
    // would refuse; `steps` below is made a list for the same reason.
    out["games"] = nlohmann::ordered_json::array();
    for (const ScriptGame& g : games) {
        nlohmann::ordered_json steps = nlohmann::ordered_json::array();
        for (const Keys& k : g.steps)
            steps.push_back(keys_letters(k));
        // Pairs that each start with a string are taken by the library as the fields of an object,
        // not as a list of lists.
        out["games"].push_back({{"seed", g.seed}, {"other_count0", g.other_count0}, {"steps", steps}});
    }
    return out;
}

