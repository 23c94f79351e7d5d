// Headless games: a game is a seed, a starting turn clock and the keys down
// at each logic step, run through the real game screen with no display, and
// the replay scripts that hold them.  Shared by the replay tool, the bot, the
// screenshot tool and the benchmarks.
#pragma once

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

// The keys down at one logic step.
struct Keys {
    bool up = false, down = false, left = false, right = false, esc = false;
};

// Reads "U", "D", "L", "R", "E" letters; throws std::invalid_argument on others.
Keys parse_keys(const std::string& letters);
std::string keys_letters(const Keys& k);

// Starts a game: the turn clock set to `other_count0`, then the game screen's
// start with `seed` in place of the clock.
void start_game(unsigned int seed, int other_count0);
// One timer tick, then one logic step with `keys` down.  True when a game
// turn ran in it.
bool step_game(const Keys& keys);

// The whole game state as one trace object.
nlohmann::ordered_json game_state(int game, int step);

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
// Reads and parses the script at `path`; throws std::invalid_argument
// "PATH: what is wrong", a file that cannot be read included.
std::vector<ScriptGame> read_script(const std::string& path);
nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games);
