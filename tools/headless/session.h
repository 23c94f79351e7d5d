// SPDX-License-Identifier: GPL-3.0-or-later
// Headless games: the whole game state as one trace line, for the replay
// tool's traces and the benchmarks' comparisons.  The games themselves run
// through the game's own runner (screens/runner.h), included here for the
// tools and benchmarks that trace them.
#pragma once

#include "screens/runner.h"

#include <nlohmann/json.hpp>

// The whole game state as one trace object.
nlohmann::ordered_json game_state(int game, int step);
