// Replay scripts: each game as the seed it drew, the turn clock at its start
// and the keys down at each logic step, in JSON.  The game records and plays
// them; the headless tools run them.
#pragma once

#include "screens/game.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A game's seed is an unsigned 32-bit number.
constexpr unsigned long long largest_seed = 4294967295ULL;
// The turn clock is an int counting up from 0; the first step adds a tick,
// which must not wrap it, so a game can start with at most this.
constexpr long long largest_other_count0 = INT_MAX - 1;
// Scripts and trace lines nest at most four levels deep; deeper input is
// refused while it is parsed, since comparing and writing JSON recurse.
constexpr int maxnesting = 16;

// Reads "U", "D", "L", "R", "E" letters; throws std::invalid_argument on others.
Keys parse_keys(const std::string& letters);
std::string keys_letters(const Keys& k);

// Parses `text` as one JSON value nested at most maxnesting deep, with no
// field twice in an object; throws std::invalid_argument saying what the
// text does wrong ("is not JSON: ...", "is nested deeper than ...").
nlohmann::json parse_json(const std::string& text);

struct ScriptGame {
    unsigned int seed = 0;
    int other_count0 = 0;
    std::vector<Keys> steps;
};

// Parses a script {"games": [{"seed", "other_count0", "steps"}, ...]};
// throws std::invalid_argument naming what is wrong.
std::vector<ScriptGame> parse_script(const std::string& text);
nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games);
