// SPDX-License-Identifier: GPL-3.0-or-later
// Headless games played by the bench walker through the real game screen,
// for the benchmarks' played board and the memory run.
#pragma once

#include "state.h"

#include <functional>

struct GameResult {
    unsigned int kills = 0;
    int turns = 0;
    int steps = 0;
    bool lost = false;
};

// Plays one game from `seed` until it is lost or `maxsteps` logic steps have
// run.  `beforeturn`, when given, is called before every step that runs a turn.
GameResult play_bot_game(unsigned int seed, int maxsteps,
                         const std::function<void()>& beforeturn = {});

// The busiest board (most enemies and wall pieces) seen right before a turn
// in the walker's games from `games` seeds.
GameSnapshot played_state(int games, int maxsteps);
