// Headless games: a game is a seed, a starting turn clock and the keys down
// at each logic step, run through the real game screen with no display, and
// the replay scripts that hold them.  Shared by the replay tool, the bot, the
// screenshot tool and the benchmarks.
#pragma once

#include "screens/script.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Starts a game: the turn clock set to `other_count0`, then the game screen's
// start with `seed` in place of the clock.
void start_game(unsigned int seed, int other_count0);
// One timer tick, then one logic step with `keys` down.  True when a game
// turn ran in it.
bool step_game(const Keys& keys);

// The whole game state as one trace object.
nlohmann::ordered_json game_state(int game, int step);

// Reads and parses the script at `path`; throws std::invalid_argument
// "PATH: what is wrong", a file that cannot be read included.
std::vector<ScriptGame> read_script(const std::string& path);
